/*
 * Runs the print phase from opening its input to closing its output files. One work area, pr, goes
 * through the whole run, and its unit is replaced for each group of table parts that NextUnit
 * hands over. A unit is read, named, checked for empty and overflowed parts, completed with
 * labels, statistics and figures, and then given to the writers. The order matters: the counters
 * need the cells that were read, and the writers need the completed figures.
 */
#include "print/print_phase.h"

#include <algorithm>

#include "framework/messages/log.h"
#include "framework/text/count_of.h"
#include "framework/text/strings.h"
#include "print/figures/unit_figures.h"
#include "print/layout/column_layout.h"
#include "print/layout/row_layout.h"
#include "print/model/cells.h"
#include "print/pages/page_printer.h"
#include "print/spreadsheet/spreadsheet_writer.h"
#include "print/stage/print_units.h"
#include "print/statistics/table_statistics.h"
#include "print/table_data.h"
#include "print/xtabml/xtabml_writer.h"

namespace zq::print {
namespace {

// False when the unit is not to be printed.
bool ReadUnit(COMPRI& pr) {
  // The first part's options decide for the whole unit, so the list must not be empty;
  // PR_PrintTables leaves its loop before it would get here with an empty one.
  std::vector<TablePart>& parts = pr.unit.parts;
  const TablePart& first = parts.front();
  if (!first.opt.IsOn(Opt::PTB)) return false;
  for (TablePart& part : parts) {
    if (ReadTableCells(pr, part) != 0) return false;
  }
  // One part with content keeps the whole unit: of three parts with two blank, all three go on,
  // and the two blank ones are reported later as empty.
  if (!first.opt.IsOn(Opt::BTS) || !std::ranges::all_of(parts, &TablePart::blank)) return true;
  ZQLog(pr.run, LogLevel::Info, Format("Table %s suppressed under BTS", first.hashName.c_str()));
  CountWarning(pr);
  return false;
}

void ReportEmptyTables(COMPRI& pr) {
  for (const TablePart& part : pr.unit.parts) {
    if (!part.blank) continue;
    LogTableName(pr, part);
    CountWarning(pr);
    AskUnlessSilenced(pr, Message::EmptyTable, part.logText);
  }
}

// Their cells are shown as missing.
void ReportOverflowedCells(COMPRI& pr) {
  for (const TablePart& part : pr.unit.parts) {
    const std::int64_t overflowed = OverflowedCells(part);
    if (overflowed == 0) continue;
    ZQLog(pr.run, LogLevel::Error,
          part.logText + ", count too big for single precision (define the table with (F=DBL)), " +
              CountOf(overflowed, "occurrence"));
    // Counted once per part, however many of its cells overflowed. The part is still printed.
    CountError(pr);
  }
}

void StartCounters(COMPRI& pr) {
  const TablePart& first = pr.unit.First();
  PageCounters& pages = pr.pages;
  // An SPN of 5 stores 4, the number before it. With 0 or less, the count runs on from the units
  // before.
  if (first.opt.Number(Opt::SPN) > 0) pages.pageNumber = first.opt.Number(Opt::SPN) - 1;
  pages.tpid = pages.tphid = 0;
  pages.continuationPage = false;
  pages.partStarts.assign(pr.unit.parts.size(), std::nullopt);
  pages.totalCell = PR_FetchRow(first, kBaseRow).weighted[kTotalPosition];
}

// Works out all that the unit shows, so that the writers have only to read it.
int CompleteUnit(COMPRI& pr) {
  pr.markerPool = {};
  PR_BuildColLabels(pr);
  if (PR_BuildRowLabels(pr) != 0) return -1;
  for (TablePart& part : pr.unit.parts) {
    if (part.statsFeatures > 0 || part.testFeatures > 0 || part.IsStatisticsTable()) {
      PR_ColumnStats(pr, part);
    }
  }
  RankSummaryTables(pr.unit);
  ComputeFigures(pr);
  return 0;
}

void WriteUnit(COMPRI& pr, PagePrinter& printer) {
  RunContext& run = pr.run;
  ++run.totalTables;
  // Asked again before each of these writers, since the one before may have stopped the run.
  if (run.spreadsheet && !Stopped(run)) PR_CsvTable(pr);
  if (run.xtabml && !Stopped(run)) XT_WriteTable(pr);
  if (!run.noTables && !Stopped(run)) PR_PrintPages(pr, printer);
  PR_CsvWriteTable(pr);
}

// Returns -1 when the print stage is faulty; the tables before the fault have been printed.
int PR_PrintTables(COMPRI& pr, PrintStage& stage, PagePrinter& printer) {
  UnitReader reader{stage};
  TableNumbers numbers;
  while (!PumpMessages(pr.run)) {
    pr.unit = {NextUnit(pr, reader)};
    // An empty unit ends the loop for a fault as well as at the end of the tables; reader.faulty
    // tells them apart below.
    if (pr.unit.parts.empty() || Stopped(pr.run)) break;
    if (!ReadUnit(pr)) continue;
    NameUnit(pr.unit.parts, numbers);
    ReportEmptyTables(pr);
    ReportOverflowedCells(pr);
    StartCounters(pr);
    // A unit whose row labels fail is not written, but the loop goes on to the next one.
    if (CompleteUnit(pr) == 0) WriteUnit(pr, printer);
  }
  return reader.faulty ? -1 : 0;
}

void PR_ClosePrint(COMPRI& pr, PagePrinter& printer) {
  ClosePages(pr, printer);
  PR_CsvClose(pr);
  XT_Close(pr);
  pr.run.pageNumber += pr.pages.pageCount;
  FLCLOSE(pr.run, FileUnit::Labels);
  FLCLOSE(pr.run, FileUnit::Code);
}

void RunPrintPhase(RunContext& run) {
  COMPRI pr{run};
  PrintStage stage;
  PagePrinter printer;
  // The tables are printed only if both steps before return 0, and only a failure of the printing
  // itself sets faulty. The files are closed in either case.
  const bool faulty = PR_TablesFile(pr, printer) == 0 && PR_LoadPrintStage(pr, stage) == 0 &&
                      PR_PrintTables(pr, stage, printer) != 0;
  PR_ClosePrint(pr, printer);
  // Only now, so that the files are complete up to the fault.
  if (faulty) FailPrinting(pr);
  if (pr.errorCount > 0) LogLong(run, LogLevel::Info, "Errors", pr.errorCount);
}

}  // namespace
}  // namespace zq::print

namespace zq {

int COMPRI(RunContext& run) {
  const std::string title = run.zqvars.productTitle + " version " + run.version;
  ZQLog(run, LogLevel::Milestone, title + " print phase startup");
  if (!Stopped(run)) print::RunPrintPhase(run);
  ZQLog(run, LogLevel::Milestone, title + " print phase completed");
  SetStatusLine(run, 1, "");
  SetStatusLine(run, 2, "");
  // Depends on the run being stopped, not on pr.errorCount, so errors that let the run go on still
  // give 0.
  return Stopped(run) ? -1 : 0;
}

}  // namespace zq
