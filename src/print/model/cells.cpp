/*
 * Reads and writes table cells, which lie in one byte buffer as up to three consecutive sections:
 * values, unweighted counts and squared weights. PR_FetchRow spreads a row into vectors indexed by
 * position and derives effective counts, and PR_StoreRow writes the stored sections back. Both use
 * the same offset and position helpers, so a change of layout belongs there.
 */
#include "print/model/cells.h"

#include <cmath>
#include <cstring>
#include <limits>

namespace zq::print {
namespace {

// OffsetOf multiplies by these numbers, so their order is the order of storage.
enum Section { kValues, kUnweighted, kSquaredWeights };

std::int64_t CellsPerRow(const TablePart& part) {
  return std::int64_t{part.entry.columns} + part.pairCount();
}

std::int64_t CellCount(const TablePart& part) { return part.entry.rows * CellsPerRow(part); }

// Pair cells follow the columns in the file, and the statistics in a row's positions.
int PositionOfCell(const TablePart& part, int cell) {
  // With 5 columns, cells 0 to 4 go to positions 1 to 5, and cell 5, the first pair cell, to 6 +
  // kRowStatisticCount. Position 0 has no stored cell.
  return cell + 1 + (cell < part.entry.columns ? 0 : kRowStatisticCount);
}

std::size_t OffsetOf(const TablePart& part, Section section, std::int64_t cell) {
  // In a float table of 4 rows with 6 cells each, unweighted cell 3 is number 24 + 3 = 27 and
  // starts at byte 108.
  return static_cast<std::size_t>(section * CellCount(part) + cell) *
         CellBytes(part.entry.cellKind);
}

double ReadCell(const TablePart& part, Section section, std::int64_t cell) {
  const std::uint8_t* stored = &part.cells[OffsetOf(part, section, cell)];
  double value = 0;
  if (IsDouble(part.entry.cellKind)) {
    // Copied bytewise, because the buffer does not promise the alignment of a double.
    std::memcpy(&value, stored, sizeof value);
  } else {
    float single = 0;
    std::memcpy(&single, stored, sizeof single);
    value = WidenCell(single);
  }
  // Every kind of missing value becomes kUndefinedReal, so callers have one marker to deal with.
  return PR_ValueClass(value) == ValueClass::Missing ? kUndefinedReal : value;
}

void WriteCell(TablePart& part, Section section, std::int64_t cell, double value) {
  std::uint8_t* stored = &part.cells[OffsetOf(part, section, cell)];
  if (IsDouble(part.entry.cellKind)) {
    std::memcpy(stored, &value, sizeof value);
  } else {
    // Converting a double beyond the range of float is undefined in C++. Such values, infinities
    // and NaN are therefore stored as kUndefinedFloat.
    const bool fits = std::abs(value) <= std::numeric_limits<float>::max();
    const float single = fits ? NarrowCell(value) : kUndefinedFloat;
    std::memcpy(stored, &single, sizeof single);
  }
}

bool HasRow(const TablePart& part, int row) { return row >= kBaseRow && row <= part.entry.rows; }

std::vector<double> ReadRow(const TablePart& part, Section section, int row) {
  // The row statistics stay undefined here, as does the whole row if the table does not have it.
  std::vector<double> values(part.rowLength(), kUndefinedReal);
  if (!HasRow(part, row)) return values;
  // Rows count from 1, cells from 0.
  const std::int64_t first = (row - 1) * CellsPerRow(part);
  for (int cell = 0; cell < CellsPerRow(part); ++cell) {
    values[PositionOfCell(part, cell)] = ReadCell(part, section, first + cell);
  }
  return values;
}

void WriteRow(TablePart& part, Section section, int row, const std::vector<double>& values) {
  const std::int64_t first = (row - 1) * CellsPerRow(part);
  for (int cell = 0; cell < CellsPerRow(part); ++cell) {
    WriteCell(part, section, first + cell, values[PositionOfCell(part, cell)]);
  }
}

Section ShownSection(const TablePart& part) {
  return part.IsWeighted() && part.opt.IsOn(Opt::RWU) ? kUnweighted : kValues;
}

template <class Test>
bool AnyCell(const TablePart& part, Section section, Test test) {
  for (std::int64_t cell = 0; cell < CellCount(part); ++cell) {
    if (test(ReadCell(part, section, cell))) return true;
  }
  return false;
}

}  // namespace

RowValues PR_FetchRow(const TablePart& part, int row) {
  RowValues values;
  values.weighted = ReadRow(part, ShownSection(part), row);
  values.unweighted = part.IsWeighted() ? ReadRow(part, kUnweighted, row) : values.weighted;
  values.effective = values.unweighted;
  values.squaredWeights.assign(part.rowLength(), 0);
  if (part.HasSquaredWeights()) {
    values.squaredWeights = ReadRow(part, kSquaredWeights, row);
    // Under RWU every respondent counts as 1, and so does the square of that weight.
    if (ShownSection(part) == kUnweighted) values.squaredWeights = values.unweighted;
    for (int position = 0; position < part.rowLength(); ++position) {
      // Uses the weighted and squared values chosen above, so under RWU both arguments are the
      // unweighted counts.
      values.effective[position] =
          EffectiveCount(values.weighted[position], values.squaredWeights[position]);
    }
    if (part.opt.IsOn(Opt::UNE)) values.unweighted = values.effective;
  }
  // Read after UNE has had its effect, so position 0 then shows the effective total.
  const double unweightedTotal = values.unweighted[kTotalPosition];
  values.weighted[0] = values.unweighted[0] = values.effective[0] = unweightedTotal;
  values.squaredWeights[0] = 0;
  return values;
}

void PR_StoreRow(TablePart& part, int row, const RowValues& values) {
  if (!HasRow(part, row)) return;
  if (part.IsWeighted()) WriteRow(part, kUnweighted, row, values.unweighted);
  if (part.HasSquaredWeights()) WriteRow(part, kSquaredWeights, row, values.squaredWeights);
  // The shown section goes last. Under RWU it is the unweighted one again, and the counts fetched
  // from it must win over `unweighted`, which UNE may have replaced by effective counts.
  WriteRow(part, ShownSection(part), row, values.weighted);
}

std::int64_t TableBytes(const TablePart& part) {
  const CellKind kind = part.entry.cellKind;
  return CellCount(part) * static_cast<std::int64_t>(SectionCount(kind) * CellBytes(kind));
}

void ClassifyCells(TablePart& part, int minShow) {
  // An overflowed cell in any section keeps the table from counting as blank.
  part.blank = OverflowedCells(part) == 0 &&
               !AnyCell(part, kValues, [](double value) { return !IsMissingOrZero(value); });
  if (part.blank || minShow <= 0) return;
  // Weighted tables are measured by respondents, but those with squared weights by their values.
  // One cell that reaches the minimum is enough.
  const Section counts = part.IsWeighted() && !part.HasSquaredWeights() ? kUnweighted : kValues;
  part.belowMinShow = !AnyCell(part, counts, [&](double value) { return value >= minShow; });
}

std::int64_t OverflowedCells(const TablePart& part) {
  if (IsDouble(part.entry.cellKind)) return 0;
  // A sum past the largest float is infinite; the negative infinity marks a missing value.
  const std::size_t count = part.cells.size() / sizeof(float);
  std::int64_t overflowed = 0;
  for (std::size_t cell = 0; cell < count; ++cell) {
    float single = 0;
    std::memcpy(&single, &part.cells[cell * sizeof(float)], sizeof single);
    // The comparison adds 1 for each positive infinity, whichever section it is in.
    overflowed += single == std::numeric_limits<float>::infinity();
  }
  return overflowed;
}

}  // namespace zq::print
