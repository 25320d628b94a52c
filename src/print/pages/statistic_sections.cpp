/*
 * Turns the statistics and tests of a part into sections. PR_PrintStatsBlock adds the moments, the
 * F test and the t-test matrix for a row entry; AddClosingStatistics adds the quantiles and the
 * remaining tests. Both wrap the part, panel and bases in a Lines value, which goes by copy into
 * the sections, and it is Lines::Add that later joins a label with its cells. Text and figures are
 * composed when a section is laid out, so what Lines refers to has to live as long as the
 * sections.
 */
#include "print/pages/statistic_sections.h"

#include <algorithm>

#include "print/pages/cell_line.h"
#include "print/pages/row_lines.h"
#include "print/statistics/markers.h"
#include "print/statistics/statistic_rows.h"
#include "print/statistics/statistics_input.h"
#include "print/text/labels.h"
#include "print/text/text_store.h"

namespace zq::print {
namespace {

constexpr int kProbabilityDecimals = 4;
constexpr int kTestDecimals = 2;
constexpr int kDistanceDecimals = 3;
constexpr int kMatrixDecimals = 1;
constexpr int kMatrixByGroup = 2;  // TTT

using Columns = std::vector<const ColLabelEntry*>;
using Statistic = double ColStatsRec::*;

// Lays out the lines of statistics. It is copied into each section.
struct Lines {
  // A copy of Lines copies these references, not the objects, which must therefore outlive the
  // sections.
  COMPRI& pr;
  const TablePart& part;
  const Panel& panel;
  const Bases& bases;

  // A panel can have no room for row labels, but a line of text needs a width of at least 1.
  TextStyle LabelStyle() const { return {.lineWidth = std::max(panel.rowLabelWidth, 1)}; }
  Composition Label(SpecialText text) const { return PR_LoadText(pr, part, text, LabelStyle()); }

  Block Spaced(int blankLines) const {
    Block block;
    PR_BlankLines(block, blankLines);
    return block;
  }
  Block Spaced() const { return Spaced(part.opt.Number(Opt::LBS)); }

  // The label's own decimals replace those of the line.
  void Add(Block& block, const Composition& label, CellLine line,
           CellMarkerList markers = {}) const {
    PlaceLabel(block, label, {0, LabelStyle().lineWidth});
    line.decimals = label.decimals.value_or(line.decimals);
    // The null stands for the row entry, which a line of statistics does not have.
    CellRow row{pr, part, panel, bases, nullptr, label.indent, std::move(markers)};
    PR_FormatCells(row, line, block);
    PlaceMarkersBelow(row, block);
  }

  // Adds nothing unless PRO is on, so the tests can call it without asking.
  void AddProbabilities(Block& block, std::span<const double> values) const {
    if (!part.opt.IsOn(Opt::PRO)) return;
    Add(block, Label(SpecialText::PRO), {CellMode::Probability, values, kProbabilityDecimals});
  }
};

// The sections added since `first` stay on one page.
void KeepTogether(std::vector<Section>& sections, std::size_t first) {
  // The last section stays unflagged, or the group would be tied to whatever is added after it. Of
  // three new sections the first two are flagged.
  for (std::size_t i = first; i + 1 < sections.size(); ++i) sections[i].keepWithNext = true;
}

Block StatisticRowLines(const Lines& lines, const StatisticRow& row, CellMode mode, int spacing) {
  Block block = lines.Spaced(spacing);
  const int headingWidth = std::min<int>(lines.part.opt.Number(Opt::RHW), lines.part.width);
  for (const TextElement& heading : row.headings) {
    PR_BlankLines(block, lines.part.opt.Number(Opt::LBR));
    PR_PlaceLines(block,
                  PR_ReadTextItem(lines.pr, lines.part, {&heading}, {.lineWidth = headingWidth}),
                  {0, headingWidth});
    // The line is closed here, so that the label starts below the heading and not beside it.
    block.lineOpen = false;
  }
  lines.Add(block, StatisticLabel(lines.pr, lines.part, row, lines.LabelStyle()),
            {mode, row.values, row.decimals}, row.markers);
  return block;
}

void PR_PrintStatRows(const Lines& lines, const RowLabelEntry& entry,
                      std::vector<Section>& sections) {
  const std::size_t first = sections.size();
  for (StatisticRow& row : MomentRows(lines.pr, lines.part, entry)) {
    // The first row stands LBR lines further off than the others, which sets the whole block
    // apart. The size tells which row is first, so it must be read before the section is added.
    const int spacing = lines.part.opt.Number(Opt::LBS) +
                        (sections.size() == first ? lines.part.opt.Number(Opt::LBR) : 0);
    // The row is captured by value, because the list it comes from is gone when the section is
    // laid out.
    sections.push_back({[=] { return StatisticRowLines(lines, row, CellMode::Moment, spacing); }});
  }
  KeepTogether(sections, first);
}

// The median stands apart from the rest.
void PR_PrintQuantileRows(const Lines& lines, std::vector<Section>& sections) {
  bool startsGroup = true;
  for (StatisticRow& row : DistributionRows(lines.pr, lines.part)) {
    const int spacing = startsGroup ? lines.part.opt.Number(Opt::LBS) : 0;
    // Ties the section before to this row. That is a row of the same group, since the first row of
    // a group does not come here.
    if (!startsGroup) sections.back().keepWithNext = true;
    sections.push_back(
        {[=] { return StatisticRowLines(lines, row, CellMode::Quantile, spacing); }});
    // The row after the median begins a new group: it gets the blank lines of LBS, and a page may
    // end before it.
    startsGroup = row.option == Opt::MED;
  }
}

// The columns of cells under each heading of the level that SHG names, hidden ones included.
std::vector<Columns> HeaderGroups(const PrintUnit& unit) {
  std::vector<Columns> groups;
  for (const ColLabelEntry& column : unit.cols) {
    if (column.kind != ColumnKind::Label || !column.IsData()) continue;
    // The first column opens a group even if it is not marked as the start of one.
    if (column.groupStart || groups.empty()) groups.emplace_back();
    groups.back().push_back(&column);
  }
  return groups;
}

bool TestsGroups(const TablePart& part) { return TestsWithinGroups(part.opt.Number(Opt::SHG)); }

struct TestValues {
  std::vector<double> values;
  std::vector<bool> onlyAt;
};

// The result for a whole group stands under the first of its columns that is shown.
TestValues TestValuesOf(const Lines& lines, Statistic statistic, bool byGroup) {
  const std::vector<double> values = PR_StatColumn(lines.part, statistic);
  // With onlyAt left empty the values are not limited to certain columns.
  if (!byGroup) return {values};
  TestValues test{values, std::vector(values.size(), false)};
  for (const Columns& group : HeaderGroups(lines.pr.unit)) {
    // If positions 3, 4 and 5 form a group and 3 is hidden, the result stands at 4. A group
    // without a shown column gets none.
    const auto shown = std::ranges::find_if(group, &ColLabelEntry::IsPrinted);
    if (shown != group.end()) test.onlyAt[(*shown)->Position()] = true;
  }
  return test;
}

struct TestRow {
  SpecialText label;
  Statistic statistic;
  int decimals;
};

Section TestSection(const Lines& lines, std::vector<TestRow> rows, Statistic probability,
                    bool byGroup) {
  // The test lines and their probabilities form one section, so a page cannot end between them.
  // The rows are copied into it, as the caller's list is temporary.
  return {[=] {
    Block block = lines.Spaced();
    for (const TestRow& row : rows) {
      // The values are kept in a variable of their own so that they last until the line has been
      // formatted.
      const TestValues test = TestValuesOf(lines, row.statistic, byGroup);
      lines.Add(block, lines.Label(row.label),
                {.mode = CellMode::Test,
                 .values = test.values,
                 .decimals = row.decimals,
                 .onlyAt = test.onlyAt});
    }
    lines.AddProbabilities(block, TestValuesOf(lines, probability, byGroup).values);
    return block;
  }};
}

Section PR_PrintFTestRows(const Lines& lines) {
  // The same figures are printed either way, but a test within groups carries the label TTF and
  // one over all columns the label TTT.
  const bool byGroup = TestsGroups(lines.part);
  return TestSection(lines,
                     {{byGroup ? SpecialText::TTF : SpecialText::TTT, &ColStatsRec::testStat,
                       lines.part.opt.Number(Opt::DPS)}},
                     &ColStatsRec::testP, byGroup);
}

Section PR_PrintChiSquareRows(const Lines& lines) {
  return TestSection(lines,
                     {{SpecialText::CHI, &ColStatsRec::chi2, kTestDecimals},
                      {SpecialText::DOF, &ColStatsRec::chi2Df, 0}},
                     &ColStatsRec::chi2P, TestsGroups(lines.part));
}

Section PR_PrintMWWRows(const Lines& lines) {
  // This test does not follow the groups of SHG, so its results stand under the columns
  // themselves.
  return TestSection(lines, {{SpecialText::MWW, &ColStatsRec::mwwZ, kTestDecimals}},
                     &ColStatsRec::mwwP, false);
}

// One row of a matrix of tests.
struct MatrixRow {
  const TextElement* label = nullptr;  // Without one it is labelled by its ordinal.
  int ordinal = 0;
  std::vector<int> against;  // By position: the position it is compared with there, or -1.
};

// A row for each data column that is shown.
std::vector<MatrixRow> RowsByColumn(const Lines& lines) {
  const TableDirEntry& entry = lines.part.entry;
  const TextItem& text =
      TableText(lines.pr, lines.part, entry.columnLabels != 0 ? entry.columnLabels : entry.textH);
  std::vector<MatrixRow> rows;
  int ordinal = 0;
  for (const ColLabelEntry* column : PrintedColumns(lines.pr.unit)) {
    if (column->kind != ColumnKind::Label || !column->IsData()) continue;
    const TextElement* label = NthLabel(text, column->column - kTotalColumn);
    // The labels are numbered from the first column after the total.
    ++ordinal;
    // The ordinal has been raised already, so a hidden label uses up its number and the rows after
    // it keep theirs.
    if (label && label->controls.Has(LabelControl::Hide)) continue;
    // Every cell of the row has the same partner, the column that the row stands for.
    rows.push_back({label, ordinal, std::vector(lines.part.rowCells(), column->Position())});
  }
  return rows;
}

// Row n compares the n-th column of each group with the columns of that group.
std::vector<MatrixRow> RowsByPlaceInGroup(const Lines& lines) {
  const std::vector<Columns> groups = HeaderGroups(lines.pr.unit);
  std::vector<MatrixRow> rows;
  for (int place = 0; place < lines.part.stats.tTestColumns; ++place) {
    // Positions outside the groups, such as totals, stay at -1 and get no test.
    MatrixRow row{nullptr, place + 1, std::vector(lines.part.rowCells(), -1)};
    for (const Columns& group : groups) {
      // A shorter group has no n-th column. With groups at positions 3, 4 and 5, 6, 7 the third
      // row leaves 3 and 4 at -1 and compares 5, 6 and 7 with 7.
      if (place >= std::ssize(group)) continue;
      for (const ColLabelEntry* column : group) {
        row.against[column->Position()] = group[place]->Position();
      }
    }
    rows.push_back(std::move(row));
  }
  return rows;
}

// The code of the highest level that a t value reaches.
int MarkerOf(const TablePart& part, TestResult test) {
  // Without a number, or with a t of exactly zero, there is neither a level nor a direction to
  // show.
  if (!IsNumber(test.statistic) || test.statistic == 0 || !IsNumber(test.p)) return kNoMarker;
  const int confidence = PR_ConfidencePercent(test.p);
  int marker = kNoMarker;
  int code = 0;
  for (const Opt option : {Opt::SLA, Opt::SLB, Opt::SLC, Opt::SLD}) {
    // A level that is switched off still uses up its code, so that SLC is 3 whether or not SLB is
    // set.
    ++code;
    // The last level reached overrides those before it, so the levels are expected to rise from
    // SLA to SLD. With SLA 90 and SLB 95 a confidence of 96 gives 2.
    if (part.opt.Number(option) > 0 && confidence >= part.opt.Number(option)) marker = code;
  }
  // The sign tells the direction of the difference: the same result with a negative t gives -2.
  return test.statistic < 0 ? -marker : marker;
}

Block PR_PrintTTestLine(const Lines& lines, const TestMatrix& matrix, const MatrixRow& row,
                        CellLine line) {
  std::vector<double> statistics;
  std::vector<double> probabilities;
  CellMarkerList markers;
  for (const int other : row.against) {
    // The size of the list so far is the position of the current cell, so the test must be fetched
    // before anything is added. A partner of -1 gives an empty result.
    const TestResult test = other < 0 ? TestResult{} : matrix.At(other, statistics.size());
    statistics.push_back(test.statistic);
    probabilities.push_back(test.p);
    // Other matrices show their statistic without markers, and their list stays empty.
    if (line.mode == CellMode::TValue) markers.push_back(MarkerOf(lines.part, test));
  }

  TextStyle style = lines.LabelStyle();
  style.dropTestMark = true;
  Composition label = row.label ? PR_ReadTextItem(lines.pr, lines.part, {row.label}, style)
                                : PR_NumberText(lines.part, row.ordinal, kOrdinalWidth, 0);
  Block block;
  // Asks for the legend as soon as one cell has a marker. This must come before the markers are
  // moved away below.
  block.marks.legendNeeded =
      std::ranges::any_of(markers, [](int code) { return code != kNoMarker; });
  line.values = statistics;
  // The controls of a column's label are meant for the column.
  lines.Add(block, {std::move(label.lines)}, line, std::move(markers));
  lines.AddProbabilities(block, probabilities);
  return block;
}

// Adds the title as a section of its own and then one section for each row, all kept together
// while they fit on a page.
void AddMatrix(const Lines& lines, SpecialText title, const TestMatrix& matrix, CellMode mode,
               const std::vector<MatrixRow>& rows, std::vector<Section>& sections) {
  const std::size_t first = sections.size();
  sections.push_back({[=] {
    Block block = lines.Spaced();
    PlaceLabel(block, lines.Label(title), {0, lines.LabelStyle().lineWidth});
    return block;
  }});
  // Decimals set in the title apply to every row of the matrix. They are read here once, since the
  // rows do not see the title.
  const CellLine line{.mode = mode,
                      .decimals = lines.Label(title).decimals.value_or(kMatrixDecimals)};
  for (const MatrixRow& row : rows) {
    // The matrix is captured by reference, which spares a copy in every row, so it must belong to
    // the part and not to the caller's frame.
    sections.push_back({[=, &matrix] { return PR_PrintTTestLine(lines, matrix, row, line); }});
  }
  KeepTogether(sections, first);
}

void PR_PrintTTestMatrix(const Lines& lines, std::vector<Section>& sections) {
  // Comparison within groups needs all three conditions. If one is missing, every shown column is
  // compared with the whole line.
  const bool byGroup = lines.part.opt.Number(Opt::TTT) == kMatrixByGroup &&
                       lines.part.opt.Number(Opt::SHG) > 0 && TestsGroups(lines.part);
  AddMatrix(lines, SpecialText::TTT, lines.part.stats.tMatrix, CellMode::TValue,
            byGroup ? RowsByPlaceInGroup(lines) : RowsByColumn(lines), sections);
}

void PR_PrintKSRows(const Lines& lines, std::vector<Section>& sections) {
  // A negative SHG asks for each pair of columns in a matrix. Otherwise one line shows the
  // distance for each column.
  if (lines.part.opt.Number(Opt::SHG) < 0) {
    AddMatrix(lines, SpecialText::KST, lines.part.stats.ksMatrix, CellMode::Test,
              RowsByColumn(lines), sections);
  } else {
    sections.push_back(TestSection(lines,
                                   {{SpecialText::KST, &ColStatsRec::ksD, kDistanceDecimals}},
                                   &ColStatsRec::ksP, false));
  }
}

}  // namespace

void PR_PrintStatsBlock(const StatisticsPlace& place, const RowLabelEntry& entry) {
  const TablePart& part = place.part;
  // Without moments the whole block is left out, the F test and the t tests included.
  if (!part.stats.momentsDone) return;
  const Lines lines{place.pr, part, place.panel, *entry.figures.bases};
  PR_PrintStatRows(lines, entry, place.sections);
  if (part.opt.IsOn(Opt::TTF)) place.sections.push_back(PR_PrintFTestRows(lines));
  if (part.opt.Number(Opt::TTT) > 0) PR_PrintTTestMatrix(lines, place.sections);
}

void AddClosingStatistics(const StatisticsPlace& place, const Bases& bases) {
  const FormatOptions& opt = place.part.opt;
  const Lines lines{place.pr, place.part, place.panel, bases};
  // The order of the calls is the order on the page. The quantiles do not depend on an option
  // here, as DistributionRows decides which there are.
  PR_PrintQuantileRows(lines, place.sections);
  if (opt.IsOn(Opt::MWW)) place.sections.push_back(PR_PrintMWWRows(lines));
  if (opt.IsOn(Opt::KST)) PR_PrintKSRows(lines, place.sections);
  if (opt.IsOn(Opt::CHI)) place.sections.push_back(PR_PrintChiSquareRows(lines));
}

}  // namespace zq::print
