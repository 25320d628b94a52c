/*
 * Chooses which columns of one table row are tested against each other and gathers the text that
 * each cell is marked with. Two entry points add symbols against the rest of a total and then
 * letters for pairs of columns; the other two add grouping letters for each header group. Each
 * starts an empty RowMarkers that the helpers fill by reference, and every piece of cell text
 * passes through Append, which enforces the room in a cell. Means read their result against the
 * rest from the column records, so those must be filled beforehand, while pairs are tested on the
 * spot.
 */
#include "print/statistics/marker_schemes.h"

#include <algorithm>
#include <optional>

#include "print/statistics/grouping_letters.h"
#include "print/statistics/proportion_tests.h"

namespace zq::print {
namespace {

// Counted in UTF-16 units, and exclusive: a cell holding 597 takes a piece of 2, but one holding
// 598 drops it. The separator is not counted, so a separated text can reach 600.
constexpr std::size_t kMaxCellMarkerLength = 600;
constexpr int kTracedFromLevel = 90;

// The values of SGP that differ in what they do with a small base.
constexpr int kSmallBasesLeftOut = 1;
constexpr int kSmallBasesLowerCase = 2;

int Option(const MarkerSetup& marking, Opt option) { return marking.setup.opt.Number(option); }

// Both options must agree: SHG has to ask for tests against the rest, and PTC has to be on.
bool MarksAgainstRest(const MarkerSetup& marking) {
  return TestsAgainstRest(Option(marking, Opt::SHG)) && marking.setup.opt.IsOn(Opt::PTC);
}

bool MarksBetweenColumns(const MarkerSetup& marking) {
  return MarksWithLetters(Option(marking, Opt::SHG)) && marking.banner.hasLetters;
}

// Counts only the traces of this row, since tracesLeft is never lowered here; the caller has to
// reduce it between rows if the limit is to hold for a table.
void Trace(const MarkerSetup& marking, RowMarkers& markers,
           std::initializer_list<TracedFigure> figures) {
  if (markers.traces.size() < marking.tracesLeft) markers.traces.emplace_back(figures);
}

void Append(const MarkerSetup& marking, RowMarkers& markers, std::size_t position,
            const std::u16string& piece) {
  // Returns before the map is touched, so a cell whose tests gave no marker gets no entry in
  // texts.
  if (piece.empty()) return;
  std::u16string& text = markers.texts[position];
  if (text.size() + piece.size() >= kMaxCellMarkerLength) {
    // A piece is dropped whole, never cut. A later, shorter piece may still fit.
    ++markers.dropped;
    return;
  }
  if (marking.separated && !text.empty()) text += u'.';
  text += piece;
}

void AppendSymbol(const MarkerSetup& marking, RowMarkers& markers, std::size_t position, int level,
                  bool lower) {
  Append(marking, markers, position,
         PR_SymbolMarker(marking.style, level, lower ? Direction::Lower : Direction::Higher));
}

// The letter of the lower column goes into the cell of the higher one, so the cell lists the
// columns it beats.
void AppendLetter(const MarkerSetup& marking, RowMarkers& markers, const BannerColumn& higher,
                  const BannerColumn& lower, int level) {
  Append(marking, markers, higher.position,
         PR_LetterMarker(marking.style, level, lower.letter, marking.banner.lowerCaseLetters));
}

// Tells which of the two passes of ForEachLetterPair a pair comes from. The proportions ignore it,
// and for means it affects only the label of a trace, not the test.
enum class Rival { Named, InGroup };

// Calls compare(own, other, how) for each lettered column with the columns that its test letters
// name, and then with the other lettered columns of its group.
template <typename Compare>
void ForEachLetterPair(const Banner& banner, Compare compare) {
  // Two lettered columns of a group meet twice, once from each side. The callbacks mark only when
  // `own` is the higher, so the two visits do not mark both cells. Named columns come first, and
  // so do their letters in the cell.
  for (const HeaderGroup& group : banner.groups) {
    for (const BannerColumn& own : group.columns) {
      if (own.letter.empty()) continue;
      for (const BannerColumn& other : PR_LetterColumns(banner, group, own)) {
        compare(own, other, Rival::Named);
      }
      for (const BannerColumn& other : group.columns) {
        if (other.position != own.position && !other.letter.empty()) {
          compare(own, other, Rival::InGroup);
        }
      }
    }
  }
}

ProportionRule RuleOf(const MarkerSetup& marking) {
  return static_cast<ProportionRule>(Option(marking, Opt::SIG));
}

// The n that the tests divide by and that is held against the minimum. Without effective bases, or
// without a positive sum of squared weights, it is the unweighted count.
double SampleSize(const StatisticsSetup& setup, const ColumnBase& column) {
  return setup.effectiveBases && column.sumW2 > 0 ? EffectiveBase(column.base, column.sumW2)
                                                  : column.count;
}

// Yields nothing when the value, the base or the sample size is undefined, so callers can leave
// the column out instead of calculating with an undefined figure.
std::optional<Proportion> ProportionAt(const MarkerSetup& marking, const ProportionRow& row,
                                       std::size_t position) {
  const Proportion proportion{row.values[position], row.bases[position].base,
                              SampleSize(marking.setup, row.bases[position])};
  if (!IsNumber(proportion.value) || !IsNumber(proportion.base) || !IsNumber(proportion.n)) {
    return std::nullopt;
  }
  return proportion;
}

// The smaller of the two samples decides, so one small column is enough to prevent the test.
bool LargeEnough(const MarkerSetup& marking, const Proportion& a, const Proportion& b) {
  return std::min(a.n, b.n) >= Option(marking, Opt::MCT);
}

// Returns the level whether or not it is traced. A defined probability marks a t test; the Z rules
// leave it undefined and trace the statistic alone.
int TestProportions(const MarkerSetup& marking, RowMarkers& markers, const Proportion& a,
                    const Proportion& b, double overlap = 0) {
  const ProportionResult result = PR_PropTest(RuleOf(marking), a, b, overlap);
  if (result.level >= kTracedFromLevel && IsNumber(result.p)) {
    Trace(marking, markers, {{"t test value", result.statistic}, {"probability", result.p}});
  } else if (result.level >= kTracedFromLevel) {
    Trace(marking, markers, {{"Z test value", result.statistic}});
  }
  return result.level;
}

// The rest is found by subtraction, so the column has to be part of the total. With 60 of 200 in
// the total and 30 of 80 in the column, the rest is 30 of 120, and shares of 0.375 and 0.25 are
// compared.
void MarkProportionAgainstRest(const MarkerSetup& marking, const ProportionRow& row,
                               std::size_t totalPosition, std::size_t position,
                               RowMarkers& markers) {
  const ColumnBase& total = row.bases[totalPosition];
  const ColumnBase& column = row.bases[position];
  for (const double figure : {total.base, total.count, row.values[totalPosition], column.base,
                              column.count, row.values[position]}) {
    if (!IsNumber(figure)) return;
  }
  // Set before the check on size, so a row whose bases are too small still counts as tested.
  markers.testsDone = true;

  Proportion own{row.values[position], column.base, column.count};
  Proportion rest{row.values[totalPosition] - own.value, total.base - own.base,
                  total.count - own.n};
  // Both sample sizes change together or not at all. The rest must keep a positive sum of squared
  // weights, as its effective base is worked out from it.
  if (marking.setup.effectiveBases && column.sumW2 > 0 && total.sumW2 > column.sumW2) {
    own.n = EffectiveBase(own.base, column.sumW2);
    rest.n = EffectiveBase(rest.base, total.sumW2 - column.sumW2);
  }
  if (!LargeEnough(marking, own, rest)) return;
  // The level has no sign, so the direction is taken from the shares when the symbol is chosen.
  const int level = TestProportions(marking, markers, rest, own);
  AppendSymbol(marking, markers, position, level, own.Share() < rest.Share());
}

void MarkProportionPair(const MarkerSetup& marking, const ProportionRow& row,
                        const BannerColumn& own, const BannerColumn& other, RowMarkers& markers) {
  const std::optional<Proportion> a = ProportionAt(marking, row, own.position);
  const std::optional<Proportion> b = ProportionAt(marking, row, other.position);
  if (!a || !b) return;
  markers.testsDone = true;
  // Only the higher column goes on to the test. Equal shares give neither column a letter, and the
  // lower one gets its turn as `own` in another call.
  if (!LargeEnough(marking, *a, *b) || !(a->Share() > b->Share())) return;

  // Respondents may be in both columns. Their number is measured like the other sample sizes, and
  // is 0 when the pair has no cell of its own; rules that make no allowance for overlap ignore it.
  const std::optional<std::size_t> pair = marking.setup.OverlapIndex(own.position, other.position);
  const double overlap =
      pair && *pair < row.overlaps.size() ? SampleSize(marking.setup, row.overlaps[*pair]) : 0;
  AppendLetter(marking, markers, own, other, TestProportions(marking, markers, *a, *b, overlap));
}

// The highest level at which a is above b, or 0.
int MarascuiloLevel(const MarkerSetup& marking, std::span<const MarascuiloLimit> limits,
                    const Proportion& a, const Proportion& b, RowMarkers& markers) {
  const double difference = a.Share() - b.Share();
  const double error = MarascuiloError(a, b);
  // The first limit is that of level A, the least that earns a letter. The caller must not pass an
  // empty list.
  const double critical = error * limits.front().factor;
  if (!LargeEnough(marking, a, b) || !(difference > critical)) return 0;
  Trace(marking, markers, {{"Marascuilo diff", difference}, {"Marascuilo critical", critical}});
  int level = 0;
  // Takes the highest level whose limit is passed. With three columns the factors for 90 and 95
  // are about 2.15 and 2.45; an error of 0.04 puts the limits at 0.086 and 0.098, so a difference
  // of 0.09 gives 90.
  for (const MarascuiloLimit& limit : limits) {
    if (difference > error * limit.factor) level = std::max(level, limit.level);
  }
  return level;
}

void MarkByMarascuilo(const MarkerSetup& marking, const ProportionRow& row,
                      const HeaderGroup& group, RowMarkers& markers) {
  std::vector<BannerColumn> columns;
  std::vector<Proportion> proportions;
  for (const BannerColumn& column : group.columns) {
    const std::optional<Proportion> proportion = ProportionAt(marking, row, column.position);
    // A column left out here also stays out of the overall test and its degrees of freedom, so it
    // does not influence the limits of the others. The two vectors grow together and share an
    // index.
    if (column.letter.empty() || !proportion || proportion->base < 1) continue;
    columns.push_back(column);
    proportions.push_back(*proportion);
  }
  const MarkerStyle& style = marking.style;
  // Level A has to come first, because MarascuiloLimits gives up when the first level is not
  // reached.
  const int levels[] = {style.levelA, style.levelB, style.levelC, style.levelD};
  const std::vector<MarascuiloLimit> limits = MarascuiloLimits(proportions, levels);
  if (limits.empty()) return;

  for (std::size_t i = 0; i < columns.size(); ++i) {
    for (std::size_t j = 0; j < columns.size(); ++j) {
      // Runs over both orders of each pair. A column against itself has a difference of 0, which
      // never exceeds the critical value.
      const int level = MarascuiloLevel(marking, limits, proportions[i], proportions[j], markers);
      if (level == 0) continue;
      markers.testsDone = true;
      AppendLetter(marking, markers, columns[i], columns[j], level);
    }
  }
}

void MarkMeanAgainstRest(const MarkerSetup& marking, const ColStatsRec& column,
                         std::size_t position, RowMarkers& markers) {
  // restT and restP come from PR_MeanTests, which has to run first. A t of exactly 0 has no
  // direction and is passed over.
  if (!IsNumber(column.restP) || !IsNumber(column.restT) || column.restT == 0) return;
  markers.testsDone = true;
  const int level = PR_ConfidencePercent(column.restP);
  if (level >= kTracedFromLevel) {
    Trace(marking, markers,
          {{"Mean t test against total, t value", column.restT},
           {"Mean t test against total, probability", column.restP}});
  }
  // The sign of t carries the direction: below 0 the column's mean lies under that of the rest.
  AppendSymbol(marking, markers, position, level, column.restT < 0);
}

void MarkMeanPair(const MarkerSetup& marking, const ColumnMeans& means, const BannerColumn& own,
                  const BannerColumn& other, Rival rival, RowMarkers& markers) {
  const double ownMean = means.columns[own.position].mean;
  const double otherMean = means.columns[other.position].mean;
  if (!IsNumber(ownMean) || !IsNumber(otherMean)) return;
  markers.testsDone = true;
  if (otherMean >= ownMean) return;

  // The other column is passed first because t is the second mean minus the first, which makes it
  // positive for the higher `own`.
  const TestResult result = PR_MeanTTestPair(marking.setup, means, other.position, own.position);
  const int level = PR_ConfidencePercent(result.p);
  if (level >= kTracedFromLevel) {
    Trace(marking, markers,
          {{"Mean t test against column, t value", result.statistic},
           {rival == Rival::Named ? "Mean t test against column, probability"
                                  : "Mean t test against column, probabilty",
            result.p}});
  }
  AppendLetter(marking, markers, own, other, level);
}

// entryAt(position) gives a column's entry, if it takes part; differ(higher, lower) tests two.
template <typename EntryAt, typename Differ>
void MarkWithGroupingLetters(const MarkerSetup& marking, RowMarkers& markers, EntryAt entryAt,
                             Differ differ) {
  const int sgp = Option(marking, Opt::SGP);
  for (const HeaderGroup& group : marking.banner.groups) {
    std::vector<GroupingEntry> entries;
    for (const BannerColumn& column : group.columns) {
      const std::optional<GroupingEntry> entry = entryAt(column.position);
      // Small bases are flagged by entryAt and dropped only here, under one value of SGP.
      // Otherwise they stay and take letters by their place in the order.
      if (entry && !(entry->smallBase && sgp == kSmallBasesLeftOut)) entries.push_back(*entry);
    }
    AssignGroupingLetters(entries, sgp == kSmallBasesLowerCase, differ);
    // Sorting has changed the order of the entries, so each finds its cell by its own position and
    // not by its index.
    for (const GroupingEntry& entry : entries) {
      Append(marking, markers, entry.position, entry.letters);
    }
  }
}

}  // namespace

RowMarkers PR_PropMarkers(const MarkerSetup& marking, const ProportionRow& row) {
  RowMarkers markers;
  if (MarksAgainstRest(marking)) {
    // Each column is tested against the last total before it in the banner, so a banner with
    // several totals has to list each one ahead of its columns.
    std::size_t total = kTotalPosition;
    for (const BannerColumn& column : marking.banner.columns) {
      if (column.isTotal) {
        total = column.position;
      } else {
        MarkProportionAgainstRest(marking, row, total, column.position, markers);
      }
    }
  }
  // Letters are added after the symbols above, which fixes their order within a cell.
  if (!MarksBetweenColumns(marking)) return markers;

  // Marascuilo's rule needs all the columns of a group at once to set its limits, so it cannot go
  // through the pairwise walk.
  if (RuleOf(marking) == ProportionRule::Marascuilo) {
    for (const HeaderGroup& group : marking.banner.groups) {
      MarkByMarascuilo(marking, row, group, markers);
    }
  } else {
    ForEachLetterPair(marking.banner, [&](const auto& own, const auto& other, Rival) {
      MarkProportionPair(marking, row, own, other, markers);
    });
  }
  return markers;
}

RowMarkers PR_MeanMarkers(const MarkerSetup& marking, const ColumnMeans& means) {
  RowMarkers markers;
  if (MarksAgainstRest(marking)) {
    for (const BannerColumn& column : marking.banner.columns) {
      MarkMeanAgainstRest(marking, means.columns[column.position], column.position, markers);
    }
  }
  if (MarksBetweenColumns(marking)) {
    ForEachLetterPair(marking.banner, [&](const auto& own, const auto& other, Rival rival) {
      MarkMeanPair(marking, means, own, other, rival, markers);
    });
  }
  return markers;
}

RowMarkers PR_PropGroupLetters(const MarkerSetup& marking, const ProportionRow& row) {
  RowMarkers markers;
  const auto entryAt = [&](std::size_t position) -> std::optional<GroupingEntry> {
    const std::optional<Proportion> proportion = ProportionAt(marking, row, position);
    if (!proportion || proportion->base <= 0) return std::nullopt;
    return GroupingEntry{position, proportion->Share(), proportion->n < Option(marking, Opt::MCT)};
  };
  const auto differ = [&](std::size_t higher, std::size_t lower) {
    // Both positions belong to entries that entryAt accepted, so the optionals hold a value. No
    // overlap is given, so the columns are tested as separate samples.
    return TestProportions(marking, markers, *ProportionAt(marking, row, higher),
                           *ProportionAt(marking, row, lower)) > marking.style.levelA;
  };
  MarkWithGroupingLetters(marking, markers, entryAt, differ);
  return markers;
}

RowMarkers PR_MeanGroupLetters(const MarkerSetup& marking, const ColumnMeans& means,
                               const ProportionRow& row) {
  RowMarkers markers;
  const auto entryAt = [&](std::size_t position) -> std::optional<GroupingEntry> {
    const ColStatsRec& column = means.columns[position];
    // The row only decides who takes part; the order and the test rest on the means.
    if (!IsNumber(column.mean) || !IsNumber(row.values[position]) ||
        !(row.bases[position].base > 0)) {
      return std::nullopt;
    }
    return GroupingEntry{position, column.mean, column.count < Option(marking, Opt::MCM)};
  };
  const auto differ = [&](std::size_t higher, std::size_t lower) {
    const double p = PR_MeanTTestPair(marking.setup, means, higher, lower).p;
    // Tenths matter here: a confidence of 95.63 becomes 95.6 and exceeds a level A of 95, where a
    // whole percentage would stop at 95.
    return PR_ConfidenceTenths(p) > marking.style.levelA;
  };
  MarkWithGroupingLetters(marking, markers, entryAt, differ);
  return markers;
}

}  // namespace zq::print
