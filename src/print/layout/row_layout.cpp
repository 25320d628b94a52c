/*
 * Turns the label text or value list of every part into row entries, then sums, hides and ranks
 * them. PR_BuildRowLabels runs the steps part by part in a fixed order: cumulative sums go into
 * the stored cells first, rank keys and blank checks read those cells, and headings are judged
 * once it is known which rows are hidden. Ranking comes last, because the summing, the closing of
 * score ranges and the heading check all depend on the order of the text. The base for minimum
 * percentages is handed on from part to part.
 */
#include "print/layout/row_layout.h"

#include <algorithm>
#include <cmath>

#include "framework/messages/reports.h"
#include "framework/reversed.h"
#include "platform/code_page.h"
#include "print/layout/ranking.h"
#include "print/layout/row_scores.h"
#include "print/model/cells.h"
#include "print/statistics/row_statistics.h"
#include "print/table_data.h"
#include "print/text/text_store.h"

namespace zq::print {
namespace {

constexpr int kFirstValueTableKind = 11;
constexpr int kRankByCounts = 2;      // RNK: value tables too are ranked by their figures.
constexpr double kWholeBase = 10000;  // In the units of MPS.

// An entry without a label.
RowLabelEntry PlainRow(const COMPRI& pr, const TablePart& part, RowKind kind, int number) {
  RowLabelEntry row{.kind = kind, .row = number};
  row.cazChar = row.IsStats() ? u'0' : OptionChar(pr, part, Opt::CAZ);
  row.czpChar = row.IsStats() ? u'0' : OptionChar(pr, part, Opt::CZP);
  row.cuvChar = OptionChar(pr, part, Opt::CUV);
  if (row.IsData()) {
    row.suppressBlank = part.opt.IsOn(Opt::BRS);
    row.minPercent = part.opt.Number(Opt::MPS);
    // The entry stays in the list, so a dropped row still counts in cumulative sums. ApplyControls
    // changes only a Shown row, so a label cannot weaken this to Hidden.
    if (!part.opt.IsOn(Opt::DIS)) row.hide = Hide::Dropped;
  }
  return row;
}

// Lays a label's controls over the defaults from PlainRow. The entry keeps a pointer to the
// element, so the text must outlive the rows. Base rows take only the first group of controls, and
// rows without data stop before the scores and suppression.
void ApplyControls(const TextElement& element, RowLabelEntry& row) {
  const LabelControls& controls = element.controls;
  row.label = &element;
  row.rebase = controls.Has(LabelControl::RebaseTable);
  row.cumulative = controls.Has(LabelControl::PrintCumRow);
  row.exclude = controls.Has(LabelControl::Exclude);
  row.wholeNumbersOnly = controls.Has(LabelControl::WholeNumbersOnly);
  row.percentagesOnly = controls.Has(LabelControl::PercentagesOnly);
  row.decimals = DecimalsOf(controls);
  if (controls.Has(LabelControl::Hide) && row.hide == Hide::Shown) row.hide = Hide::Hidden;
  if (row.row == kBaseRow) return;

  row.rankGroup = controls.rankGroup;
  row.carryOverflow = controls.carryOverflow;
  if (!row.IsData()) return;
  row.low = controls.lowValue;
  row.value = controls.valueScore;
  row.high = controls.highValue;
  row.suppressBlank |= controls.Has(LabelControl::SuppressZero);
  // These come after the table's options and SuppressZero and override both: a BRS of 0 here
  // switches blank suppression off again.
  for (const auto [option, value] : controls.formatResponse) {
    if (option == Opt::BRS) row.suppressBlank = value != 0;
    if (option == Opt::MPS) row.minPercent = value;
  }
  // A cumulative row is shown even if it is blank or small, so this has to follow the overrides
  // above.
  if (row.cumulative) {
    row.suppressBlank = false;
    row.minPercent = 0;
  }
}

void AddRow(const COMPRI& pr, TablePart& part, const TextElement& element, RowKind kind,
            int number) {
  ApplyControls(element, part.rows.emplace_back(PlainRow(pr, part, kind, number)));
}

// Adds the entry, if any, for one element, which stands for row `number` if it labels a row of
// cells. A heading with <E> takes the place of the distribution: it is shown only when DIS is off.
void PR_AddRowLabel(const COMPRI& pr, TablePart& part, const TextElement& element, RowKind kind,
                    int number) {
  const bool distribution = part.opt.IsOn(Opt::DIS);
  const bool forStatistics = element.controls.Has(LabelControl::HeaderStats);
  if (element.IsCounted()) {
    // Labels beyond the table's last row are ignored, so a text that is too long adds no entry
    // without cells.
    if (number <= part.entry.rows) AddRow(pr, part, element, kind, number);
  } else if (forStatistics && distribution) {
    return;
  } else if (element.controls.Has(LabelControl::PrintStats)) {
    if (distribution || forStatistics) AddRow(pr, part, element, RowKind::PlacedStats, 0);
  } else if (forStatistics || (distribution && LevelOf(element) > kLabelLevel)) {
    // With DIS off the data rows start as Dropped, and HideEmptyHeadings could then drop a plain
    // Heading. It passes over an UpperHeading.
    const bool upper = !distribution || LevelOf(element) > kHeaderLevel;
    AddRow(pr, part, element, upper ? RowKind::UpperHeading : RowKind::Heading, 0);
  }
}

void AddBaseRow(COMPRI& pr, TablePart& part, SpecialText text, RowKind kind) {
  for (const TextElement& element : SpecialItem(pr, part, text).elements) {
    PR_AddRowLabel(pr, part, element, kind, kBaseRow);
  }
}

void AddBaseRows(COMPRI& pr, TablePart& part) {
  const bool unweightedSecond = part.opt.IsOn(Opt::URS);
  if (part.unweightedRow && !unweightedSecond) {
    AddBaseRow(pr, part, SpecialText::UNR, RowKind::UnweightedBase);
  }
  if (part.essRow) part.rows.push_back(PlainRow(pr, part, RowKind::EffectiveBase, kBaseRow));
  if (part.opt.IsOn(Opt::PTR)) {
    // Without BTR, or when there is no title element, the PTR text labels the base.
    if (const TextElement* title = part.opt.IsOn(Opt::BTR) ? BaseTitleElement(pr, part) : nullptr) {
      AddRow(pr, part, *title, RowKind::Row, kBaseRow);
    } else {
      AddBaseRow(pr, part, SpecialText::PTR, RowKind::Row);
    }
  }
  if (part.unweightedRow && unweightedSecond) {
    AddBaseRow(pr, part, SpecialText::UNR, RowKind::UnweightedBase);
  }
}

void AddLabelledRows(COMPRI& pr, TablePart& part) {
  int number = kFirstDataRow;
  for (const TextElement& element : TableText(pr, part, part.entry.textV).elements) {
    PR_AddRowLabel(pr, part, element, RowKind::Row, number);
    // Only counted elements use up a row of cells, so a heading between two labels does not shift
    // the numbers after it.
    if (element.IsCounted()) ++number;
    part.hasRankGroups |= element.controls.Has(LabelControl::RankGroup);
    part.hasLow |= element.controls.Has(LabelControl::LowValue);
    part.hasScores |= element.controls.Has(LabelControl::ValueScore);
    part.hasHigh |= element.controls.Has(LabelControl::HighValue);
  }
  // Rows that the text leaves without a label are numbered.
  for (; number <= part.entry.rows; ++number) {
    part.rows.push_back(PlainRow(pr, part, RowKind::Row, number));
  }
}

int AddValueRows(COMPRI& pr, TablePart& part) {
  std::optional<std::vector<ListedValue>> values = ReadValueList(pr, part);
  if (!values) return -1;
  part.hasScores = ValueTextLength(part.entry.kind) == 0;
  int number = kFirstDataRow;
  for (ListedValue& value : *values) {
    RowLabelEntry& row = part.rows.emplace_back(PlainRow(pr, part, RowKind::Row, number++));
    // Opens a ranking block at level 1. No entry closes it, so it runs up to the next fixed item,
    // which is the statistics entry, and takes in the whole list.
    if (row.row == kFirstDataRow) row.rankGroup = kRankBegin;
    if (const auto* real = std::get_if<double>(&value)) row.value = *real;
    if (const auto* whole = std::get_if<std::int64_t>(&value))
      row.value = static_cast<double>(*whole);
    if (IsNumber(row.value)) row.rankKey = row.value;
    // The move comes last because the pointers used above point into `value`.
    row.listedValue = std::move(value);
  }
  return 0;
}

int PR_ReadRowLabels(COMPRI& pr, TablePart& part) {
  if (!part.opt.IsOn(Opt::CON)) AddBaseRows(pr, part);
  // Counts the base entries; PR_GetRowLabelsRank holds everything before this index in place.
  part.firstDataRow = static_cast<int>(part.rows.size());

  if (part.IsValueTable()) {
    if (AddValueRows(pr, part) != 0) return -1;
  } else if (static_cast<int>(part.entry.kind) >= kFirstValueTableKind) {
    ReportMessageWithPath(pr.run, Message::UnableToUseFile, pr.itfName);
    return FailPrinting(pr);
  } else if (!part.IsStatisticsTable()) {
    AddLabelledRows(pr, part);
  }

  if (std::ranges::none_of(part.rows, &RowLabelEntry::IsStats)) {
    part.rows.push_back(PlainRow(pr, part, RowKind::ClosingStats, 0));
  }
  if (part.hasScores || part.hasLow || part.hasHigh) PR_FillFactors(pr, part);
  return 0;
}

void AddInto(std::vector<double>& sums, const std::vector<double>& values) {
  for (std::size_t i = 0; i < sums.size(); ++i) {
    // Missing values add nothing, so a column that is missing in all summed rows ends as 0.
    if (IsNumber(values[i])) sums[i] += values[i];
  }
}

// A cumulative row becomes the sum of itself and the rows since the last such row.
void PR_SumRows(TablePart& part) {
  const std::vector<double> zeros(part.rowLength());
  RowValues sums{zeros, zeros, zeros, zeros};
  for (const RowLabelEntry& row : part.rows) {
    if (!row.IsData()) continue;
    // An excluded row adds nothing, but if it is cumulative it still receives the sum. Effective
    // counts are not added up, since PR_FetchRow derives them from the stored cells.
    if (!row.exclude) {
      const RowValues values = PR_FetchRow(part, row.row);
      AddInto(sums.weighted, values.weighted);
      AddInto(sums.unweighted, values.unweighted);
      AddInto(sums.squaredWeights, values.squaredWeights);
    }
    // With rows of 5, 3, 2 and 4, the third being cumulative, its 2 is overwritten by 10 and the 4
    // starts a new sum. As the stored cells change, a second pass would add the rows again.
    if (row.cumulative) {
      PR_StoreRow(part, row.row, sums);
      sums = {zeros, zeros, zeros, zeros};
    }
  }
}

bool IsBelowMinPercent(const RowLabelEntry& row, double value, double base) {
  // The negated comparison also turns away NaN.
  if (row.minPercent <= 0 || base <= 0 || !(value >= 0)) return false;
  const double share = value * kWholeBase / base;
  // With a value of 3 and a base of 200 the share is 150, so a minimum of 200 hides the row and
  // one of 150 does not. Halves round up. A share above kWholeBase never hides a row, however high
  // the minimum is.
  return share <= kWholeBase && std::floor(share + 0.5) < row.minPercent;
}

// `base` is the base of the rank column, which carries over from one part to the next.
void PR_RowRankValues(const PrintUnit& unit, TablePart& part, double& base) {
  const int position = RankPosition(part);
  const bool byFigures = !part.IsValueTable() || part.opt.Number(Opt::RNK) == kRankByCounts;
  for (RowLabelEntry& row : part.rows) {
    if (!row.IsData()) continue;
    const std::vector<double> values = FetchRowWithStatistics(unit, part, row.row).weighted;
    const double value = values[position];
    // Set before the check below, so a rebasing row is measured against itself and the rows after
    // it against its value. Zero or missing values leave the old base in force.
    if (row.rebase && value > 0) base = value;
    // Otherwise a value table keeps the key that AddValueRows took from the listed value.
    if (byFigures) row.rankKey = IsNumber(value) ? value : kUnranked;

    // Covers the table's own columns only; the unweighted total at position 0, the row statistics
    // and the pair cells do not keep a row from being blank.
    const auto cells = std::span(values).subspan(kTotalPosition, part.entry.columns);
    const bool blank = row.suppressBlank && std::ranges::all_of(cells, IsMissingOrZero);
    if (row.hide == Hide::Shown && (blank || IsBelowMinPercent(row, value, base))) {
      row.hide = Hide::Hidden;
    }
  }
}

void HideEmptyHeadings(TablePart& part) {
  // Walks from the bottom up, with the flag telling whether anything is shown below the current
  // heading. In the order heading, hidden row, heading, shown row, the second heading stays and
  // the first is dropped.
  bool coversRow = false;
  for (RowLabelEntry& row : Reversed(part.rows)) {
    const bool shows = row.row > 0 || row.kind == RowKind::PlacedStats;
    if (shows && row.hide == Hide::Shown) coversRow = true;
    if (row.kind != RowKind::Heading) continue;
    if (!coversRow) row.hide = Hide::Dropped;
    coversRow = false;
  }
}

bool TextRanksBefore(const RowLabelEntry& first, const RowLabelEntry& second, bool ascending) {
  const auto& a = std::get<std::u16string>(*first.listedValue);
  const auto& b = std::get<std::u16string>(*second.listedValue);
  // Descending order swaps the texts instead of negating the result, as negation would place equal
  // texts before each other and break the sort. Both rows must hold text.
  return std::ranges::lexicographical_compare(ascending ? a : b, ascending ? b : a, {}, WideToLower,
                                              WideToLower);
}

void PR_GetRowLabelsRank(TablePart& part) {
  std::vector<RankItem> items;
  for (const RowLabelEntry& row : part.rows) {
    // The size before the push is the index of the row being added.
    items.push_back({row.rankGroup, std::ssize(items) < part.firstDataRow || row.IsStats()});
  }
  const bool ascending = part.opt.IsOn(Opt::RNA);
  const bool byText =
      ValueTextLength(part.entry.kind) > 0 && part.opt.Number(Opt::RNK) != kRankByCounts;
  // The comparison may read the entries through this reference because RankOrder has finished
  // before Reorder moves them.
  const std::vector<RowLabelEntry>& rows = part.rows;
  Reorder(part.rows, RankOrder(items, [&](int a, int b) {
            return byText ? TextRanksBefore(rows[a], rows[b], ascending)
                          : KeyRanksBefore(rows[a].rankKey, rows[b].rankKey, ascending);
          }));
}

}  // namespace

int RankPosition(const TablePart& part) {
  // RNC counts cells from 0, while positions have one more in front: 3 gives position 4, and -1
  // gives position 0, the unweighted total. Anything outside the row falls back to the total.
  const int position = part.opt.Number(Opt::RNC) + 1;
  return position >= 0 && position < part.rowCells() ? position : kTotalPosition;
}

int PR_BuildRowLabels(COMPRI& pr) {
  PrintUnit& unit = pr.unit;
  const TablePart& first = unit.First();
  // Starts from the first part's base row; later parts do not reset it.
  double base = FetchRowWithStatistics(unit, first, kBaseRow).weighted[RankPosition(first)];
  for (TablePart& part : unit.parts) {
    if (PR_ReadRowLabels(pr, part) != 0) return -1;
    if (std::ranges::any_of(part.rows, &RowLabelEntry::cumulative)) PR_SumRows(part);
    PR_RowRankValues(unit, part, base);
    HideEmptyHeadings(part);
    if (part.opt.IsOn(Opt::RNK) && (part.hasRankGroups || part.IsValueTable())) {
      PR_GetRowLabelsRank(part);
    }
  }
  return 0;
}

}  // namespace zq::print
