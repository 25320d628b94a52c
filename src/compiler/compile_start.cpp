/*
 * Takes a compile up to the point where its first stage can be read. rtmn0 goes through fixed
 * steps: the listing, the code file, the labels file, default options, and then the script's
 * control section. Along the way it gives the preprocessor callbacks that answer questions about
 * variables and tables already compiled. The callbacks hold a reference to the work area, which
 * must therefore live as long as the script is being read.
 */
#include "compiler/compile_start.h"

#include "compiler/code/emitter.h"
#include "compiler/directory/tables.h"
#include "compiler/directory/variables.h"
#include "compiler/labels/label_writer.h"
#include "compiler/listing/listing.h"
#include "compiler/stage/stage.h"
#include "compiler/work_area.h"
#include "framework/files/internal_files.h"
#include "framework/files/paths.h"
#include "framework/messages/log.h"
#include "framework/text/strings.h"
#include "platform/file_system.h"
#include "preproc/preprocessor.h"

namespace zq::compiler {
namespace {

using preproc::DirectoryAnswer;

// When the script's folder holds this file, it is read at the head of a first DATA stage.
constexpr std::string_view kHouseFormats = "formspec.stp";

// Fills in the common header fields but does not write the header, so the caller can add its own
// fields first, as rtmn0 does for the code file.
int CreateFile(COMRTI& rt, InternalUnit internal, FileUnit unit, CompiledFileHeader& header) {
  RunContext& run = rt.run;
  header.version = FileVersionText(run);
  header.runTitle = run.runTitle;
  if (ZQOpenInternalFile(run, internal, InternalMode::Create) != 0) return -1;
  InternalFile& file = run.zqvars.internalFiles[internal];
  return FLATTACH(run, unit, file.name, *file.handle, UnitMode::AttachedWrite);
}

DirectoryAnswer VariableItems(COMRTI& rt, std::string_view name) {
  // An empty directory gets its own status, apart from a name that is missing among others.
  if (rt.variables.entries.empty()) return {DirectoryAnswer::Status::DirectoryEmpty};
  const std::optional<Variable> variable = rtvarfind(rt, name);
  if (!variable) return {DirectoryAnswer::Status::NotDefined};
  // A list of values is known to have ended only once the next line has been expanded.
  const Definition& definition = rt.statement.definition;
  // Length 0 together with the number of the current definition marks the variable still being
  // defined. Its size is the count so far: asked after five codes, the answer is 5.
  const bool unfinished = variable->length == 0 && variable->number == definition.entry.number;
  return {DirectoryAnswer::Status::Found, unfinished ? definition.codeCount : variable->length};
}

// The member pointer picks rows or columns, so both lookups share one search.
DirectoryAnswer TableSize(COMRTI& rt, std::string_view name, std::uint16_t TableDirEntry::*size) {
  if (rt.tables.entries.empty()) return {DirectoryAnswer::Status::DirectoryEmpty};
  // The name is cut to the length that table names may have, so a longer one is looked up by its
  // first bytes.
  const std::optional<TableDirEntry> table = rttabfFind(rt, name.substr(0, kTableNameBytes));
  if (!table) return {DirectoryAnswer::Status::NotDefined};
  return {DirectoryAnswer::Status::Found, *table.*size};
}

preproc::DirectoryLookups Lookups(COMRTI& rt) {
  return {
      .variableItems = [&rt](std::string_view name) { return VariableItems(rt, name); },
      .tableRows =
          [&rt](std::string_view name) { return TableSize(rt, name, &TableDirEntry::rows); },
      .tableColumns =
          [&rt](std::string_view name) { return TableSize(rt, name, &TableDirEntry::columns); },
  };
}

// Returns 0 both when the file was inserted and when there was nothing to insert; only a failed
// insertion gives another result.
int IncludeHouseFormats(RunContext& run) {
  const std::string path = JoinPath(run.zqvars.scriptFolder, kHouseFormats);
  if (!platform::Files().Exists(path)) return 0;
  if (!StartsWithNoCase(preproc::PPPeekStartLine(run), "STARTDATA")) return 0;
  return preproc::PPInsertFile(run, path);
}

}  // namespace

// The steps are texts that the status line shows as the compile starts (see ShowStep).
int rtmn0(COMRTI& rt) {
  RunContext& run = rt.run;
  ShowStep(rt, "1a");
  ZQLog(run, LogLevel::Info, "Starting compilation");
  rtlistOpen(rt);

  ShowStep(rt, "1b");
  if (CreateFile(rt, InternalUnit::ICF, FileUnit::Code, rt.codeHeader) != 0) return -1;
  rt.codeHeader.utf8Text = run.zqvars.utf8Text;
  rt.codeHeader.dataKind = run.csvData ? DataKind::Csv : DataKind::Columns;
  // The first bytes appended to the new file, so the header comes ahead of the code.
  AppendToCodeFile(rt, EncodeCodeFileHeader(rt.codeHeader));
  ShowStep(rt, "1c");
  if (CreateFile(rt, InternalUnit::ILF, FileUnit::Labels, rt.labels.header) != 0) return -1;
  WriteLabelsHeader(rt);

  ShowStep(rt, "1d");
  // Options left from earlier in the run are dropped before the script can set any.
  run.opt = {};
  ShowStep(rt, "1e");
  if (run.idfName.empty() && run.itfName.empty()) rtspec(rt);

  ShowStep(rt, "1f");
  if (preproc::PPStartScript(run, Lookups(rt)) != 0) return -1;
  ShowStep(rt, "1g");
  const std::optional<int> controlLines = preproc::PPSkipControlSection(run);
  // The control section must be skipped first, because IncludeHouseFormats looks at the line that
  // starts the first stage.
  if (!controlLines || IncludeHouseFormats(run) != 0) return -1;
  // Counting goes on after the control section: with 12 control lines the count becomes 13.
  rt.reader.lineCount = *controlLines + 1;
  ShowStep(rt, "1z");
  return 0;
}

}  // namespace zq::compiler
