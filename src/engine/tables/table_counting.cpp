/*
 * Adds the current record to a table's cells, with columns from list B and rows from list A or,
 * for statistics, fixed ones. Pair columns must be appended to list B before the count that reads
 * it. The counting handlers write without checking bounds, so they rely on HoldsTable having
 * accepted the instruction.
 */
#include "engine/tables/table_counting.h"

#include "engine/tables/cell_counter.h"
#include "engine/tables/value_lists.h"
#include "framework/text/numbers.h"

namespace zq::engine {
namespace {

Flow TX_CountCells(COMTXI& tx, const Instruction& in) {
  if (tx.reg.countSkip) return Flow::Next;
  const CountedTable table(in);
  WithCellCounter(tx, table,
                  [&](const auto& counter) { counter.AddToRows(table, tx.lists.a.Settled()); });
  return Flow::Next;
}

Flow CountStatistics(COMTXI& tx, const Instruction& in) {
  const CountedTable table(in);
  const double x = tx.reg.sumValue;
  // AddStatistics makes this test too; here it spares working out the columns.
  if (x == kUndefinedReal && table.definedOnly) return Flow::Next;
  WithCellCounter(tx, table, [&](const auto& counter) {
    AddStatistics(counter, table, x, CountedFactor(tx.reg));
  });
  return Flow::Next;
}

// Adds a column for each pair of the record's tested columns: the tests between columns need to
// know how far two of them overlap.
Flow TX_AddPairCodes(COMTXI& tx, const Instruction& in) {
  CodeList& list = tx.lists.b;
  const std::int64_t columnsBefore = in.Word(1);
  const Code tested = in.Word(2);
  const std::span<const Code> codes = list.Working();
  if (codes.size() < 2) return Flow::Next;
  // Both loops rely on ascending codes to stop early. With 3 tested columns and codes 1, 3 and 5,
  // only the pair 1 and 3 is added.
  for (std::size_t i = 0; i < codes.size() && codes[i] < tested; ++i) {
    for (std::size_t j = i + 1; j < codes.size() && codes[j] <= tested; ++j) {
      list.Append(columnsBefore + PairIndex(tested, codes[i], codes[j]) - 1);
    }
  }
  list.Settle();
  return Flow::Next;
}

}  // namespace

bool HoldsTable(const TablesStore& tables, const Instruction& in) {
  const CountedTable table(in);
  // Statistics go to fixed rows 0 to 3, so a table with fewer would be overrun.
  const std::size_t leastRows = in.opcode == Opcode::OP_TABINC ? std::size_t{kStatisticsRows} : 1;
  if (!IsValid(table.kind) || table.rows.size < leastRows || table.columns.size == 0) return false;
  return table.offset % CellBytes(table.kind) == 0 && tables.Holds(table.offset, table.Bytes());
}

Handler CountingHandler(Opcode opcode) {
  using enum Opcode;
  // clang-format off
  switch (opcode) {
    case OP_TABCOUNT:  return TX_CountCells;
    case OP_TABINC:    return CountStatistics;
    case OP_PAIRCODES: return TX_AddPairCodes;
    case OP_AUTOVALUE: return TX_AutoValueList;
    default:           return nullptr;
  }
  // clang-format on
}

}  // namespace zq::engine
