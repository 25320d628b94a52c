// Which columns are compared for the markers of one row, and what each cell is marked with: a
// symbol for its difference from the rest of its total, then the letters of the columns it is
// higher than; or under SGP letters that it shares with the columns it does not differ from.
#pragma once

#include <cstddef>
#include <map>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "print/statistics/markers.h"
#include "print/statistics/mean_tests.h"
#include "print/statistics/statistics_input.h"

namespace zq::print {

struct MarkerSetup {
  const StatisticsSetup& setup;
  const Banner& banner;
  MarkerStyle style;
  bool separated = false;      // MARKERSEP: a point stands between the markers of a cell.
  std::size_t tracesLeft = 0;  // How many notable results the log still wants.
};

struct ColumnBase {
  double base = kUndefinedReal;
  double count = kUndefinedReal;  // Unweighted.
  double sumW2 = kUndefinedReal;
};

// A row with the bases in force for it.
struct ProportionRow {
  std::span<const double> values;    // By position,
  std::vector<ColumnBase> bases;     // and so are these.
  std::vector<ColumnBase> overlaps;  // By pair.
};

struct TracedFigure {
  std::string_view label;
  double value;
};

struct RowMarkers {
  std::map<std::size_t, std::u16string> texts;  // By position.
  bool testsDone = false;
  int dropped = 0;  // Markers for which their cell had no room.
  std::vector<std::vector<TracedFigure>> traces;
};

// The significance markers of a row of proportions, and of the row of means.
RowMarkers PR_PropMarkers(const MarkerSetup& marking, const ProportionRow& row);
RowMarkers PR_MeanMarkers(const MarkerSetup& marking, const ColumnMeans& means);

// Grouping letters (SGP), shared by the columns that do not differ significantly.
RowMarkers PR_PropGroupLetters(const MarkerSetup& marking, const ProportionRow& row);
// Only columns that have a base and a value in `row` take part.
RowMarkers PR_MeanGroupLetters(const MarkerSetup& marking, const ColumnMeans& means,
                               const ProportionRow& row);

}  // namespace zq::print
