// A table as the instructions that count into it describe it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "engine/core/code_lists.h"
#include "engine/core/instruction.h"
#include "engine/core/tables_store.h"
#include "formats/code/operands.h"

namespace zq::engine {

// The rows or the columns of a table.
struct TableAxis {
  std::uint32_t size = 0;
  bool countsTotal = false;
  // Not 0: only records with an answer count. Below 0: nor do the last so many codes answer.
  std::int16_t answeredOnly = 0;

  // Whether a record with these ascending codes counts in the table at all.
  bool Admits(std::span<const Code> codes) const {
    if (codes.empty()) return countsTotal && answeredOnly == 0;
    return answeredOnly >= 0 || codes.front() < std::int64_t{size} + answeredOnly;
  }

  bool operator==(const TableAxis&) const = default;
};

// The operands of OP_TABCOUNT and OP_TABINC.
struct CountedTable {
  std::int64_t offset = 0;
  CellKind kind{};
  TableAxis rows;
  TableAxis columns;
  bool definedOnly = false;
  bool threeLineTotal = false;

  explicit CountedTable(const Instruction& in)
      : offset(TableOffset(in.U32(1))),
        kind(CellKind{in.Word(5)}),
        rows{in.Word(4), (in.Word(8) & kCountTotalRow) != 0, in.I16(7)},
        columns{in.Word(3), (in.Word(8) & kCountTotalColumn) != 0, in.I16(6)},
        definedOnly((in.Word(8) & kCountDefinedOnly) != 0),
        threeLineTotal((in.Word(8) & kCountThreeLineTotal) != 0) {}

  std::size_t SectionCells() const { return std::size_t{rows.size} * columns.size; }
  std::int64_t Bytes() const {
    return static_cast<std::int64_t>(SectionCells() * SectionCount(kind) * CellBytes(kind));
  }
};

}  // namespace zq::engine
