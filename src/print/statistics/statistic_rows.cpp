/*
 * Builds the rows of statistics from the column records that were worked out earlier, one row for
 * each option that is on. Small tables tie an option to its text, its record field and its
 * decimals, and the quantiles and the mode, which have no such text, are added by hand between
 * them. Rows point into the text elements instead of copying them, so those texts must outlive the
 * rows. Labels are composed later, from the finished row.
 */
#include "print/statistics/statistic_rows.h"

#include "print/statistics/descriptive.h"
#include "print/text/labels.h"
#include "print/text/text_store.h"

namespace zq::print {
namespace {

struct StatisticInfo {
  Opt option;
  SpecialText text;
  double ColStatsRec::*field;
  Opt decimals;
};

// The rows come out in the order of this table.
constexpr StatisticInfo kMoments[] = {
    {Opt::BST, SpecialText::BST, &ColStatsRec::base, Opt::DPT},
    {Opt::SUM, SpecialText::SUM, &ColStatsRec::sumX, Opt::DPT},
    {Opt::SSQ, SpecialText::SSQ, &ColStatsRec::sumX2, Opt::DPT},
    {Opt::AVG, SpecialText::AVG, &ColStatsRec::mean, Opt::DPA},
    {Opt::SDV, SpecialText::SDV, &ColStatsRec::sd, Opt::DPS},
    {Opt::SER, SpecialText::SER, &ColStatsRec::se, Opt::DPS},
    {Opt::EVR, SpecialText::EVR, &ColStatsRec::errVar, Opt::DPS},
    {Opt::MSE, SpecialText::MSE, &ColStatsRec::meanOverSe, Opt::DPS},
};
constexpr StatisticInfo kMedian{Opt::MED, SpecialText::MED, &ColStatsRec::median, Opt::DPS};
constexpr StatisticInfo kLowest{Opt::ILL, SpecialText::ILL, &ColStatsRec::lowest, Opt::DPS};
constexpr StatisticInfo kHighest{Opt::ILH, SpecialText::ILH, &ColStatsRec::highest, Opt::DPS};

// A figure that overflowed is no more use than one that was never worked out.
template <typename Read>
std::vector<double> ReadColumns(const TablePart& part, Read read) {
  // Positions without a usable figure stay undefined, and so does the whole row when the part has
  // no records yet. The records can outnumber rowCells(); the surplus is not read.
  std::vector<double> values(part.rowCells(), kUndefinedReal);
  if (part.stats.colStats.empty()) return values;
  for (std::size_t position = 0; position < values.size(); ++position) {
    const double value = read(part.stats.colStats[position]);
    if (IsNumber(value)) values[position] = value;
  }
  return values;
}

// The label is the first element that is no heading, or else the last.
void TakeLabel(const TextItem& text, StatisticRow& row) {
  if (text.elements.empty()) return;
  std::size_t index = 0;
  // Two headings followed by a label give index 2, with both headings in front of it. When all
  // elements are headings, the bound on index + 1 stops at the last one, which then serves as the
  // label.
  while (index + 1 < text.elements.size() && text.elements[index].level >= TextLevel::Header) {
    ++index;
  }
  row.headings = std::span(text.elements).first(index);
  row.label = &text.elements[index];
}

void AddIfOn(COMPRI& pr, const TablePart& part, const StatisticInfo& info,
             std::vector<StatisticRow>& rows) {
  if (!part.opt.IsOn(info.option)) return;
  rows.push_back({info.option, PR_StatColumn(part, info.field), part.opt.Number(info.decimals)});
  TakeLabel(SpecialItem(pr, part, info.text), rows.back());
}

// The mean has markers, and the script can give it a label of its own.
void CompleteMeanRow(COMPRI& pr, const TablePart& part, const RowLabelEntry& entry,
                     StatisticRow& row) {
  // This takes a marker from every record, so the list can be longer than the row's values; both
  // start at position 0.
  for (const ColStatsRec& column : part.stats.colStats) row.markers.push_back(column.markerRef);
  if (entry.kind == RowKind::PlacedStats && entry.label != nullptr) {
    row.headings = {};
    row.label = entry.label;
  } else if (part.IsStatisticsTable()) {
    TakeLabel(TableText(pr, part, part.entry.textV), row);
  }
}

}  // namespace

std::vector<double> PR_StatColumn(const TablePart& part, double ColStatsRec::*statistic) {
  return ReadColumns(part, [statistic](const ColStatsRec& column) { return column.*statistic; });
}

std::vector<StatisticRow> MomentRows(COMPRI& pr, const TablePart& part,
                                     const RowLabelEntry& entry) {
  std::vector<StatisticRow> rows;
  if (!part.IsStatisticsTable() && !part.hasScores) return rows;
  for (const StatisticInfo& info : kMoments) AddIfOn(pr, part, info, rows);
  for (StatisticRow& row : rows) {
    if (row.option == Opt::AVG) CompleteMeanRow(pr, part, entry, row);
  }
  return rows;
}

std::vector<StatisticRow> DistributionRows(COMPRI& pr, const TablePart& part) {
  std::vector<StatisticRow> rows;
  // A statistics table holds counts and sums, not the distribution that a median or quantile
  // needs.
  if (part.IsStatisticsTable() || !part.hasScores) return rows;
  const int decimals = part.opt.Number(Opt::DPS);
  AddIfOn(pr, part, kMedian, rows);
  AddIfOn(pr, part, kLowest, rows);
  // Cutting into 4 parts takes 3 quantiles, j = 1 to 3; with 1 part or fewer the loop adds no row.
  for (int j = 1; j < QuantileParts(part.opt); ++j) {
    const auto read = [j](const ColStatsRec& column) { return column.Quantile(j); };
    rows.push_back({.option = Opt::ILE,
                    .values = ReadColumns(part, read),
                    .decimals = decimals,
                    .quantile = j});
  }
  AddIfOn(pr, part, kHighest, rows);
  if (part.opt.IsOn(Opt::MOD)) {
    rows.push_back({Opt::MOD, PR_StatColumn(part, &ColStatsRec::mode), decimals});
  }
  return rows;
}

Composition StatisticLabel(COMPRI& pr, const TablePart& part, const StatisticRow& row,
                           const TextStyle& style) {
  // Quantile and mode rows carry a null label, so both must be dealt with before the label is read
  // as a text element.
  if (row.option == Opt::ILE) return QuantileLabel(QuantileParts(part.opt), row.quantile);
  if (row.option == Opt::MOD) return PlainText(kModeLabel);
  return PR_ReadTextItem(pr, part, {row.label}, style);
}

}  // namespace zq::print
