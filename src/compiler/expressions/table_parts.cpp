/*
 * Reads which cells of a table a script means and emits the parameter instructions that select
 * them. Reading starts from the whole table and narrows it by section, then by elements or by
 * columns and rows, turning the script's counting from 0 into counting from 1. The resulting
 * TablePart then goes to SelectPart, which also reserves work space, and to LoadPart, which adds
 * the read. A bound held in a variable stays negative all the way to the instructions.
 */
#include "compiler/expressions/table_parts.h"

#include <algorithm>

#include "compiler/code/emitter.h"
#include "compiler/directory/tables.h"
#include "compiler/expressions/operands.h"
#include "compiler/listing/diagnostics.h"
#include "compiler/reader/constants.h"
#include "compiler/reader/statement_reader.h"
#include "compiler/work_area.h"
#include "framework/text/strings.h"

namespace zq::compiler {
namespace {

bool AtVariable(COMRTI& rt) {
  if (Current(rt) != '$') return false;
  const char next = Peek(rt);
  // A "$" followed by anything else, such as "-" or ")", stands for the last cell and is left to
  // ReadFixedBound.
  return IsLetter(next) || IsDigit(next) || next == '_' || next == '\'';
}

// number | "$" | "$-" number, where "$" is the last of `count`.
std::optional<std::int32_t> ReadFixedBound(COMRTI& rt, std::int32_t count) {
  const bool fromEnd = rtaccept(rt, '$');
  // "$-" before a digit is an offset from the end, never a range from the last cell. Otherwise the
  // "-" is left for ReadBounds.
  if (fromEnd && !(Current(rt) == '-' && IsDigit(Peek(rt)))) return count;
  const auto number = rtint32(rt);
  if (!number) return std::nullopt;
  // With a count of 10, "3" becomes 4 and "$-2" becomes 10 - 2 = 8. The sum is made in 64 bits so
  // that the largest 32-bit number cannot overflow when 1 is added.
  const std::int64_t bound = std::int64_t{*number} + (fromEnd ? count : 1);
  if (bound < 1 || bound > count) return Refuse(rt, RunMessage::TablePartOutOfRange);
  return static_cast<std::int32_t>(bound);
}

std::optional<std::int32_t> ReadFirstBound(COMRTI& rt, std::int32_t count) {
  if (!AtVariable(rt)) return ReadFixedBound(rt, count);
  const auto variable = ReadOperand(rt, {VarType::Integer, VarType::Long});
  if (!variable) return std::nullopt;
  return -variable->recordWord;
}

// bound ["-" bound]
int ReadBounds(COMRTI& rt, std::int32_t count, Bounds& bounds) {
  const auto first = ReadFirstBound(rt, count);
  if (!first) return -1;
  // A lone bound selects one cell: "3" gives 4 to 4. A variable keeps its negative `first`, and
  // `last` becomes 1.
  bounds = {*first, std::max(*first, 1)};
  if (!rtaccept(rt, '-')) return 0;

  if (AtVariable(rt)) return Fail(rt, RunMessage::FaultyTablePartId);
  const auto last = ReadFixedBound(rt, count);
  if (!last) return -1;
  if (*last < *first) return Fail(rt, RunMessage::BackwardsRangeInPartId);
  bounds.last = *last;
  return 0;
}

// "E" bounds | item ["," item], where the items are "C" bounds and "R" bounds.
int ReadCells(COMRTI& rt, TablePart& part) {
  if (rtaccept(rt, 'E')) {
    // The count has to be taken before the columns are reset. It is that of the whole table, pair
    // cells included, and it limits the element numbers.
    const auto cells = static_cast<std::int32_t>(part.Cells());
    part.form = TablePart::Form::Elements;
    // The default of one column makes Cells() equal to the number of elements in `rows`.
    part.columns = {};
    return ReadBounds(rt, cells, part.rows);
  }

  part.form = TablePart::Form::Block;
  bool columnsGiven = false;
  bool rowsGiven = false;
  do {
    // C and R may come in either order but once each, as a second one falls through to the error.
    // The one left out keeps the whole table's range.
    if (!columnsGiven && rtaccept(rt, 'C')) {
      columnsGiven = true;
      // The limit leaves out the pair cells, although a part that gives rows alone still includes
      // them.
      if (ReadBounds(rt, part.table.columns, part.columns) != 0) return -1;
    } else if (!rowsGiven && rtaccept(rt, 'R')) {
      rowsGiven = true;
      if (ReadBounds(rt, part.table.rows, part.rows) != 0) return -1;
    } else {
      return Fail(rt, RunMessage::FaultyTablePartId);
    }
  } while (rtaccept(rt, ','));
  return 0;
}

// ("WU" | "WW") ["," cells] | cells
int ReadPartId(COMRTI& rt, TablePart& part) {
  if (rtkeywd(rt, "WU")) {
    part.section = TableSection::Unweighted;
  } else if (rtkeywd(rt, "WW")) {
    part.section = TableSection::Weighted;
  }
  // A section alone keeps the form Whole; a comma after it must be followed by cells.
  if (part.section != TableSection::All && !rtaccept(rt, ',')) return 0;
  return ReadCells(rt, part);
}

}  // namespace

TablePart WholeTable(const TableDirEntry& table) {
  return {.table = table, .columns = {1, RowLength(table)}, .rows = {1, table.rows}};
}

TablePart TableBody(const TableDirEntry& table) {
  // A table with nothing but a totals column or row gives the range 2 to 1, which has size 0.
  return {.table = table,
          .form = TablePart::Form::Block,
          .columns = {2, table.columns},
          .rows = {2, table.rows}};
}

std::optional<TablePart> rtcellsp(COMRTI& rt, const TableDirEntry& table) {
  TablePart part = WholeTable(table);
  if (!rtaccept(rt, '(')) return part;
  if (ReadPartId(rt, part) != 0 || CloseBracket(rt) != 0) {
    return std::nullopt;
  }
  return part;
}

std::optional<TablePart> ReadTablePart(COMRTI& rt) {
  const auto table = rttabref(rt);
  return table ? rtcellsp(rt, *table) : std::nullopt;
}

void SelectPart(COMRTI& rt, const TablePart& part) {
  const TableDirEntry& table = part.table;
  ReserveWorkCells(rt, part.Cells(), table.cellKind);
  // The table as a whole goes out first, and the instructions below narrow it. For a whole table
  // in all sections none of them is emitted.
  OBJECT(rt, Opcode::OP_TPARM4, Long{table.itfPosition}, RowLength(table), table.rows,
         table.cellKind);
  if (part.section != TableSection::All) OBJECT(rt, Opcode::OP_TPARM1, part.section);
  if (part.form == TablePart::Form::Block) {
    OBJECT(rt, Opcode::OP_TPARM2, Long{part.columns.first}, Long{part.rows.first},
           part.columns.last, part.rows.last);
  } else if (part.form == TablePart::Form::Elements) {
    OBJECT(rt, Opcode::OP_TPARM3, Long{part.rows.first}, Long{part.rows.last});
  }
}

void LoadPart(COMRTI& rt, const TablePart& part) {
  SelectPart(rt, part);
  OBJECT(rt, Opcode::OP_TREAD);
}

void ReserveWorkCells(COMRTI& rt, std::int64_t cells, CellKind kind) {
  const auto bytesPerCell = static_cast<std::int64_t>(sizeof(double) * SectionCount(kind));
  // The largest request wins and sizes are not added up. Ten cells with two sections need 160
  // bytes with 8-byte doubles.
  rt.stage.manipWorkBytes = std::max(rt.stage.manipWorkBytes, cells * bytesPerCell);
}

int rttcel(COMRTI& rt) {
  const auto part = ReadTablePart(rt);
  if (!part) return -1;
  // A bound held in a variable counts as one cell, so it passes here. A table without a part-id
  // passes just when it has a single cell.
  if (part->Cells() != 1) return Fail(rt, RunMessage::FaultyTablePartId);
  LoadPart(rt, *part);
  OBJECT(rt, Opcode::OP_TFIRST);
  return 0;
}

}  // namespace zq::compiler
