// Adding a record to the cells of a table. Each cell receives its records in the order in which
// they are counted, so the sums are the same on every path that leads here.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "engine/core/counted_table.h"
#include "engine/core/work_area.h"

namespace zq::engine {

// What a record adds to each section: its weight, its count and its squared weight.
using Amounts = std::array<double, 3>;

// The factor of a record; an undefined one counts as 0. A table of single cells counts it for its
// statistics in place of the count.
inline double CountedFactor(const Registers& reg) {
  return reg.factor == kUndefinedReal ? 0 : reg.factor;
}

// From the weight and factor registers. The count is 1, or under OLDJY the factor.
inline Amounts RecordAmounts(const RunContext& run, const Registers& reg) {
  const double weight = reg.weight == kUndefinedReal ? 0 : reg.weight;
  const double factor = CountedFactor(reg);
  return {weight * factor, run.oldJy ? factor : 1, (factor * factor) * (weight * weight)};
}

// The columns in which the record of list B counts; none when it does not count. They are held in
// the tables store's work space, until the next call.
inline std::span<const std::uint32_t> RecordColumns(TablesStore& tables, const CodeLists& lists,
                                                    const TableAxis& axis) {
  std::vector<std::uint32_t>& columns = tables.columns;
  columns.clear();
  const std::span<const Code> codes = lists.b.Settled();
  if (!axis.Admits(codes)) return columns;
  if (axis.countsTotal) columns.push_back(0);
  for (const Code code : codes) {
    if (code < axis.size) columns.push_back(code);
  }
  return columns;
}

// How a counter finds the sections of a cell: in planes, one behind the other as the tables file
// holds them, or side by side in one vector, which a record adds to in one step.
enum class CellLayout { Planes, SideBySide };

// A cell whose sections lie side by side, padded to a power of two. It is aligned to its size in
// so many words: the alignment of a vector type follows the registers of the code that sees it, and
// code built for wider registers than the allocating code expects it all the same.
template <std::size_t kSections>
constexpr std::size_t kSideBySideLanes = kSections > 2 ? 4 : kSections;

template <typename Cell, std::size_t kSections>
struct alignas(sizeof(Cell) * kSideBySideLanes<kSections>) SideBySideCell {
  using Lanes [[gnu::vector_size(sizeof(Cell) * kSideBySideLanes<kSections>)]] = Cell;
  Lanes sections;
};
static_assert(alignof(SideBySideCell<double, 3>) == 4 * sizeof(double));

template <typename Cell, std::size_t kSections, CellLayout kLayout = CellLayout::Planes>
struct CellCounter {
  // What each of the columns is in units of: a cell, or in a side-by-side counter a byte, so that
  // a column is the offset of its cell in the row.
  static constexpr std::size_t kColumnUnit =
      kLayout == CellLayout::SideBySide ? sizeof(SideBySideCell<Cell, kSections>) : 1;

  // Behind the offset of each table: its cells in that layout.
  std::uint8_t* tableData;
  std::span<const std::uint32_t> columns;
  Amounts amounts;

  [[gnu::always_inline]] void AddToRow(const CountedTable& table, std::size_t row) const {
    if constexpr (kLayout == CellLayout::SideBySide) {
      AddSideBySide(table, row);
    } else {
      AddToPlanes(table, row);
    }
  }

  [[gnu::always_inline]] void AddToPlanes(const CountedTable& table, std::size_t row) const {
    Cell* const cells =
        reinterpret_cast<Cell*>(tableData + table.offset) + row * table.columns.size;
    const std::size_t sectionCells = table.SectionCells();
    const auto [weight, count, squaredWeight] = amounts;
    for (const std::size_t column : columns) {
      Cell* const cell = cells + column;
      cell[0] += static_cast<Cell>(weight);
      if constexpr (kSections > 1) cell[sectionCells] += static_cast<Cell>(count);
      if constexpr (kSections > 2) cell[2 * sectionCells] += static_cast<Cell>(squaredWeight);
    }
  }

  // Each section's lane takes the same sums, in the same order, as the section would in its plane.
  [[gnu::always_inline]] void AddSideBySide(const CountedTable& table, std::size_t row) const {
    using SideBySide = SideBySideCell<Cell, kSections>;
    std::uint8_t* const cells =
        tableData + table.offset + row * table.columns.size * sizeof(SideBySide);
    const auto [weight, count, squaredWeight] = amounts;
    using Lanes = typename SideBySide::Lanes;
    // Built whole: a vector filled lane by lane goes through memory. The padding lane, which is
    // never read, takes the squared weight again, since a zero there is put in by an instruction
    // that valgrind cannot run.
    Lanes added;
    if constexpr (kSections > 2) {
      const auto squared = static_cast<Cell>(squaredWeight);
      added = Lanes{static_cast<Cell>(weight), static_cast<Cell>(count), squared, squared};
    } else {
      added = Lanes{static_cast<Cell>(weight), static_cast<Cell>(count)};
    }
    for (const std::size_t column : columns) {
      reinterpret_cast<SideBySide*>(cells + column)->sections += added;
    }
  }

  // Counts a record with these row codes.
  [[gnu::always_inline]] void AddToRows(const CountedTable& table,
                                        std::span<const Code> codes) const {
    // A three-line total has a row for the records without an answer and one for those with.
    const Code totalLine = codes.empty() ? 1 : 2;
    const bool lineOnly = table.threeLineTotal && codes.empty();
    if (!table.rows.Admits(lineOnly ? std::span(&totalLine, 1) : codes)) return;
    if (table.rows.countsTotal) AddToRow(table, 0);
    for (const Code code : codes) {
      if (code < table.rows.size) AddToRow(table, code);
    }
    if (table.threeLineTotal && totalLine < table.rows.size) AddToRow(table, totalLine);
  }
};

// The rows of a table of statistics.
enum StatisticsRow : std::size_t { kCountRow, kValidRow, kSumRow, kSquaresRow, kStatisticsRows };

// A weight of 0 adds nothing, even of an infinite value.
[[gnu::always_inline]] inline Amounts Times(Amounts amounts, double x) {
  for (double& amount : amounts) amount = amount == 0 ? 0 : x * amount;
  return amounts;
}

// Counts a record whose value is `x` into the rows of a table of statistics: every record, those
// with a value, the sum of the values and the sum of their squares. The counter holds the record's
// columns and amounts.
template <typename Counter>
[[gnu::always_inline]] inline void AddStatistics(Counter counter, const CountedTable& table,
                                                 double x, double factor) {
  if (x == kUndefinedReal && table.definedOnly) return;
  if (table.kind == CellKind::SingleWeighted) counter.amounts[1] = factor;
  const Amounts weights = counter.amounts;
  counter.AddToRow(table, kCountRow);
  if (x == kUndefinedReal) return;
  counter.AddToRow(table, kValidRow);
  counter.amounts = Times(weights, x);
  counter.AddToRow(table, kSumRow);
  counter.amounts = Times(weights, x * x);
  counter.AddToRow(table, kSquaresRow);
}

// Calls `count` with a CellCounter for that kind of cell, still without columns and amounts.
template <typename Count>
[[gnu::always_inline]] inline void WithCounterOfKind(TablesStore& tables, CellKind kind,
                                                     Count count) {
  std::uint8_t* const data = tables.At(0);
  switch (kind) {
    case CellKind::SingleUnweighted:
      return count(CellCounter<float, 1>{data});
    case CellKind::SingleWeighted:
      return count(CellCounter<float, 2>{data});
    case CellKind::DoubleUnweighted:
      return count(CellCounter<double, 1>{data});
    case CellKind::DoubleWeighted:
      return count(CellCounter<double, 2>{data});
    case CellKind::DoubleEffective:
      return count(CellCounter<double, 3>{data});
  }
}

// Calls `count` with the CellCounter for the current record and that table, unless the record
// counts in no column.
template <typename Count>
void WithCellCounter(COMTXI& tx, const CountedTable& table, Count count) {
  const std::span<const std::uint32_t> columns = RecordColumns(tx.tables, tx.lists, table.columns);
  if (columns.empty()) return;
  WithCounterOfKind(tx.tables, table.kind, [&](auto counter) {
    counter.columns = columns;
    counter.amounts = RecordAmounts(tx.run, tx.reg);
    count(counter);
  });
}

}  // namespace zq::engine
