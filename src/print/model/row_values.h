// One row of a table as numbers. Everything here is indexed by position, which is the column number
// minus 1. With n columns in the directory the positions are:
//   0           the unweighted total
//   1           the total
//   2 .. n      the data columns
//   n+1 .. n+5  the row's statistics
//   n+6 ..      the overlap of each pair of test columns, in the order of PairIndex
#pragma once

#include <array>
#include <cmath>
#include <cstddef>
#include <memory>
#include <vector>

#include "formats/table_cells.h"

namespace zq::print {

inline constexpr int kUnweightedTotalColumn = 1;
inline constexpr int kTotalColumn = 2;
inline constexpr int kFirstDataColumn = 3;
inline constexpr int kTotalPosition = kTotalColumn - 1;

inline constexpr int kBaseRow = 1;
inline constexpr int kFirstDataRow = 2;

// In the order of their positions.
enum class RowStatistic { Mean, Deviation, StandardError, ErrorVariance, MeanOverError };
inline constexpr int kRowStatisticCount = 5;

enum class ValueClass { Text, Missing, Negative, Zero, Positive };

// A value that is not finite, as only a damaged file holds, is missing.
inline ValueClass PR_ValueClass(double value) {
  if (IsTextReference(value)) return ValueClass::Text;
  if (value == kUndefinedReal || !std::isfinite(value)) return ValueClass::Missing;
  if (value == 0) return ValueClass::Zero;
  return value > 0 ? ValueClass::Positive : ValueClass::Negative;
}

// Neither missing nor a reference to a text.
inline bool IsNumber(double value) { return PR_ValueClass(value) >= ValueClass::Negative; }

inline bool IsMissingOrZero(double value) {
  const ValueClass found = PR_ValueClass(value);
  return found == ValueClass::Missing || found == ValueClass::Zero;
}

// Kish's effective sample size.
inline double EffectiveBase(double sumOfWeights, double sumOfSquaredWeights) {
  return sumOfWeights * sumOfWeights / sumOfSquaredWeights;
}

// The same of a cell, or of a sum of cells; undefined where the weights are missing or no squared
// weights were kept.
inline double EffectiveCount(double weighted, double squaredWeights) {
  return IsNumber(weighted) && squaredWeights > 0 ? EffectiveBase(weighted, squaredWeights)
                                                  : kUndefinedReal;
}

// All four have the same length.
struct RowValues {
  std::vector<double> weighted;        // The count or value.
  std::vector<double> unweighted;      // The same as `weighted` in a table without weights.
  std::vector<double> effective;       // The effective sample size, where known; else `unweighted`.
  std::vector<double> squaredWeights;  // 0 where the table does not keep them.
};

// What the percentages and tests of a row refer to: the base row or the latest rebasing row.
struct Bases {
  RowValues row;
  std::vector<double> shares;  // Each column's base as a percentage of its total's.
  double tableTotal = 0;
};

// In the order of their lines.
enum class PercentKind { Vertical, Horizontal, Total, Index };
inline constexpr std::array kPercentKinds{PercentKind::Vertical, PercentKind::Horizontal,
                                          PercentKind::Total, PercentKind::Index};

// A marker code for each position (see marker_codes.h); empty when the row has none.
using CellMarkerList = std::vector<int>;

inline int MarkerAt(const CellMarkerList& markers, int position) {
  return position < std::ssize(markers) ? markers[position] : 0;
}

// All that the writers show of a row, worked out once.
struct RowFigures {
  RowValues values;
  std::shared_ptr<const Bases> bases;
  std::array<std::vector<double>, kPercentKinds.size()> percentages;
  CellMarkerList cellMarkers;

  // Empty when the row does not show that kind.
  const std::vector<double>& Percentages(PercentKind kind) const {
    return percentages[static_cast<std::size_t>(kind)];
  }
  bool Shows(PercentKind kind) const { return !Percentages(kind).empty(); }
};

}  // namespace zq::print
