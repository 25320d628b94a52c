/*
 * Builds the list of columns that a print unit shows, from the label texts and options of its
 * first part. PR_BuildColLabels runs the steps: collect the entries, judge them by their contents,
 * rank them, mark groups, drop empty headings and settle the test letters. The steps share
 * `unit.cols`, where headings, labelled columns and statistics stand in the order shown, and the
 * indexes `dataFirst` and `dataEnd`, which set the data columns apart from the totals on either
 * side. Each step relies on what the earlier ones have written.
 */
#include "print/layout/column_layout.h"

#include <algorithm>
#include <utility>

#include "framework/reversed.h"
#include "platform/code_page.h"
#include "print/figures/cell_rules.h"
#include "print/layout/ranking.h"
#include "print/layout/test_letters.h"
#include "print/statistics/row_statistics.h"
#include "print/statistics/statistics_input.h"
#include "print/text/composer.h"
#include "print/text/text_store.h"

namespace zq::print {
namespace {

std::span<ColLabelEntry> DataEntries(PrintUnit& unit) {
  return std::span(unit.cols).subspan(unit.dataFirst, unit.dataEnd - unit.dataFirst);
}

void HideColumn(ColLabelEntry& column) {
  // Needs `isTotal` and `score` to be final, so label controls must have been applied before. A
  // total or a scored column is only hidden, where others are dropped; neither keeps any width.
  column.hide = column.isTotal || column.score != kUndefinedReal ? Hide::Hidden : Hide::Dropped;
  column.width = 0;
}

// A column without a label.
ColLabelEntry PlainColumn(const COMPRI& pr, const TablePart& part, int number) {
  return {.column = number,
          .isTotal = number == kTotalColumn,
          .suppressZero = part.opt.IsOn(Opt::BCS),
          .width = part.opt.Number(Opt::CLW),
          .cazChar = OptionChar(pr, part, Opt::CAZ),
          .cnzChar = OptionChar(pr, part, Opt::CNZ),
          .cuvChar = OptionChar(pr, part, Opt::CUV)};
}

void ApplyControls(const LabelControls& controls, ColLabelEntry& column) {
  // Flags that PlainColumn may have set are added to, so a label without the control does not undo
  // the table's option. The plain assignments below let the label decide alone.
  column.isTotal |= controls.Has(LabelControl::RebaseTable);
  column.exclude = controls.Has(LabelControl::Exclude);
  column.wholeNumbersOnly = controls.Has(LabelControl::WholeNumbersOnly);
  column.percentagesOnly = controls.Has(LabelControl::PercentagesOnly);
  column.percentAsFigures = controls.Has(LabelControl::PercentAsFigures);
  column.suppressZero |= controls.Has(LabelControl::SuppressZero);
  column.decimalsFig = DecimalsOf(controls);
  column.score = controls.valueScore;
  column.rankGroup = controls.rankGroup;
}

void ApplyOverride(const COMPRI& pr, OptionPair pair, ColLabelEntry& column) {
  const int value = BoundOption(pair.option, pair.value);
  // The three characters are taken from the value as given; the settings below use the value after
  // BoundOption.
  if (pair.option == Opt::CAZ) column.cazChar = OptionChar(pr, pair.value);
  if (pair.option == Opt::CNZ) column.cnzChar = OptionChar(pr, pair.value);
  if (pair.option == Opt::CUV) column.cuvChar = OptionChar(pr, pair.value);
  if (pair.option == Opt::CLW) column.width = value;
  if (pair.option == Opt::DPT) column.decimalsFig = value;
  if (pair.option == Opt::DPR) column.decimalsPct = value;
  if (pair.option == Opt::MRC) column.marginRight = value;
  if (pair.option == Opt::PCT) column.pctSignsFig = value != 0;
  for (const PercentKind kind : kPercentKinds) {
    // A zero switches the kind off for this column, and a later pair can switch it on again, since
    // the pairs are applied in turn.
    if (pair.option == OptionOf(kind)) column.percentOff[static_cast<int>(kind)] = value == 0;
  }
}

std::optional<RowStatistic> StatisticAskedFor(const LabelControls& controls) {
  std::optional<RowStatistic> statistic;
  for (const auto [option, value] : controls.formatResponse) {
    // A zero asks for nothing and does not cancel an earlier request. Of several requests the last
    // in the list wins: AVG and then SDV gives the deviation.
    if (value == 0) continue;
    if (option == Opt::AVG) statistic = RowStatistic::Mean;
    if (option == Opt::SDV) statistic = RowStatistic::Deviation;
    if (option == Opt::SER) statistic = RowStatistic::StandardError;
    if (option == Opt::EVR) statistic = RowStatistic::ErrorVariance;
    if (option == Opt::MSE) statistic = RowStatistic::MeanOverError;
  }
  return statistic;
}

void TakeLetter(COMPRI& pr, const TablePart& part, ColLabelEntry& column) {
  // A last line without a bracket cannot hold letters, which saves composing the text. The label
  // must have at least one line.
  if (column.label->lines.back().find('(') == std::string::npos) return;
  std::u16string lastLine =
      PR_ReadTextItem(pr, part, {column.label}, {.target = TextTarget::Data}).lines.back().text;
  // Second columns are removed first, as they would otherwise stand among the letters.
  std::erase(lastLine, kSecondColumn);
  ReadTestLetters(lastLine, pr.run.markerSep, column);
  if (column.letter.empty()) return;
  // A character counts as upper case if lowering it changes it, so digits and signs do not.
  const bool upper =
      std::ranges::any_of(column.letter, [](char16_t c) { return WideToLower(c) != c; });
  // The maximum is kept over all columns: one upper-case letter is enough to make the whole unit
  // SomeUpper, and later lower-case ones do not take it back.
  pr.unit.letterCase =
      std::max(pr.unit.letterCase, upper ? LetterCase::SomeUpper : LetterCase::AllLower);
}

// Adds the entry for one element, which stands for column `number` if it labels a column of cells.
void PR_AddColLabel(COMPRI& pr, const TablePart& part, const TextElement& element, int number) {
  const LabelControls& controls = element.controls;
  if (controls.Has(LabelControl::HeaderStats)) return;
  // Anything above the label level is a heading, which has no cells and so no number, width or
  // letter.
  if (LevelOf(element) > kLabelLevel) {
    pr.unit.cols.push_back({.kind = ColumnKind::Heading,
                            .label = &element,
                            .level = LevelOf(element),
                            .hide = controls.Has(LabelControl::Hide) ? Hide::Dropped : Hide::Shown,
                            .rankGroup = controls.rankGroup});
    return;
  }

  const std::optional<RowStatistic> statistic = StatisticAskedFor(controls);
  // The last data column has the number `columns` + 1. Labels beyond it, and texts that stand for
  // no cells, add nothing unless they ask for a statistic.
  if (!statistic && (!element.IsCounted() || number > part.entry.columns + 1)) return;
  ColLabelEntry column = PlainColumn(pr, part, statistic ? 0 : number);
  column.label = &element;
  ApplyControls(controls, column);
  // Overrides come after the table's options and the label's controls, so they win over both.
  for (const OptionPair pair : controls.formatResponse) ApplyOverride(pr, pair, column);
  // The indent is added before hiding, which must leave the width at zero.
  column.width += IndentOf(controls);
  if (controls.Has(LabelControl::Hide)) HideColumn(column);

  if (statistic) {
    column.kind = ColumnKind::Statistic;
    // Column numbers are one above positions, so the position of the statistic is raised by one.
    column.column = part.StatisticPosition(*statistic) + 1;
    // Replaces what the table's BCS option set: a statistic is suppressed at zero only if its own
    // label says so.
    column.suppressZero = controls.Has(LabelControl::SuppressZero);
  } else {
    TakeLetter(pr, part, column);
  }
  pr.unit.hasColScores |= controls.Has(LabelControl::ValueScore);
  pr.unit.cols.push_back(std::move(column));
}

void AddTotalColumn(COMPRI& pr, const TablePart& part, int number) {
  const SpecialText text = number == kTotalColumn ? SpecialText::PTC : SpecialText::UNC;
  // The text may have several elements, such as a heading above the label; they all get the same
  // number, as there is just one column of cells.
  for (const TextElement& element : SpecialItem(pr, part, text).elements) {
    PR_AddColLabel(pr, part, element, number);
  }
}

void AddDataColumns(COMPRI& pr, const TablePart& part) {
  int number = kFirstDataColumn;
  for (const TextElement& element : TableText(pr, part, part.entry.textH).elements) {
    PR_AddColLabel(pr, part, element, number);
    // The number moves on for each counted element, even if it adds no entry or is hidden, so that
    // later labels stay with their own cells.
    if (element.IsCounted()) ++number;
  }
  // Columns that the text leaves without a label are numbered.
  for (; number <= part.entry.columns + 1; ++number) {
    pr.unit.cols.push_back(PlainColumn(pr, part, number));
  }
}

void PR_CollectColLabels(COMPRI& pr, const TablePart& part) {
  // TTR moves both totals to the right, UCR only the unweighted one. UCS matters only on the left,
  // where it puts the unweighted column after the total.
  const bool totalsRight = part.opt.IsOn(Opt::TTR);
  const bool unweightedRight = totalsRight || part.opt.IsOn(Opt::UCR);
  const bool unweightedLeft = part.unweightedCol && !unweightedRight;
  const bool unweightedSecond = part.opt.IsOn(Opt::UCS);
  const bool total = part.opt.IsOn(Opt::PTC);

  if (unweightedLeft && !unweightedSecond) AddTotalColumn(pr, part, kUnweightedTotalColumn);
  if (total && !totalsRight) AddTotalColumn(pr, part, kTotalColumn);
  if (unweightedLeft && unweightedSecond) AddTotalColumn(pr, part, kUnweightedTotalColumn);
  // Both indexes must be taken directly around the data columns, or totals would be treated as
  // data by grouping and ranking.
  pr.unit.dataFirst = static_cast<int>(pr.unit.cols.size());
  AddDataColumns(pr, part);
  pr.unit.dataEnd = static_cast<int>(pr.unit.cols.size());
  if (total && totalsRight) AddTotalColumn(pr, part, kTotalColumn);
  if (part.unweightedCol && unweightedRight) AddTotalColumn(pr, part, kUnweightedTotalColumn);
}

// Stands in for the base row of a table that does not print it: 1 for a column that holds anything,
// and the sum of its unweighted counts.
RowValues BodyContent(const PrintUnit& unit) {
  const TablePart& part = unit.First();
  RowValues content{.weighted = std::vector<double>(part.rowCells()),
                    .unweighted = std::vector<double>(part.rowCells())};
  // The base row is left out, so that a column with a base but no figures below it counts as
  // blank.
  for (int number = kFirstDataRow; number <= part.entry.rows; ++number) {
    const RowValues row = FetchRowWithStatistics(unit, part, number);
    for (int position = 0; position < part.rowCells(); ++position) {
      // A mark and not a sum, since positive and negative values could cancel out to zero.
      if (!IsMissingOrZero(row.weighted[position])) content.weighted[position] = 1;
      if (row.unweighted[position] > 0) content.unweighted[position] += row.unweighted[position];
    }
  }
  return content;
}

void PR_ColValues(PrintUnit& unit) {
  const TablePart& part = unit.First();
  const RowValues base = FetchRowWithStatistics(unit, part, kBaseRow);
  // When the base row is printed, its own values decide whether a column has content.
  const RowValues content = part.opt.IsOn(Opt::PTR) ? base : BodyContent(unit);
  const int leastBase = part.opt.Number(Opt::MCS);
  for (ColLabelEntry& column : unit.cols) {
    if (!column.IsData()) continue;
    const int position = column.Position();
    // Ranking goes by the base row even where the table does not print it. A missing base leaves
    // the rank value as it was.
    if (IsNumber(base.weighted[position])) column.rankValue = base.weighted[position];
    const bool blank = column.suppressZero && IsMissingOrZero(content.weighted[position]);
    // Under an MCS of 30 a column with 29 is hidden and one with 30 stays. The negated comparison
    // hides a column whose count is NaN as well. Statistics have no base of their own to test.
    const bool small = leastBase != 0 && column.kind == ColumnKind::Label &&
                       !(content.unweighted[position] >= leastBase);
    if (blank || small) HideColumn(column);
  }
}

void PR_GetColLabelsRank(PrintUnit& unit) {
  std::vector<RankItem> items;
  for (int i = 0; i < std::ssize(unit.cols); ++i) {
    // Entries outside the data range are flagged, which tells the ranking apart totals from data
    // columns.
    items.push_back({unit.cols[i].rankGroup, i < unit.dataFirst || i >= unit.dataEnd});
  }
  const bool ascending = unit.First().opt.IsOn(Opt::RNA);
  // The comparison reads `unit.cols` by index, so the order must be complete before Reorder moves
  // anything.
  Reorder(unit.cols, RankOrder(items, [&](int a, int b) {
            return KeyRanksBefore(unit.cols[a].rankValue, unit.cols[b].rankValue, ascending);
          }));
}

// After ranking, so that a group begins where its heading stands.
void MarkGroups(PrintUnit& unit) {
  const int groupLevel = unit.First().opt.Number(Opt::SHG);
  bool startsGroup = true;
  for (ColLabelEntry& column : DataEntries(unit)) {
    const int rank = column.level - kLabelLevel;
    // The first label takes the flag and clears it for those that follow, until a heading sets it
    // again. The first data column starts a group even without a heading.
    if (column.kind == ColumnKind::Label) column.groupStart = std::exchange(startsGroup, false);
    // The lowest heading has rank 1. Rank 2 starts groups when SHG is 2, or 2 plus
    // kShgRestAndGroups.
    if (rank > 0 && (groupLevel == rank || groupLevel == rank + kShgRestAndGroups)) {
      startsGroup = true;
    }
  }
}

void HideEmptyHeadings(PrintUnit& unit) {
  // For each level: a column is shown between here and the next heading of that level or above.
  std::array<bool, kTopHeadingLevel + 1> coversColumn{};
  // Going backwards, the columns under a heading have been seen by the time the heading is
  // reached.
  for (ColLabelEntry& column : Reversed(DataEntries(unit))) {
    if (column.IsPrinted()) coversColumn.fill(true);
    if (column.kind != ColumnKind::Heading) continue;
    if (!coversColumn[column.level]) column.hide = Hide::Dropped;
    // Clears this level and those below it. After a heading of level 2, a higher one further left
    // still knows that it covers a column, but another of level 2 must find its own.
    std::fill_n(coversColumn.begin(), column.level + 1, false);
  }
}

}  // namespace

void PR_BuildColLabels(COMPRI& pr) {
  PrintUnit& unit = pr.unit;
  PR_CollectColLabels(pr, unit.First());
  // Must precede the ranking, which needs the rank values, and the dropping of headings, which
  // needs to know the hidden columns.
  PR_ColValues(unit);
  if (unit.First().opt.IsOn(Opt::RNB)) PR_GetColLabelsRank(unit);
  MarkGroups(unit);
  HideEmptyHeadings(unit);
  // Comes last, when the order and the hiding of the columns are settled.
  PR_ColTestLetters(unit.cols);
}

}  // namespace zq::print
