// A table as the statistics see it, apart from its labels and layout. A position is a column number
// minus 1, and every position held here lies within the rows and records that go with it.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>
#include <vector>

#include "framework/format_options.h"
#include "framework/undefined.h"
#include "print/model/row_values.h"

namespace zq::print {

inline double NumberOrZero(double x) { return IsNumber(x) ? x : 0; }

inline double Square(double x) { return x * x; }

// The sum of squared deviations from the mean, of sums that `records` respondents were added into.
// Equal scores give exactly 0, not a rounding error that a test would divide by; a spread smaller
// than the rounding error that such sums can carry gives 0 too.
double SquaredDeviations(double base, double sumX, double sumX2, double records);

struct StatisticsSetup {
  FormatOptions opt;
  double sfx = 1;
  bool weighted = false;        // The cells hold unweighted counts beside their values.
  bool effectiveBases = false;  // They hold squared weights too, and ESS is on.
  int overlapColumns = 0;       // Overlaps were counted between this many first data columns.

  // Counted from 0 among the pair cells of a row; nothing when the overlap was not counted.
  std::optional<std::size_t> OverlapIndex(std::size_t first, std::size_t second) const;
};

// One row of a frequency distribution.
struct CountRow {
  double low = kUndefinedReal;  // The row stands for the scores from `low` to `high`.
  double score = kUndefinedReal;
  double high = kUndefinedReal;
  std::vector<double> values;  // By position.
};

// In the order of the scale, however the rows are ranked for printing.
using Distribution = std::vector<CountRow>;

// The total column or a data column.
struct BannerColumn {
  std::size_t position = 0;
  bool isTotal = false;  // The columns after it are parts of it.
  bool groupStart = false;
  bool hidden = false;
  std::u16string_view letter;
  std::u16string_view testLetters;  // Columns of other groups to be tested against; '?' for all.

  bool IsData() const { return position > kTotalPosition; }
};

// Data columns that are tested against one another.
struct HeaderGroup {
  std::size_t resultPosition = 0;  // Its first column that is shown holds the group's results.
  std::vector<BannerColumn> columns;
};

struct Banner {
  std::vector<BannerColumn> columns;  // As printed, like those of each group.
  std::vector<HeaderGroup> groups;
  bool hasLetters = false;
  bool lowerCaseLetters = false;  // No letter is upper case.
};

std::vector<HeaderGroup> FindHeaderGroups(const std::vector<BannerColumn>& columns);

// The columns outside `group` that the test letters of its member `own` name, at most 50.
std::vector<BannerColumn> PR_LetterColumns(const Banner& banner, const HeaderGroup& group,
                                           const BannerColumn& own);

// What SHG asks for: each column against the rest of its total, the columns of each header group
// against one another, or both.
inline constexpr int kShgRestAndGroups = 10;  // Added to a heading level, asks for both.
inline bool TestsAgainstRest(int shg) { return shg == 0 || shg >= kShgRestAndGroups; }
inline bool TestsWithinGroups(int shg) { return shg != 0 && shg != kShgRestAndGroups; }
inline bool MarksWithLetters(int shg) { return shg > 0 && TestsWithinGroups(shg); }

}  // namespace zq::print
