/*
 * Turns the current part descriptor into a TablePart with byte offsets, and reads and writes
 * single cells through it. TX_TablePart has three outcomes: nothing for a bad descriptor, a part
 * that reads as one constant, or a rectangle whose table lies wholly within the store.
 * ReadPartCell and WritePartCell rely on that check, so they should be given only parts that
 * TX_TablePart made.
 */
#include "engine/manip/table_part.h"

#include <algorithm>

#include "engine/faults.h"
#include "engine/record/variables.h"
#include "engine/tables/cell_values.h"
#include "framework/messages/log.h"

namespace zq::engine {
namespace {

// Counted from 0. A run that is out of range still has a length.
struct Run {
  std::int64_t first = 0;
  std::int64_t count = 1;
  bool inRange = false;
};

Run ResolveBounds(const COMTXI& tx, PartBounds bounds, std::int64_t limit) {
  if (bounds.first < 0) {
    // A negative bound is the negated position of an integer variable. Its value is used as it
    // stands, counted from 0, while written bounds count from 1: both a variable holding 1 and a
    // written bound of 2 choose the second row or column.
    const std::int64_t chosen = IntegerVariableAt(tx.stage, tx.records, -bounds.first);
    return {chosen, 1, chosen >= 0 && chosen < limit};
  }
  if (bounds.first < 1 || bounds.last < bounds.first || bounds.last > limit) return {};
  // Bounds 2 to 4 become a first of 1 and a count of 3.
  return {bounds.first - 1, bounds.last - bounds.first + 1, true};
}

// The table's section that stands for the part's section `index`. WU and WW put one section in the
// place of both the weighted and the unweighted counts.
std::size_t TableSectionFor(const PartDescriptor& descriptor, std::size_t index) {
  // The third section keeps its place whichever section is chosen.
  if (descriptor.section == TableSection::All || index > 1) return index;
  const bool hasUnweighted = SectionCount(descriptor.cellKind) > 1;
  // A table without unweighted counts has only section 0 to offer, so that one is used instead.
  return descriptor.section == TableSection::Unweighted && hasUnweighted ? 1 : 0;
}

std::optional<TablePart> ConstantPart(const COMTXI& tx, const PartDescriptor& descriptor) {
  // A constant is only ever as large as the table part that it is combined with or written to.
  if (!tx.tables.Holds(0, descriptor.constantCells * sizeof(float))) return std::nullopt;
  // The row length and offsets stay 0, because a constant part is read without working out an
  // offset. The figure is the value register as it is now.
  return TablePart{.cellKind = descriptor.cellKind,
                   .rows = 1,
                   .columns = static_cast<std::size_t>(descriptor.constantCells),
                   .sections = SectionCount(descriptor.cellKind),
                   .constant = tx.reg.value};
}

std::int64_t CellOffset(const TablePart& part, std::size_t section, std::size_t cell) {
  // The part's own columns split the cell number, and the table's row length places it. In a part
  // of 3 columns in a table with rows of 10, cell 4 is row 1, column 1, so it lies 11 cells after
  // the first.
  const std::size_t fromFirst = cell / part.columns * part.rowLength + cell % part.columns;
  return part.firstCell[section] + static_cast<std::int64_t>(fromFirst * CellBytes(part.cellKind));
}

}  // namespace

std::optional<TablePart> TX_TablePart(COMTXI& tx) {
  using Form = PartDescriptor::Form;
  const PartDescriptor& descriptor = tx.manip.part;
  if (!IsValid(descriptor.cellKind)) return std::nullopt;
  if (descriptor.form == Form::Constant) return ConstantPart(tx, descriptor);

  const std::int64_t tableCells = descriptor.rowLength * descriptor.rowCount;
  const auto cellBytes = static_cast<std::int64_t>(CellBytes(descriptor.cellKind));
  const std::size_t sections = SectionCount(descriptor.cellKind);
  const std::int64_t start = TableOffset(descriptor.position);
  // The whole table is checked, with all its sections, so parts chosen within its limits need no
  // further check.
  if (!tx.tables.Holds(start, tableCells * cellBytes * sections)) return std::nullopt;

  Run rows{0, descriptor.rowCount, true};
  Run columns{0, descriptor.rowLength, true};
  if (descriptor.form == Form::RowsAndColumns) {
    rows = ResolveBounds(tx, descriptor.rows, descriptor.rowCount);
    columns = ResolveBounds(tx, descriptor.columns, descriptor.rowLength);
  } else if (descriptor.form == Form::Range) {
    rows.count = 1;
    // The limit is the whole table, so a range may run over the end of a row. With rows of 5,
    // cells 4 to 7 start at offset 3 and continue into the second row.
    columns = ResolveBounds(tx, descriptor.columns, tableCells);
  }

  TablePart part{.cellKind = descriptor.cellKind,
                 .rows = static_cast<std::size_t>(rows.count),
                 .columns = static_cast<std::size_t>(columns.count),
                 .rowLength = static_cast<std::size_t>(descriptor.rowLength),
                 .sections = sections};
  if (!rows.inRange || !columns.inRange) {
    RunMessageLog(tx.run, RunMessage::TablePartOutOfRange);
    CountDataError(tx.run, tx.errors);
    // The part keeps a size and turns into an undefined constant, so the program runs on: reading
    // gives undefined cells and writing changes nothing.
    part.constant = kUndefinedReal;
    return part;
  }
  const std::int64_t firstCell = rows.first * descriptor.rowLength + columns.first;
  for (std::size_t i = 0; i < sections; ++i) {
    const auto section = static_cast<std::int64_t>(TableSectionFor(descriptor, i));
    // Sections follow one another as whole tables. With 20 cells in the table, first cell 3 of
    // section 1 is cell 23.
    part.firstCell[i] = start + (section * tableCells + firstCell) * cellBytes;
  }
  return part;
}

double ReadPartCell(const TablesStore& tables, const TablePart& part, std::size_t section,
                    std::size_t cell) {
  if (part.constant) return *part.constant;
  return TableCellValue(tables, CellOffset(part, section, cell), part.cellKind);
}

void WritePartCell(TablesStore& tables, const TablePart& part, std::size_t section,
                   std::size_t cell, double value) {
  // The offsets of such a part are all 0, so without this test a write would land at the start of
  // the store.
  if (part.constant) return;
  SetTableCellValue(tables, CellOffset(part, section, cell), part.cellKind, value);
}

}  // namespace zq::engine
