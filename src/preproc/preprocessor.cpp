#include "preproc/preprocessor.h"

#include <utility>

#include "framework/messages/log.h"
#include "framework/text/strings.h"
#include "platform/code_page.h"
#include "preproc/database/connections.h"
#include "preproc/reader/line_provider.h"
#include "preproc/reader/sources.h"
#include "preproc/state.h"

namespace zq::preproc {

int PPStartScript(RunContext& run, DirectoryLookups lookups) {
  ZQPPVARS& pp = PPAllocState(run);
  pp.lookups = std::move(lookups);
  const std::optional<int> script = PPAddSource(pp, SourceUse::Load, run.scriptPath);
  if (!script || !SourceOf(pp, *script).text) return -1;
  return PPPushSource(pp, *script, OnReturn::Deliver);
}

std::optional<int> PPSkipControlSection(RunContext& run) {
  SourcePosition position;
  std::string line;
  for (int lines = 0; PPNextLine(run, position, line); ++lines) {
    if (StartsWithNoCase(SqueezeBlanks(line), "FINISHCONTROL")) return lines;
  }
  if (!Stopped(run)) {
    RunMessageLogW(run, RunMessage::MissingFinishControl, Utf8ToWide(run.scriptPath));
    Abort(run);
  }
  return std::nullopt;
}

std::string PPPeekStartLine(RunContext& run) {
  ZQPPVARS& pp = PPAllocState(run);
  for (ExpandedLine next; PPMakeLine(pp, next);) {
    pp.line.readAhead.push_back(next);
    std::string squeezed = SqueezeBlanks(next.text);
    if (StartsWithNoCase(squeezed, "START")) return squeezed;
  }
  return {};
}

int PPInsertFile(RunContext& run, std::string_view path) {
  ZQPPVARS& pp = PPAllocState(run);
  const std::optional<int> source = PPAddSource(pp, SourceUse::Load, path);
  if (!source) return -1;
  const SharedText& text = SourceOf(pp, *source).text;
  if (!text) return 0;

  const bool carried = std::exchange(pp.line.carryCurrent, false);
  if (PPPushSource(pp, *source, carried ? OnReturn::Deliver : OnReturn::PassOver) != 0) return -1;
  // The file's last line must not run on into the script's next.
  pp.sourcePos.text = std::make_shared<const std::string>(*text + '\n');
  ++pp.sourcePos.end;
  return 0;
}

namespace {

bool TakeLine(ZQPPVARS& pp, ExpandedLine& next) {
  if (pp.line.readAhead.empty() || Stopped(pp.run)) return PPMakeLine(pp, next);
  next = std::move(pp.line.readAhead.front());
  pp.line.readAhead.pop_front();
  return true;
}

// Whether the line after a cut one is made and carries on its line of text.
bool NextLineCarriesOn(ZQPPVARS& pp) {
  if (pp.line.readAhead.empty() || Stopped(pp.run)) {
    ExpandedLine next;
    if (!PPMakeLine(pp, next)) return false;
    pp.line.readAhead.push_back(std::move(next));
  }
  return pp.line.readAhead.front().carriesOn;
}

}  // namespace

bool PPNextLine(RunContext& run, SourcePosition& position, std::string& line, bool& goesOn) {
  if (!run.zqvars.ppState) return false;
  ZQPPVARS& pp = *run.zqvars.ppState;
  ExpandedLine next;
  if (!TakeLine(pp, next)) return false;
  position = std::move(next.position);
  line = std::move(next.text);
  goesOn = next.cut && NextLineCarriesOn(pp);
  return true;
}

bool PPNextLine(RunContext& run, SourcePosition& position, std::string& line) {
  if (!run.zqvars.ppState) return false;
  ExpandedLine next;
  if (!TakeLine(*run.zqvars.ppState, next)) return false;
  position = std::move(next.position);
  line = std::move(next.text);
  return true;
}

std::string PPSourceName(const RunContext& run, const SourcePosition& position) {
  if (!run.zqvars.ppState || !position.InFile()) return {};
  return SourceOf(*run.zqvars.ppState, position.source).name;
}

void PPFreeState(RunContext& run) {
  if (!run.zqvars.ppState) return;
  PPDbCloseAll(*run.zqvars.ppState);
  run.zqvars.ppState.reset();
}

}  // namespace zq::preproc
