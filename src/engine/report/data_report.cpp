/*
 * Writes the report's lines, keeps its line and page counts, reports data errors and keeps the
 * counters of the list summary. StartReport settles the sizes, OpenReport creates the file and
 * ResetReportForStage clears the counts for a stage. From then on TX_ReportPage counts a line and
 * starts a page when needed, and TX_WriteReportLine writes it. The line count lives in two places,
 * the report and XRPTLN, and goes through TX_RunValue and TX_AddToRunValue so that they agree.
 */
#include "engine/report/data_report.h"

#include <algorithm>
#include <cinttypes>
#include <string>

#include "engine/faults.h"
#include "engine/record/counters.h"
#include "engine/record/variables.h"
#include "engine/report/listing.h"
#include "framework/files/output_names.h"
#include "framework/messages/log.h"
#include "framework/messages/reports.h"
#include "framework/text/run_text.h"
#include "framework/text/strings.h"

namespace zq::engine {
namespace {

// Each field is 11 characters wide, so the run title starts in the same column for every dialect.
std::u16string_view ProductField(Dialect dialect) {
  switch (dialect) {
    case Dialect::Brivantel:
      return u" Brivantel ";
    case Dialect::Poldex:
      return u" Vang      ";
    case Dialect::Tamblex:
      return u" Tamblex   ";
    default:
      return u" ZORVA     ";
  }
}

void WriteHeading(COMTXI& tx) {
  constexpr std::size_t kHeadingWidth = 88;
  std::u16string heading;
  // Number 0 means that the stage has no such variable, and the heading is then built from the run
  // title. A variable that is not text leaves the heading empty, so just the blank line below is
  // written.
  if (const int number = tx.preserved.NumberOf(BuiltIn::XRPTJH); number == 0) {
    heading = ProductField(tx.run.dialect);
    heading = heading.append(TextToWide(tx.run, tx.run.runTitle)).substr(0, kHeadingWidth);
    TX_AddToRunValue(tx, 1);
  } else if (const VarDirEntry& variable = tx.stage.variables[static_cast<std::size_t>(number - 1)];
             StorageKindOf(variable) == StorageKind::Text) {
    RecordTextFieldFetch(tx, {static_cast<std::uint32_t>(variable.recordWord), variable.length},
                         heading);
    heading.insert(0, 1, u' ');
  }
  if (!RTrimW(heading).empty()) {
    TX_WriteReportLine(tx.run, tx.report, heading);
    TX_AddToRunValue(tx, 1);
  }
  TX_WriteReportLine(tx.run, tx.report, " ");
}

void StartPage(COMTXI& tx) {
  ++tx.run.pageNumber;
  TX_BumpCounter(tx, BuiltIn::XRPTPG);
  SetStatusLine(tx.run, 2, Format("Page %" PRId64 " ", tx.run.pageNumber));
  // Adding 1 less the current count sets it to 1, in the report and in XRPTLN alike.
  TX_AddToRunValue(tx, 1 - TX_RunValue(tx));
  if (tx.run.pageNumber == 1) WriteHeading(tx);
  tx.report.pageLine = kRulerOverdue;
}

void CountInSummary(DataReport& report, const Instruction& display,
                    std::uint32_t ListCounters::*counter) {
  std::uint16_t* const place = report.Counters(display.U32(1), sizeof(ListCounters));
  // There is no place when the summary is not kept, as under `noLsum`, where the list is empty;
  // the count is then dropped.
  if (place == nullptr) return;
  ListCounters counters = CountersOf(report, display);
  ++(counters.*counter);
  SetNumber(place, counters);
}

}  // namespace

void StartReport(RunContext& run, DataReport& report) {
  const FormatOptions defaults;
  if (run.noReport) run.stripReport = true;
  if (run.rptLpp <= 0) run.rptLpp = defaults.Number(Opt::LPP);
  if (run.rptSpl <= 0) run.rptSpl = defaults.Number(Opt::SPL);
  const auto width = static_cast<std::size_t>(run.rptSpl);
  // A width of 100 leaves 80 behind the indent. The min keeps a width below the indent at 0, where
  // the unsigned subtraction would wrap round.
  report.reportWidth = run.stripReport ? width : width - std::min(width, kReportIndent);
}

void OpenReport(COMTXI& tx) {
  RunContext& run = tx.run;
  // The file stays closed, and TX_WriteReportLine drops lines for a closed file.
  if (run.noReport) return;
  const std::string name = MakeReportName(run.outputBase, run.oldNames);
  ZQDeleteFile(run, name);
  if (ZQCreateFile(run, name, Encoding::Utf8, tx.report.file) == 0) return;
  // Going on without a report would let records pass that a CHECK must reject.
  ReportFileMessage(run, Message::UnableToWrite, name);
  CountFault(tx.run, tx.errors);
  Abort(run);
}

void ResetReportForStage(COMTXI& tx) {
  DataReport& report = tx.report;
  // A count of 0 makes the next TX_ReportPage start a page, unless XRPTLN holds another value.
  report.reportLines = 0;
  report.pageLine = kRulerOverdue;
  report.countList.assign(tx.run.noLsum ? 0 : tx.stage.header.countAndListWords, 0);
  report.listUsed = false;
  report.holecountUsed = false;
  tx.display = {};
}

void TX_WriteReportLine(RunContext& run, DataReport& report, std::string_view text) {
  TextFile& file = report.file;
  if (!file.IsOpen()) return;
  // Trailing blanks go, but one character of a blank line is kept.
  text = text.substr(0, std::max<std::size_t>(RTrim(text).size(), 1));
  if (ZQWriteText(run, file, Encoding::Utf8, text) != 0 ||
      ZQWriteText(run, file, Encoding::Utf8, "\r\n") != 0) {
    Abort(run);
  }
}

void TX_WriteReportLine(RunContext& run, DataReport& report, std::u16string_view text) {
  TX_WriteReportLine(run, report, WideToUtf8(text));
}

std::int64_t TX_RunValue(const COMTXI& tx) {
  const std::optional<std::int32_t> lines = CounterValue(tx, BuiltIn::XRPTLN);
  // XRPTLN comes first, so a change made by the script counts; without it the report's own count
  // is used.
  return lines ? *lines : tx.report.reportLines;
}

void TX_AddToRunValue(COMTXI& tx, std::int64_t lines) {
  tx.report.reportLines = TX_RunValue(tx) + lines;
  SetCounter(tx, BuiltIn::XRPTLN, static_cast<std::int32_t>(tx.report.reportLines));
}

void TX_ReportPage(COMTXI& tx, NewPage when) {
  if (tx.run.stripReport) return;
  const std::int64_t lines = TX_RunValue(tx);
  // With 60 lines to a page, a count of 58 still takes a line and becomes 59; at 59 a new page
  // starts.
  if (when == NewPage::Always || lines == 0 || lines > tx.run.rptLpp - 2) StartPage(tx);
  TX_AddToRunValue(tx, 1);
  tx.report.pageLine = std::min(tx.report.pageLine + 1, kRulerOverdue);
}

void ReportRejectedRecord(COMTXI& tx, int errors) {
  if (tx.run.stripReport) return;
  // The count is raised before the page check in TX_ReportPage, which adds 1 that is taken off
  // again at the end: 30 goes to 32, 33 and back to 32. With 60 lines to a page, 57 becomes 59, so
  // a new page starts and the count ends at 1 unless a heading adds to it.
  TX_AddToRunValue(tx, 2);
  TX_WriteReportLine(tx.run, tx.report,
                     Format("          Questionnaire rejected at line %" PRId64 ". Errors %d",
                            tx.input.dataLinesUsed, errors));
  TX_ReportPage(tx);
  TX_AddToRunValue(tx, -1);
}

void ReportDataError(COMTXI& tx, RunMessage message) {
  CountDataError(tx.run, tx.errors);
  ShowRecordHeader(tx);
  const Instruction* const in = tx.control.executing;
  // Position 0 stands for an error raised while no instruction is being executed.
  ReportRunMessageWithText(tx.run, message, std::to_string(in != nullptr ? in->position : 0));
}

void ReportValueError(COMTXI& tx, RunMessage message, BuiltIn counter) {
  ReportDataError(tx, message);
  TX_BumpCounter(tx, counter);
}

void CountOccurrence(DataReport& report, const Instruction& display) {
  // Set even when the summary keeps no counters.
  report.listUsed = true;
  CountInSummary(report, display, &ListCounters::occurrences);
}

void CountFailedTest(DataReport& report, const Instruction& display) {
  CountInSummary(report, display, &ListCounters::failedTests);
}

ListCounters CountersOf(const DataReport& report, const Instruction& display) {
  const std::uint16_t* const place = report.Counters(display.U32(1), sizeof(ListCounters));
  if (place == nullptr) return {};
  // Two 32-bit counters lie one after the other in 16-bit words, hence the step of 2.
  // CountInSummary writes them back as one ListCounters, so its members must keep this order.
  return {GetNumber<std::uint32_t>(place), GetNumber<std::uint32_t>(place + 2)};
}

char16_t OptionCharacter(const RunContext& run, Opt option) {
  const char16_t stored = run.opt.Char(option);
  // Without UTF-8 text the option holds an ANSI byte, which still has to be converted.
  return run.zqvars.utf8Text ? stored : AnsiCharToWide(static_cast<char>(stored));
}

Flow ReportListOverflow(COMTXI& tx) {
  // Both flags are cleared so that the same overflow is not reported again by a later check.
  tx.lists.a.overflowed = tx.lists.b.overflowed = false;
  ReportValueError(tx, RunMessage::TooManyMultiValues, BuiltIn::XERRMK);
  return Flow::Next;
}

}  // namespace zq::engine
