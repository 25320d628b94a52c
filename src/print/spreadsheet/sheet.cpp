/*
 * Builds delimited lines from a code and its cells and appends them, ended by CR LF, to the text
 * of a Sheet. Lines of values pass through PR_CsvRow, which spreads the cell sources over the
 * printed columns and, under the letter M, uses up the pending marks. The caller points the sheet
 * at the current part and sets the pending flag before it adds the lines of a row.
 */
#include "print/spreadsheet/sheet.h"

#include "print/data_files.h"
#include "print/spreadsheet/cell_text.h"

namespace zq::print {
namespace {

// Without the line end.
std::u16string LineText(const Sheet& sheet, std::u16string_view codeCell,
                        std::span<const std::u16string> cells) {
  std::u16string line(codeCell);
  for (const std::u16string& cell : cells) {
    line += static_cast<char16_t>(sheet.pr.run.zqvars.fieldSep);
    line += cell;
  }
  return OutputText(*sheet.part, line);
}

void AddCells(Sheet& sheet, std::u16string_view codeCell, std::span<const std::u16string> cells) {
  sheet.text += LineText(sheet, codeCell, cells);
  sheet.text += u"\r\n";
}

// The label comes first, then one to three cells for each column. With 4 columns that makes 5
// cells, or 13 when a percentage and marks both stand beside the figure.
std::vector<std::u16string> LabelAndColumns(const Sheet& sheet, const std::u16string& label,
                                            const ColumnCells& sources) {
  std::vector<std::u16string> cells{label};
  for (const ColLabelEntry* column : sheet.columns) {
    const auto add = [&](const CellSource& source) {
      cells.push_back(source ? source(*column) : u"");
    };
    if (sheet.csvPctKind) {
      add(sources.figure);
      add(sources.percent);
    } else {
      add(sources.figure ? sources.figure : sources.percent);
    }
    // The cell is added even when no marks are pending, so that the columns stay aligned from line
    // to line.
    if (sheet.pr.run.csvOpt.markersAlongside) add(sheet.marksPending ? sources.marks : nullptr);
  }
  return cells;
}

}  // namespace

void AddLine(Sheet& sheet, std::u16string_view code, std::span<const std::u16string> cells) {
  AddCells(sheet, Quoted(code), cells);
}

void AddLineWithPage(Sheet& sheet, std::u16string_view code, std::span<const std::u16string> before,
                     std::span<const std::u16string> after) {
  sheet.text += LineText(sheet, Quoted(code), before);
  // The slot keeps the part as its index in the unit, and its offset is the length of the text so
  // far. What follows the slot begins with a separator, because its code cell is empty.
  const auto part = static_cast<std::size_t>(sheet.part - sheet.pr.unit.parts.data());
  sheet.pageSlots.push_back({sheet.text.size(), part});
  sheet.text += LineText(sheet, u"", after);
  sheet.text += u"\r\n";
}

std::u16string PR_CsvTextLines(const Sheet& sheet, const Composition& text, std::size_t limit) {
  return Quoted(JoinedText(*sheet.part, text, limit));
}

void PR_CsvTextLine(Sheet& sheet, std::u16string_view code, const Composition& text) {
  if (!text.lines.empty()) AddLine(sheet, code, {{PR_CsvTextLines(sheet, text, kMaxCellText)}});
}

void PR_CsvRow(Sheet& sheet, std::u16string_view code, const std::u16string& label,
               const ColumnCells& cells) {
  AddLine(sheet, code, LabelAndColumns(sheet, label, cells));
  if (sheet.pr.run.csvOpt.markersAlongside) sheet.marksPending = false;
}

void AddMarksLine(Sheet& sheet, const std::u16string& label, const CellSource& marks) {
  if (!sheet.marksPending) return;
  // Without the letter M the columns have no cell for marks, so the marks go where the figures
  // would.
  const bool alongside = sheet.pr.run.csvOpt.markersAlongside;
  PR_CsvRow(sheet, u"MK", label,
            alongside ? ColumnCells{.marks = marks} : ColumnCells{.figure = marks});
}

void AddFlagLine(Sheet& sheet, std::u16string_view code, const CellSource& flag) {
  // Starts with one empty cell where other lines have their label.
  std::vector<std::u16string> cells(1);
  for (const ColLabelEntry* column : sheet.columns) cells.push_back(flag(*column));
  cells.emplace_back();
  AddLine(sheet, code, cells);
}

// This is the one code that goes without quotes.
void PR_CsvPercentSigns(Sheet& sheet) {
  AddCells(sheet, u"CP",
           LabelAndColumns(sheet, {}, {.percent = [](const ColLabelEntry&) { return u"%"; }}));
}

void AddBlankLine(Sheet& sheet, Opt option) {
  if (sheet.part->opt.Number(option) > 0) AddLine(sheet, u"BL");
}

}  // namespace zq::print
