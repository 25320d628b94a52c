// The lines of one print unit, gathered before they are written. On a line of values every printed
// column has the same cells: its figure, under HAL a percentage, and under the letter M its marks.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "print/text/composition.h"
#include "print/work_area.h"

namespace zq::print {

// The most characters that are kept of a text.
inline constexpr std::size_t kMaxCellText = 3045;
inline constexpr std::size_t kMaxRowLabelText = 3020;
inline constexpr std::size_t kMaxShortLabelText = 301;  // Of base rows and statistics.

struct Sheet {
  COMPRI& pr;
  const TablePart* part;  // The one whose lines are being added.
  std::vector<const ColLabelEntry*> columns;
  std::optional<PercentKind> csvPctKind;  // The percentage that stands beside the figures.
  bool marksPending = false;              // No line has yet shown the marks of the current row.
  std::u16string text;
  std::vector<PageSlot> pageSlots;
};

// The cell that a line has for a column.
using CellSource = std::function<std::u16string(const ColLabelEntry&)>;

// Where a source is missing the cells are empty.
struct ColumnCells {
  CellSource figure;
  CellSource percent;  // Takes the place of the figure unless it has a cell of its own.
  CellSource marks;    // Shown only under the letter M, and only while they are pending.
};

// The quoted code, then the cells as they are given.
void AddLine(Sheet& sheet, std::u16string_view code, std::span<const std::u16string> cells = {});

// The same, with the cells of the page on which the current part begins between `before` and
// `after`. They are filled in when the pages are known.
void AddLineWithPage(Sheet& sheet, std::u16string_view code, std::span<const std::u16string> before,
                     std::span<const std::u16string> after);

// The text as one quoted cell.
std::u16string PR_CsvTextLines(const Sheet& sheet, const Composition& text, std::size_t limit);

// Adds nothing for a text without lines.
void PR_CsvTextLine(Sheet& sheet, std::u16string_view code, const Composition& text);

// The code, the label cell, and the cells of every printed column.
void PR_CsvRow(Sheet& sheet, std::u16string_view code, const std::u16string& label,
               const ColumnCells& cells);

// An MK line, for marks that no line has carried alongside.
void AddMarksLine(Sheet& sheet, const std::u16string& label, const CellSource& marks);

// A line without a label, with just one cell for each column and an empty one at its end.
void AddFlagLine(Sheet& sheet, std::u16string_view code, const CellSource& flag);

// Writes the line of percent signs that can stand below the base.
void PR_CsvPercentSigns(Sheet& sheet);

// A BL line, if the option asks for any blank lines.
void AddBlankLine(Sheet& sheet, Opt option);

}  // namespace zq::print
