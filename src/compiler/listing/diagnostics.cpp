#include "compiler/listing/diagnostics.h"

#include <algorithm>
#include <string>
#include <utility>

#include "compiler/listing/listing.h"
#include "compiler/work_area.h"
#include "framework/messages/log.h"
#include "framework/messages/reports.h"
#include "framework/text/run_text.h"
#include "framework/text/strings.h"

namespace zq::compiler {
namespace {

// The last characters delivered, for a diagnostic.
std::string RecentCharacters(const COMRTI& rt) {
  std::string_view recent = rt.reader.recentChars;
  recent.remove_prefix(recent.size() - std::min(recent.size(), kRecentCharacters));
  if (rt.run.zqvars.utf8Text) {
    while (!recent.empty() && IsContinuationByte(recent.front())) recent.remove_prefix(1);
    while (!IsUtf8Text(recent)) recent.remove_suffix(1);  // A character that is only half read.
  }
  return std::string(recent);
}

// How much of the line the log shows beyond the current character when there is no listing.
constexpr std::size_t kShownAhead = 20;

// Begins the line under a diagnostic that says what to write in place of what was read.
constexpr std::string_view kNoteMark = ">>  Note: ";

struct Switch {
  RunMessage diagnostic;
  Opt option;
};

// WBP, which is obsolete, silences nothing: a call with the wrong number of arguments is given up
// half compiled, so it must fail the compile.
constexpr Switch kSwitches[] = {
    {RunMessage::BackwardJump, Opt::WBJ},
    {RunMessage::BufferZeroReferenced, Opt::WBZ},
    {RunMessage::OrdefineUsedOnFirstDefinition, Opt::WOF},
    {RunMessage::FormatAlreadySet, Opt::WFS},
    {RunMessage::RedefinedTable, Opt::WRT},
    {RunMessage::RedefinedVariable, Opt::WRV},
};

bool IsSwitchedOff(const COMRTI& rt, RunMessage diagnostic) {
  return std::ranges::any_of(kSwitches, [&](const Switch& candidate) {
    return candidate.diagnostic == diagnostic && !rt.run.opt.IsOn(candidate.option);
  });
}

void LogCurrentLine(COMRTI& rt) {
  const Reader& reader = rt.reader;
  ZQLog(rt.run, LogLevel::Detail, "");
  if (reader.line.number == rt.stage.diagnostics.lastErrorLine) return;
  const std::string_view piece = std::string_view(reader.line.text).substr(reader.pieceStart);
  ZQLog(rt.run, LogLevel::Info,
        Trim(CutUtf8(piece, reader.column - reader.pieceStart + 1 + kShownAhead)));
}

void ListPlace(COMRTI& rt, Severity severity, const SourcePlace& place) {
  const std::string what = severity >= Severity::Error ? ">>  Error" : ">>  Warning";
  if (place.source.empty()) {
    rtlist(rt, what + " in substituted text");
  } else {
    rtlist(rt, what + " at line " + std::to_string(place.line) + " in " +
                   Utf8ToText(rt.run, place.source));
  }
  rtlist(rt, ">>  Last few chars parsed were {" + RecentCharacters(rt) + "}");
}

// The note goes with the diagnostic in the listing, before the log has its own line for it.
void Announce(COMRTI& rt, RunMessage diagnostic, Severity severity, std::string_view note = {}) {
  rtlist(rt, ">>" + RunMessageText(diagnostic));
  if (!note.empty()) rtlist(rt, std::string(kNoteMark) + std::string(note));
  if (severity >= Severity::Error) ReportRunMessage(rt.run, diagnostic);
  if (severity == Severity::ProgramError) RunMessageLog(rt.run, RunMessage::ProcedureAborted);
  if (severity >= Severity::Abort) Abort(rt.run);
}

void Report(COMRTI& rt, RunMessage diagnostic, const SourcePlace& place, std::string_view note) {
  if (Stopped(rt) || IsSwitchedOff(rt, diagnostic)) return;
  const Severity severity = SeverityOf(diagnostic);
  if (rt.run.noListing) LogCurrentLine(rt);
  ListPlace(rt, severity, place);
  Announce(rt, diagnostic, severity, note);

  DiagnosticCounts& counts = rt.stage.diagnostics;
  counts.level = std::max(counts.level, severity);
  counts.lastErrorLine = rt.reader.line.number;
  if (severity == Severity::Warning) {
    rt.run.zqvars.hostStatus->compileWarnings = ++counts.warningCount;
  } else if (severity == Severity::Error) {
    rt.run.zqvars.hostStatus->compileErrors = ++counts.errorCount;
    if (counts.errorCount > rt.run.opt.Number(Opt::EMU)) {
      Announce(rt, RunMessage::TooManyErrorsFound, Severity::ProgramError);
    }
  }
}

SourcePlace CurrentPlace(const COMRTI& rt) {
  return {rt.reader.line.source, rt.reader.line.sourceLine};
}

}  // namespace

void rterror(COMRTI& rt, RunMessage diagnostic) { Report(rt, diagnostic, CurrentPlace(rt), {}); }

void rterrorAt(COMRTI& rt, RunMessage diagnostic, const SourcePlace& place) {
  Report(rt, diagnostic, place, {});
}

int AbortOnDamage(COMRTI& rt, std::string_view what) {
  if (!Stopped(rt)) RunMessageLogText(rt.run, RunMessage::DiskFileError, Utf8ToText(rt.run, what));
  return Abort(rt.run);
}

int Fail(COMRTI& rt, RunMessage diagnostic) {
  if (rt.pendingError == RunMessage::None) rt.pendingError = diagnostic;
  return -1;
}

std::nullopt_t Refuse(COMRTI& rt, RunMessage diagnostic) {
  Fail(rt, diagnostic);
  return std::nullopt;
}

int FailWithNote(COMRTI& rt, RunMessage diagnostic, std::string_view note) {
  if (rt.pendingError == RunMessage::None) rt.pendingNote = note;
  return Fail(rt, diagnostic);
}

void ReportPendingError(COMRTI& rt) {
  const RunMessage diagnostic = std::exchange(rt.pendingError, RunMessage::None);
  Report(rt, diagnostic, CurrentPlace(rt), std::exchange(rt.pendingNote, {}));
}

}  // namespace zq::compiler
