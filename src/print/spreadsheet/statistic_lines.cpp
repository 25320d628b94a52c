/*
 * Writes the statistics of a part as lines with a value for each printed column. PR_CsvStats takes
 * its rows from MomentRows and AddClosingStatistics from DistributionRows, and both pass them to
 * AddStatistic, which puts the headings before the values. The paired test follows the line of
 * MSE, and chi-square follows the distribution rows. Marks depend on the pending flag of the
 * sheet, which is set again for the means.
 */
#include "print/spreadsheet/statistic_lines.h"

#include <algorithm>

#include "print/data_files.h"
#include "print/spreadsheet/cell_text.h"
#include "print/statistics/statistic_rows.h"
#include "print/statistics/table_statistics.h"

namespace zq::print {
namespace {

constexpr int kProAsConfidence = 2;  // The value of PRO that shows 97.5% in place of 0.025.

// The source holds references to the sheet and the list, so both must outlive it. AddValues uses
// it up before it returns, which is why its default, a temporary list, will do.
CellSource Marks(const Sheet& sheet, const CellMarkerList& markers) {
  return [&sheet, &markers](const ColLabelEntry& column) {
    return PR_CsvMarks(sheet.pr, *sheet.part, 0, MarkerAt(markers, column.Position()));
  };
}

void AddValues(Sheet& sheet, const Composition& label, const FigureLine& line,
               const CellMarkerList& markers = {}) {
  const auto figure = [&](const ColLabelEntry& column) {
    return PR_CsvFigure(sheet.pr, *sheet.part, column, line);
  };
  PR_CsvRow(sheet, u"RS", PR_CsvTextLines(sheet, label, kMaxShortLabelText),
            {.figure = figure, .marks = Marks(sheet, markers)});
}

void AddTestValues(Sheet& sheet, SpecialText label, const FigureLine& line) {
  AddValues(sheet, PR_LoadText(sheet.pr, *sheet.part, label, kDataStyle), line);
}

void AddStatistic(Sheet& sheet, const RowLabelEntry& entry, const StatisticRow& row) {
  const TablePart& part = *sheet.part;
  for (const TextElement& heading : row.headings) {
    PR_CsvTextLine(sheet, heading.level == TextLevel::Header ? u"RH" : u"RI",
                   PR_ReadTextItem(sheet.pr, part, {&heading}, kDataStyle));
  }
  // MSE keeps the decimals of its own row. For other statistics those of the entry come first, if
  // it has them.
  const int decimals =
      row.option == Opt::MSE ? row.decimals : entry.decimals.value_or(row.decimals);
  AddValues(
      sheet, StatisticLabel(sheet.pr, part, row, kDataStyle),
      {.entry = entry, .values = row.values, .decimals = decimals, .time = TimeFormatOf(part.opt)},
      row.markers);
}

// The symbols and probabilities of the test that the mean is not zero.
void AddPairedTest(Sheet& sheet, const RowLabelEntry& entry) {
  const TablePart& part = *sheet.part;
  const std::vector<double> means = PR_StatColumn(part, &ColStatsRec::mean);
  std::vector<double> p = PR_StatColumn(part, &ColStatsRec::meanOverSeP);
  // This comes before both the marks and the printed values, so neither shows such a probability:
  // 0.03 stays, while 0.62 becomes undefined.
  std::ranges::replace_if(
      p, [](double value) { return value >= 0.5; }, kUndefinedReal);

  if (HasMarkerLevel(part)) {
    AddFlagLine(sheet, u"MK", [&](const ColLabelEntry& column) {
      // The sign of the mean chooses the direction, and a mean of zero counts as higher.
      const Direction direction =
          means[column.Position()] < 0 ? Direction::Lower : Direction::Higher;
      const int level = PR_ConfidencePercent(p[column.Position()]);
      return QuotedIfNeeded(sheet.pr,
                            PR_SymbolMarker(MarkerStyleOf(sheet.pr, part), level, direction));
    });
  }
  // The marks above do not depend on PRO, but the line of probabilities is left out when it is
  // below 1.
  if (part.opt.Number(Opt::PRO) < 1) return;
  const bool confidence = part.opt.Number(Opt::PRO) == kProAsConfidence;
  // Overwrites the probabilities, which is possible only because the marks have already been
  // worked out from them.
  if (confidence) std::ranges::transform(p, p.begin(), PR_ConfidenceTenths);
  AddTestValues(sheet, SpecialText::PRO,
                {.entry = entry,
                 .values = p,
                 .decimals = confidence ? 1 : part.opt.Number(Opt::DPS),
                 .percentSign = confidence,
                 .probabilities = true});
}

void AddChiSquare(Sheet& sheet, const RowLabelEntry& entry) {
  const TablePart& part = *sheet.part;
  const int decimals = part.opt.Number(Opt::DPS);
  AddBlankLine(sheet, Opt::LBS);
  AddTestValues(
      sheet, SpecialText::CHI,
      {.entry = entry, .values = PR_StatColumn(part, &ColStatsRec::chi2), .decimals = decimals});
  // DPS sets the decimals of chi-square and its probability, but is not passed on for this line.
  AddTestValues(sheet, SpecialText::DOF,
                {.entry = entry, .values = PR_StatColumn(part, &ColStatsRec::chi2Df)});
  if (part.opt.Number(Opt::PRO) < 1) return;
  AddTestValues(sheet, SpecialText::PRO,
                {.entry = entry,
                 .values = PR_StatColumn(part, &ColStatsRec::chi2P),
                 .decimals = decimals,
                 .probabilities = true});
}

}  // namespace

void PR_CsvStats(Sheet& sheet, const RowLabelEntry& entry) {
  const std::vector<StatisticRow> rows = MomentRows(sheet.pr, *sheet.part, entry);
  if (!rows.empty()) AddBlankLine(sheet, Opt::LBS);
  for (const StatisticRow& row : rows) {
    // The markers of the means belong on their line, whatever lines have come before it.
    if (row.option == Opt::AVG) sheet.marksPending = true;
    AddStatistic(sheet, entry, row);
    // Under the letter M the line of the means has already carried the marks and cleared the flag,
    // so AddMarksLine adds nothing. Otherwise the flag is still set and an MK line follows.
    if (row.option == Opt::AVG && CanMarkMeans(sheet.pr.unit, *sheet.part)) {
      AddMarksLine(sheet, {}, Marks(sheet, row.markers));
    }
    if (row.option == Opt::MSE) AddPairedTest(sheet, entry);
  }
}

void AddClosingStatistics(Sheet& sheet, const RowLabelEntry& entry) {
  if (sheet.part->IsStatisticsTable()) return;
  // The median is set apart from the rest.
  bool groupStart = true;
  for (const StatisticRow& row : DistributionRows(sheet.pr, *sheet.part)) {
    // If LBS asks for blank lines, one comes before the first row and one after the median when
    // another row follows. A median and two quantiles give blank, median, blank, quantile,
    // quantile.
    if (groupStart) AddBlankLine(sheet, Opt::LBS);
    AddStatistic(sheet, entry, row);
    groupStart = row.option == Opt::MED;
  }
  if (sheet.part->opt.IsOn(Opt::CHI)) AddChiSquare(sheet, entry);
}

}  // namespace zq::print
