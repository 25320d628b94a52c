/*
 * Gathers each print unit as text in memory and writes it later, because the pages on which its
 * parts begin are known only after printing. PR_CsvTable opens the file when needed, adds the
 * lines in their order and leaves the text and its page slots in pr.csv, from which
 * PR_CsvWriteTable takes them. The levels of the first table, and the flag that they have changed,
 * stay in pr.csv from one unit to the next.
 */
#include "print/spreadsheet/spreadsheet_writer.h"

#include <algorithm>
#include <utility>

#include "framework/files/output_names.h"
#include "framework/messages/reports.h"
#include "framework/text/run_text.h"
#include "print/data_files.h"
#include "print/figures/cell_rules.h"
#include "print/spreadsheet/cell_text.h"
#include "print/spreadsheet/head_lines.h"
#include "print/spreadsheet/row_lines.h"
#include "print/spreadsheet/statistic_lines.h"
#include "print/text/labels.h"
#include "print/text/text_store.h"

namespace zq::print {
namespace {

std::u16string_view ProductLabel(Dialect dialect) {
  if (dialect == Dialect::Brivantel) return u"Brivantel Tables";
  if (dialect == Dialect::Poldex) return u"Poldex Tables";
  return dialect == Dialect::Tamblex ? u"TamblexZQ Tables" : u"ZORVA Tables 2.2";
}

std::array<int, 4> LevelsOf(const TablePart& part) {
  return {part.opt.Number(Opt::SLA), part.opt.Number(Opt::SLB), part.opt.Number(Opt::SLC),
          part.opt.Number(Opt::SLD)};
}

// The BE line goes into the sheet and so reaches the file together with the first unit. The levels
// stored here are the ones with which LevelsHaveChanged compares later tables.
[[nodiscard]] int BeginFile(Sheet& sheet) {
  RunContext& run = sheet.pr.run;
  const std::string name = MakeTablesCsvName(run.outputBase, run.oldNames);
  if (BeginDataFile(sheet.pr, name, sheet.pr.csv.file) != 0) return -1;
  sheet.pr.csv.csvLevels = LevelsOf(*sheet.part);
  AddLine(sheet, u"BE", {{Quoted(ProductLabel(run.dialect))}});
  return 0;
}

// Under the letter G one legend serves the whole file, so it ends at a table with other levels.
bool LevelsHaveChanged(COMPRI& pr, const TablePart& part) {
  // Once set, the flag stays set: this table and those after it are left out, even one whose
  // levels match again, and the warning is given just once.
  if (pr.run.csvOpt.globalFooter && !pr.csv.csvLevelsChanged &&
      LevelsOf(part) != pr.csv.csvLevels) {
    pr.csv.csvLevelsChanged = true;
    ReportMessageWithText(pr.run, Message::CsvLevelsChanged, part.outputId);
    CountWarning(pr);
  }
  return pr.csv.csvLevelsChanged;
}

// HAL needs a percentage option beside it. If several are on, the first in the order of
// kPercentKinds is taken.
std::optional<PercentKind> PercentAlongside(const TablePart& part) {
  for (const PercentKind kind : kPercentKinds) {
    if (part.opt.IsOn(Opt::HAL) && part.opt.IsOn(OptionOf(kind))) return kind;
  }
  return std::nullopt;
}

void AddBaseRows(Sheet& sheet) {
  for (const RowLabelEntry& row : sheet.part->rows) {
    if (row.row == kBaseRow && row.hide == Hide::Shown) PR_CsvSpecialRows(sheet, row);
  }
}

void AddHeadingOrDataRow(Sheet& sheet, const RowLabelEntry& row) {
  if (row.IsData()) {
    AddDataRowLines(sheet, row);
  } else {
    PR_CsvTextLine(sheet, row.kind == RowKind::Heading ? u"RH" : u"RI",
                   RowLabel(sheet.pr, *sheet.part, row, kDataStyle));
  }
}

// All that follows the base rows. `percentSignsDue` is cleared once the CP line is written.
void AddBody(Sheet& sheet, bool& percentSignsDue) {
  const TablePart& part = *sheet.part;
  if (part.rows.empty()) return;
  bool statsDone = false;
  for (const RowLabelEntry& row : part.rows) {
    // Set afresh for each row, since a line of the row before may have cleared it.
    sheet.marksPending = true;
    if (row.kind == RowKind::PlacedStats && row.hide != Hide::Dropped) {
      // However many placed entries a part has, only its first one that is not dropped writes the
      // statistics.
      if (!std::exchange(statsDone, true)) PR_CsvStats(sheet, row);
    } else if ((row.IsData() || row.IsHeading()) && row.hide == Hide::Shown) {
      // The flag is shared by the parts of the unit, so the CP line comes at most once, before the
      // first shown heading or data row of a part with PCB.
      if (part.opt.IsOn(Opt::PCB) && std::exchange(percentSignsDue, false)) {
        PR_CsvPercentSigns(sheet);
      }
      AddHeadingOrDataRow(sheet, row);
    }
  }
  const RowLabelEntry& last = part.rows.back();
  AddClosingStatistics(sheet, last);
  if (last.kind == RowKind::ClosingStats) PR_CsvStats(sheet, last);
}

void AddRows(Sheet& sheet) {
  const TablePart& first = sheet.pr.unit.First();
  // When the bases go last, they follow the rows of all parts, and only those of the first part
  // are written.
  const bool basesLast = first.opt.IsOn(Opt::TTB) && first.firstDataRow > 0;
  bool percentSignsDue = true;
  for (const TablePart& part : sheet.pr.unit.parts) {
    if (part.IsSuppressed()) continue;
    sheet.part = &part;
    PR_CsvInfo(sheet);
    if (!basesLast) AddBaseRows(sheet);
    AddBody(sheet, percentSignsDue);
  }
  if (!basesLast) return;
  // The base rows belong to the first part, so it becomes current again. PR_CsvInfo is repeated
  // only if another part was current.
  if (std::exchange(sheet.part, &first) != &first) PR_CsvInfo(sheet);
  AddBaseRows(sheet);
}

// Of the part whose rows came last.
void AddFoot(Sheet& sheet) {
  COMPRI& pr = sheet.pr;
  const TablePart& part = *sheet.part;
  if (const TextElement* footnote = FirstElement(TableText(pr, part, part.entry.textFT))) {
    PR_CsvTextLine(sheet, u"FT", PR_ReadTextItem(pr, part, {footnote}, kDataStyle));
  }
  if (part.stats.testsDone && part.opt.IsOn(Opt::FSL) && !pr.run.csvOpt.globalFooter) {
    PR_CsvTextLine(sheet, u"FT", PR_LoadText(pr, part, SpecialText::FSL, kDataStyle));
  }
}

}  // namespace

void PR_CsvTable(COMPRI& pr) {
  const TablePart& first = pr.unit.First();
  // The columns and the percentage are settled once for the whole unit, the percentage by its
  // first table.
  Sheet sheet{pr, &first, PrintedColumns(pr.unit), PercentAlongside(first)};
  if (!pr.csv.file.IsOpen() && BeginFile(sheet) != 0) return;
  if (LevelsHaveChanged(pr, first)) return;

  AddJobLines(sheet);
  PR_CsvTitles(sheet);
  AddColumnLines(sheet);
  AddRows(sheet);
  AddFoot(sheet);
  AddLine(sheet, u"TE");
  pr.csv.unitText = std::move(sheet.text);
  pr.csv.pageSlots = std::move(sheet.pageSlots);
}

// Without pages a table would begin on the next page.
void PR_CsvWriteTable(COMPRI& pr) {
  if (pr.csv.unitText.empty()) return;
  // Both are emptied here, so that a later table which is left out finds nothing of this one to
  // write again.
  std::u16string text = std::exchange(pr.csv.unitText, {});
  const std::vector<PageSlot> slots = std::exchange(pr.csv.pageSlots, {});
  const PagePlace unprinted{pr.pages.pageCount + 1, pr.pages.pageNumber + 1};
  const auto separator = static_cast<char16_t>(pr.run.zqvars.fieldSep);
  // Runs from the last slot to the first, because an insertion moves all that follows it. With
  // slots at 40 and 90, filling 90 first leaves 40 valid.
  for (auto slot = slots.rbegin(); slot != slots.rend(); ++slot) {
    const std::vector<std::optional<PagePlace>>& starts = pr.pages.partStarts;
    const PagePlace start =
        slot->part < starts.size() ? starts[slot->part].value_or(unprinted) : unprinted;
    text.insert(slot->offset, separator + Utf8ToWide(std::to_string(start.sequence)) + separator +
                                  Utf8ToWide(std::to_string(start.number)));
  }
  if (ZQWriteText(pr.run, pr.csv.file, text) != 0) FailPrinting(pr);
}

void PR_CsvClose(COMPRI& pr) { EndDataFile(pr, pr.csv.file, u"\"EN\"\r\n"); }

}  // namespace zq::print
