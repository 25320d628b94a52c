/*
 * Ends a stage: logs its totals, closes its input and punch files, completes the data file and
 * writes the closing reports. The list summary and the hole counts are produced by walking the
 * stage's instructions again, so TX_CloseStage has to run before FreeStage empties tx.program.
 */
#include "engine/stage/stage_summary.h"

#include <cinttypes>
#include <string>

#include "engine/data_file/data_file_writer.h"
#include "engine/display/display_opcodes.h"
#include "engine/input/input_files.h"
#include "engine/input/punch_files.h"
#include "engine/interpreter/control_opcodes.h"
#include "engine/report/data_report.h"
#include "engine/report/holecounts.h"
#include "engine/report/listing.h"
#include "framework/messages/log.h"
#include "framework/text/strings.h"

namespace zq::engine {
namespace {

void ReportDataTotals(COMTXI& tx) {
  // Settled once, before any line is written, so that every total goes to the same places: the
  // log, and the report too if this holds.
  const bool inReport = !tx.run.stripReport && TX_RunValue(tx) >= 1;
  const auto tell = [&](std::string_view label, std::int64_t count) {
    LogLong(tx.run, LogLevel::Milestone, label, count);
    if (inReport)
      TX_WriteReportLine(tx.run, tx.report, std::string(label) + ' ' + std::to_string(count));
  };
  const auto tellAny = [&](std::string_view label, std::int64_t count) {
    if (count > 0) tell(label, count);
  };
  tell(" Data lines used", tx.input.dataLinesUsed);
  tellAny(" Blank data lines not used", tx.input.blankLinesUnused);
  tellAny(" Records", tx.input.rawRecords);
  tellAny(" Data lines punched", tx.punch.linesPunched);
  tellAny(" Blank data lines not punched", tx.punch.blankNotPunched);
  if (inReport) {
    TX_WriteReportLine(tx.run, tx.report, " End of data");
    TX_AddToRunValue(tx, 2);
  }
}

// Calls `visit` for every instruction of the stage, under the format options that precede it.
template <typename Visit>
void WalkCode(COMTXI& tx, Visit visit) {
  // The run of the stage, or an earlier walk, may have left other options in force. Each walk
  // starts again from the saved ones and meets the FORMAT instructions in stored order, since it
  // follows no jumps.
  tx.run.opt = tx.savedOptions;
  tx.control.formatSet.reset();
  tx.control.block.reset();
  for (const Instruction& in : tx.program.instructions) {
    if (Stopped(tx.run)) return;
    if (in.opcode == Opcode::OP_FORMAT) ApplyFormat(tx, in);
    visit(in);
  }
}

void WriteOccurrences(COMTXI& tx, ListCounters counters, bool conditional) {
  TX_AddToRunValue(tx, 2);
  TX_ReportPage(tx);
  // The two added above count during the page check and are taken back if the value is then over
  // 5: 10 becomes 12, and returns to 10 if the check leaves it alone.
  if (TX_RunValue(tx) > 5) TX_AddToRunValue(tx, -2);

  std::string line = " Occurrences " + std::to_string(counters.occurrences);
  if (conditional && tx.stage.type == StageType::Data) {
    const std::int64_t occurrences = counters.occurrences;
    const std::int64_t tests = occurrences + counters.failedTests;
    // Rounds to the nearest percent, halves up: 1 occurrence and 7 failed tests give (200 + 8) /
    // 16 = 13 for 12.5%. Without tests the result is 0, which avoids a division by zero.
    const std::int64_t percent = tests == 0 ? 0 : (200 * occurrences + tests) / (2 * tests);
    line += Format(" (%" PRId64 "%%). Tests %" PRId64, percent, tests);
  }
  TX_WriteReportLine(tx.run, tx.report, line + " -");
}

void WriteListSummary(COMTXI& tx) {
  TX_ReportPage(tx, NewPage::Always);
  TX_WriteReportLine(tx.run, tx.report, " List summary");
  tx.display.mode = DisplayKind::List;
  tx.display.line.clear();
  tx.display.inSummary = true;

  bool conditional = false;
  bool inStatement = false;
  WalkCode(tx, [&](const Instruction& in) {
    if (in.opcode == Opcode::OP_DISPLAY) {
      const ListCounters counters = CountersOf(tx.report, in);
      // While BRS is on, a list that never occurred is left out, and its items are passed over
      // until the next OP_DISPLAY.
      inStatement = counters.occurrences > 0 || !tx.run.opt.IsOn(Opt::BRS);
      if (inStatement) WriteOccurrences(tx, counters, conditional);
    } else if (inStatement && in.opcode == Opcode::OP_DISPLAYEND) {
      FlushDisplayLine(tx);
      inStatement = false;
    } else if (inStatement && !SummarizeItem(tx, in)) {
      RunMessageLog(tx.run, RunMessage::ProgramError);
      inStatement = false;
    }
    // Updated last, so that an OP_DISPLAY sees whether the instruction just before it was an
    // OP_IFJUMP.
    conditional = in.opcode == Opcode::OP_IFJUMP;
  });
}

}  // namespace

void TX_ListSummary(COMTXI& tx) {
  if (tx.stage.type == StageType::Data) {
    ReportDataTotals(tx);
    LogRecordTotals(tx);
    for (Input& input : tx.input.inputs) CloseInputFile(tx, input);
    ClosePunchFiles(tx);
  }
  // The data file of a stage that lost some of its input or output must not pass as complete.
  if (tx.errors.level < Severity::Error && !Stopped(tx.run)) CompleteDataFile(tx);
}

void TX_CloseStage(COMTXI& tx) {
  const RunContext& run = tx.run;
  // This leaves out the hole counts as well as the list summary.
  if (run.noLsum) return;
  if (tx.report.listUsed && !run.stripReport) WriteListSummary(tx);
  if (!tx.report.listUsed && tx.stage.type == StageType::Data && !run.terse) {
    ZQLog(tx.run, LogLevel::Info, "No list summary, no lists executed");
  }
  if (tx.report.holecountUsed && !run.noReport) {
    WalkCode(tx, [&](const Instruction& in) {
      if (in.opcode == Opcode::OP_HOLECOUNT) PrintHolecount(tx, in);
    });
  }
}

int CloseInputsAndReports(COMTXI& tx) {
  ClosePunchFiles(tx);
  // Both files are closed before either result is tested, so a failure on the report does not
  // leave the CSV listing open.
  const int report = ZQCloseFile(tx.run, tx.report.file);
  const int csvListing = ZQCloseFile(tx.run, tx.listings.csvFile);
  return report != 0 || csvListing != 0 ? -1 : 0;
}

}  // namespace zq::engine
