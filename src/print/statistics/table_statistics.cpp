/*
 * Works out a table's column statistics and significance markers and keeps them in the part's
 * stats. The column sums are either read from a table that was counted as sums or added up row by
 * row; moments and tests of means follow, then the tests that need the whole distribution. Marking
 * a row of proportions is a separate entry that goes through the same setup, banner and marker
 * storage. Both paths share the run's marker pool, but each has its own trace count. Working out
 * the column statistics clears the part's stats, so it has to come before any row is marked.
 */
#include "print/statistics/table_statistics.h"

#include <algorithm>
#include <span>

#include "framework/messages/log.h"
#include "framework/messages/reports.h"
#include "print/model/cells.h"
#include "print/statistics/descriptive.h"
#include "print/statistics/frequency_tests.h"
#include "print/statistics/marker_schemes.h"
#include "print/statistics/mean_tests.h"
#include "print/work_area.h"

namespace zq::print {
namespace {

// With 97 traces already logged, the next call may ask for 3 more; without run.info it asks for
// none.
constexpr int kMaxTraces = 100;  // For each of proportions and means, in a run.

// The rows of a statistics table.
constexpr int kValidCountRow = 2;
constexpr int kSumRow = 3;
constexpr int kSumOfSquaresRow = 4;

StatisticsSetup SetupOf(const TablePart& part) {
  return {.opt = part.opt,
          .sfx = part.sfx,
          .weighted = part.IsWeighted(),
          .effectiveBases = part.HasSquaredWeights() && part.opt.IsOn(Opt::ESS),
          .overlapColumns = part.entry.sigColumns};
}

Banner BannerOf(const PrintUnit& unit, const TablePart& part) {
  Banner banner{.hasLetters = unit.letterCase != LetterCase::NoLetters,
                .lowerCaseLetters = unit.letterCase == LetterCase::AllLower};
  for (const ColLabelEntry& column : unit.cols) {
    // Positions beyond the table's columns are left out, because the tests use a banner position
    // as an index into rows and records. Hidden columns stay in, flagged as such.
    if (column.kind != ColumnKind::Label || column.column < kTotalColumn ||
        column.Position() > part.entry.columns) {
      continue;
    }
    banner.columns.push_back({static_cast<std::size_t>(column.Position()), column.isTotal,
                              column.groupStart, !column.IsPrinted(), column.letter,
                              column.testLetters});
  }
  // The groups hold copies of the columns, so the list has to be complete before they are formed.
  banner.groups = FindHeaderGroups(banner.columns);
  return banner;
}

ProportionRow ProportionRowOf(const TablePart& part, const RowValues& row, const RowValues& bases) {
  ProportionRow result{.values = row.weighted};
  // The base row is longer than a body row when overlaps were counted: its first rowCells()
  // positions are the column bases and the rest are overlaps of column pairs. With 4 row cells and
  // 7 base positions, that makes 4 bases and 3 overlaps.
  for (int position = 0; position < std::ssize(bases.weighted); ++position) {
    (position < part.rowCells() ? result.bases : result.overlaps)
        .push_back(
            {bases.weighted[position], bases.unweighted[position], bases.squaredWeights[position]});
  }
  return result;
}

MarkerSetup MarkerSetupOf(const COMPRI& pr, const TablePart& part, const StatisticsSetup& setup,
                          const Banner& banner, int traceCount) {
  // The trace count must not pass kMaxTraces: a negative remainder would turn into a huge size_t.
  return {setup, banner, MarkerStyleOf(pr, part), pr.run.markerSepSet,
          static_cast<std::size_t>(pr.run.info ? kMaxTraces - traceCount : 0)};
}

// When the pool cannot take the text, the cell goes without a marker. The flag lives in the pool,
// so the error and its warning come once and not for every further cell.
int PooledMarker(COMPRI& pr, const TablePart& part, const std::u16string& text) {
  const std::optional<int> code = PR_MarkerPool(pr.markerPool, text);
  if (!code && !pr.markerPool.overflowReported) {
    pr.markerPool.overflowReported = true;
    ZQErrorA(pr.run, ScriptError::TooManyMarkers, part.logText);
    CountWarning(pr);
  }
  return code.value_or(kNoMarker);
}

// Logs what the tests had to say, and puts their texts into the pool.
CellMarkerList StoreMarkers(COMPRI& pr, TablePart& part, const RowMarkers& markers,
                            int& traceCount) {
  // Flags are added and not assigned, since the rows of a part are marked one call at a time.
  part.stats.testsDone |= markers.testsDone;
  for (const std::vector<TracedFigure>& trace : markers.traces) {
    for (const auto& [label, value] : trace) LogDouble(pr.run, LogLevel::Info, label, value);
    ++traceCount;
  }
  for (int i = 0; i < markers.dropped; ++i) {
    ZQLog(pr.run, LogLevel::Milestone, "Too many markers for one cell");
  }
  // Positions for which the tests returned no text keep the list's default entry.
  CellMarkerList codes(part.rowCells());
  for (const auto& [position, text] : markers.texts) codes[position] = PooledMarker(pr, part, text);
  return codes;
}

// The rows that statistics are taken over, in the order of the scale and not that of their ranks.
std::vector<const RowLabelEntry*> CountedRows(const TablePart& part) {
  // The pointers lead into part.rows, which must not be changed while they are in use.
  std::vector<const RowLabelEntry*> rows;
  for (const RowLabelEntry& row : part.rows) {
    if (row.IsData() && (!part.hasScores || IsNumber(row.value))) rows.push_back(&row);
  }
  // In a value table with scores, rows 1, 2 and 3 with the values 3, 1 and 2 are taken in the
  // order 2, 3, 1. Elsewhere the row number decides. The distribution tests depend on this order.
  const bool byValue = part.IsValueTable() && part.hasScores;
  std::ranges::sort(rows, [byValue](const RowLabelEntry* a, const RowLabelEntry* b) {
    return byValue ? a->value < b->value : a->row < b->row;
  });
  return rows;
}

// A missing weight skips the column, while a missing score still lets the row count towards the
// base. Score 3 with weight 2 adds 2 to base, 6 to sumX and 18 to sumX2. The span covers the
// overlap records too, so the row must be at least as long.
void AddRow(const RowValues& values, double score, std::span<ColStatsRec> columns) {
  for (std::size_t position = 0; position < columns.size(); ++position) {
    const double weight = values.weighted[position];
    if (!IsNumber(weight)) continue;
    ColStatsRec& column = columns[position];
    column.base += weight;
    column.count += NumberOrZero(values.unweighted[position]);
    column.sumW2 += NumberOrZero(values.squaredWeights[position]);
    if (!IsNumber(score)) continue;
    column.sumX += score * weight;
    column.sumX2 += score * score * weight;
  }
}

// This needs the finished sums of all rows, and must run before the means are analysed, as they
// work from count. A column without squared weights keeps its unweighted count.
void UseEffectiveBases(std::span<ColStatsRec> columns) {
  for (ColStatsRec& column : columns) {
    if (column.sumW2 > 0) column.count = EffectiveBase(column.base, column.sumW2);
  }
}

// Adds the counted rows into the part's records, and returns them.
Distribution PR_ColumnSums(TablePart& part) {
  // The sums are added onto what the records hold, so they must be fresh when this is called.
  Distribution distribution;
  for (const RowLabelEntry* row : CountedRows(part)) {
    RowValues values = PR_FetchRow(part, row->row);
    AddRow(values, row->value, part.stats.colStats);
    // The weighted values are moved away here, so the row has to be added to the records first.
    distribution.push_back({row->low, row->value, row->high, std::move(values.weighted)});
  }
  return distribution;
}

// A statistics table was counted as its sums.
void ReadCountedSums(const StatisticsSetup& setup, TablePart& part) {
  const RowValues counts = PR_FetchRow(part, kValidCountRow);
  const RowValues sums = PR_FetchRow(part, kSumRow);
  const RowValues squares = PR_FetchRow(part, kSumOfSquaresRow);
  for (std::size_t position = 0; position < part.stats.colStats.size(); ++position) {
    ColStatsRec& column = part.stats.colStats[position];
    column.base = counts.weighted[position];
    // Effective counts are read directly from the row, which is why this path does without
    // UseEffectiveBases. Missing counts become 0, whereas base and the two sums may stay
    // undefined.
    column.count =
        NumberOrZero((setup.effectiveBases ? counts.effective : counts.unweighted)[position]);
    column.sumW2 = NumberOrZero(counts.squaredWeights[position]);
    column.sumX = sums.weighted[position];
    column.sumX2 = squares.weighted[position];
  }
}

int TTestRowCount(const PrintUnit& unit, const TablePart& part, const Banner& banner) {
  constexpr int kWholeMatrix = 1;  // The values of TTT.
  constexpr int kMatrixOfEachGroup = 2;
  const int ttt = part.opt.Number(Opt::TTT);
  // TTT 1, or an SHG that does not mark with letters, takes all printed data columns. Otherwise
  // TTT 2 takes the widest header group: groups of 3 and 5 columns give 5. Groups of a single
  // column give 0, as they have no pair to compare.
  if (ttt == kWholeMatrix || !MarksWithLetters(part.opt.Number(Opt::SHG))) {
    return static_cast<int>(std::ranges::count_if(unit.cols, [](const ColLabelEntry& column) {
      return column.IsData() && column.IsPrinted();
    }));
  }
  std::size_t widest = 0;
  for (const HeaderGroup& group : banner.groups) widest = std::max(widest, group.columns.size());
  return ttt == kMatrixOfEachGroup && widest > 1 ? static_cast<int>(widest) : 0;
}

std::span<ColStatsRec> ColumnRecords(TablePart& part) {
  return std::span(part.stats.colStats).first(part.rowCells());
}

// `lastRow` is the last row that went into the sums.
void AnalyseMeans(COMPRI& pr, TablePart& part, const StatisticsSetup& setup, const Banner& banner,
                  int lastRow) {
  // Both spans look into part.stats.colStats, the column records first and the overlap records
  // after them. Resizing that vector before the end of this function would leave them dangling.
  const std::span<ColStatsRec> columns = ColumnRecords(part);
  const ColumnMeans means{columns, std::span(part.stats.colStats).subspan(columns.size())};
  for (ColStatsRec& column : columns) PR_ColumnMoments(setup, column);
  part.stats.momentsDone = true;
  if (part.opt.Number(Opt::TTT) > 0) {
    part.stats.tMatrix = PR_MeanTTestMatrix(setup, means);
    part.stats.tTestColumns = TTestRowCount(pr.unit, part, banner);
  }
  PR_MeanTests(setup, banner, columns);

  // From Dialect::Poldex on, the markers are worked out even when TTV is off.
  if (!part.opt.IsOn(Opt::TTV) && pr.run.dialect < Dialect::Poldex) return;
  const MarkerSetup marking = MarkerSetupOf(pr, part, setup, banner, pr.meanTraceCount);
  const RowMarkers markers =
      part.opt.Number(Opt::SGP) < 1
          ? PR_MeanMarkers(marking, means)
          : PR_MeanGroupLetters(marking, means,
                                ProportionRowOf(part, PR_FetchRow(part, lastRow),
                                                PR_FetchRow(pr.unit.First(), kBaseRow)));
  const CellMarkerList codes = StoreMarkers(pr, part, markers, pr.meanTraceCount);
  for (std::size_t i = 0; i < columns.size(); ++i) columns[i].markerRef = codes[i];
}

void AnalyseDistributions(TablePart& part, const Banner& banner, const Distribution& rows) {
  const std::span<ColStatsRec> columns = ColumnRecords(part);
  if (part.opt.IsOn(Opt::CHI)) PR_ChiSquare(part.opt, banner, rows, columns);
  // A negative SHG asks for a matrix of column pairs; any other value compares each column with
  // the rest.
  if (part.opt.IsOn(Opt::KST) && part.opt.Number(Opt::SHG) < 0) {
    part.stats.ksMatrix = PR_KSTestPairs(banner, rows, columns);
  } else if (part.opt.IsOn(Opt::KST)) {
    PR_KSTestVsRest(banner, rows, columns);
  }
  if (part.opt.IsOn(Opt::MWW)) PR_MannWhitney(banner, rows, columns);
  if (!part.hasScores) return;
  for (std::size_t position = 0; position < columns.size(); ++position) {
    DescribeDistribution(part.opt, rows, position, columns[position]);
  }
}

}  // namespace

void PR_ColumnStats(COMPRI& pr, TablePart& part) {
  part.stats = {};
  part.stats.colStats.resize(part.rowLength());
  const StatisticsSetup setup = SetupOf(part);
  const Banner banner = BannerOf(pr.unit, part);
  if (part.IsStatisticsTable()) {
    ReadCountedSums(setup, part);
    AnalyseMeans(pr, part, setup, banner, kSumOfSquaresRow);
    // A statistics table has no distribution of its own, so the steps below do not apply.
    return;
  }
  if (!part.hasScores && part.testFeatures == 0) return;

  const Distribution rows = PR_ColumnSums(part);
  if (setup.effectiveBases) UseEffectiveBases(part.stats.colStats);
  // The rows hold one entry for each counted row, so this check also guarantees that back() below
  // has an element. In a value table that is the row with the highest score, not the highest row
  // number.
  if (part.hasScores && part.statsFeatures > 0 && !rows.empty()) {
    AnalyseMeans(pr, part, setup, banner, CountedRows(part).back()->row);
  }
  if (part.testFeatures > 0) AnalyseDistributions(part, banner, rows);
}

CellMarkerList PR_ColumnStatsMarkRow(COMPRI& pr, TablePart& part, const RowValues& row,
                                     const RowValues& bases) {
  // SHG, SGP and the levels come from the part's options, while the caller supplies the row and
  // its bases.
  const StatisticsSetup setup = SetupOf(part);
  const Banner banner = BannerOf(pr.unit, part);
  const MarkerSetup marking = MarkerSetupOf(pr, part, setup, banner, pr.sigTraceCount);
  const ProportionRow proportions = ProportionRowOf(part, row, bases);
  const RowMarkers markers = part.opt.Number(Opt::SGP) < 1
                                 ? PR_PropMarkers(marking, proportions)
                                 : PR_PropGroupLetters(marking, proportions);
  return StoreMarkers(pr, part, markers, pr.sigTraceCount);
}

MarkerStyle MarkerStyleOf(const COMPRI& pr, const TablePart& part) {
  return {.levelA = part.opt.Number(Opt::SLA),
          .levelB = part.opt.Number(Opt::SLB),
          .levelC = part.opt.Number(Opt::SLC),
          .levelD = part.opt.Number(Opt::SLD),
          .symbolA = OptionChar(pr, part, Opt::SMA),
          .symbolB = OptionChar(pr, part, Opt::SMB),
          .checkLimit = OptionChar(pr, part, Opt::CLM)};
}

// Just SLA and SLB decide, and either will do: SLA 0 with SLB 5 passes, but SLC 5 alone does not.
// Both ends of 1 to 100 are allowed.
bool HasMarkerLevel(const TablePart& part) {
  const auto isLevel = [&part](Opt option) {
    return part.opt.Number(option) >= 1 && part.opt.Number(option) <= 100;
  };
  return isLevel(Opt::SLA) || isLevel(Opt::SLB);
}

bool CanMarkRows(const TablePart& part) { return part.opt.IsOn(Opt::SIG) && HasMarkerLevel(part); }

bool CanMarkMeans(const PrintUnit& unit, const TablePart& part) {
  if (part.opt.Number(Opt::TTV) < 1 || !HasMarkerLevel(part)) return false;
  const int shg = part.opt.Number(Opt::SHG);
  // Group letters under SGP need nothing more. Otherwise SHG decides: 2 needs column letters, 0
  // and 10 need PTC, and 12 is content with either. A negative SHG satisfies neither, so it marks
  // no means unless SGP is on.
  return part.opt.Number(Opt::SGP) >= 1 ||
         (MarksWithLetters(shg) && unit.letterCase != LetterCase::NoLetters) ||
         (TestsAgainstRest(shg) && part.opt.IsOn(Opt::PTC));
}

}  // namespace zq::print
