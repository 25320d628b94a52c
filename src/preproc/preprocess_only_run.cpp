#include "preproc/preprocess_only_run.h"

#include "framework/files/paths.h"
#include "framework/files/text_files.h"
#include "framework/messages/log.h"
#include "preproc/preprocessor.h"
#include "preproc/state.h"

namespace zq::preproc {
namespace {

void ShowStep(RunContext& run, std::string_view step) { SetStatusLine(run, 2, step); }

std::string OutputPath(const RunContext& run) {
  const PathParts script = SplitPath(run.scriptPath);
  return JoinPath(script.folder, script.name + " Output.txt");
}

// A fault in the script is no failure here: the file then holds the lines before it.
int WriteLines(RunContext& run, TextFile& file) {
  SourcePosition position;
  std::string line;
  while (PPNextLine(run, position, line)) {
    line += "\r\n";
    if (ZQWriteText(run, file, TextEncoding(run), line) != 0) return -1;
    // Lets the file show how far a run came that has to be killed.
    if (run.zqvars.ppInfo && ZQFlushFile(run, file) != 0) return -1;
  }
  return 0;
}

int WriteExpandedScript(RunContext& run, TextFile& file) {
  ShowStep(run, "Create");
  const std::string path = OutputPath(run);
  ZQDeleteFile(run, path);
  if (ZQCreateFile(run, path, run.zqvars.outEncoding, file) != 0) return -1;

  ShowStep(run, "Allocate");
  PPAllocState(run);
  ShowStep(run, "Script");
  if (PPStartScript(run) != 0) return -1;
  if (run.ppOnly == PPOnly::Strip) {
    ShowStep(run, "Control");
    if (!PPSkipControlSection(run)) return -1;
  }
  ShowStep(run, "Progress");
  return WriteLines(run, file);
}

}  // namespace

int PPOnlyRun(RunContext& run) {
  ZQLog(run, LogLevel::Milestone, "Pre-process only startup");
  TextFile file;
  const bool written = WriteExpandedScript(run, file) == 0;

  ShowStep(run, "Deallocate");
  const bool complete = ZQCloseFile(run, file) == 0 && written;
  PPFreeState(run);
  SetStatusLine(run, 1, "");
  SetStatusLine(run, 2, "");
  ZQLog(run, LogLevel::Milestone,
        complete ? "Pre-process finished" : "Pre-process not completed successfully");
  return complete ? 0 : Abort(run);
}

}  // namespace zq::preproc
