/*
 * Writes the spreadsheet lines of one table row: its counts or figures, its percentages and its
 * marks. A RowLines holds what these lines share, and small factories turn it into callbacks that
 * PR_CsvRow uses to get the text for each column. The figure line has to come before the
 * percentage lines, because it may already carry one of the percentages and records which.
 */
#include "print/spreadsheet/row_lines.h"

#include "print/data_files.h"
#include "print/spreadsheet/cell_text.h"
#include "print/statistics/table_statistics.h"
#include "print/text/labels.h"

namespace zq::print {
namespace {

constexpr ValueFormat kValueFormat{.integerWidth = 15};

// In the order of PercentKind.
constexpr std::u16string_view kPercentCodes[] = {u"PV", u"PH", u"PT", u"PI"};

// A row whose lines are being added.
struct RowLines {
  // The sheet and the row are only referred to, and the callbacks refer to this struct in turn, so
  // both must outlive it and it must outlive the callbacks.
  Sheet& sheet;
  const RowLabelEntry& row;
  std::u16string label;
  std::optional<PercentKind> csvLinePctKind;  // The percentage that its figure line has shown.
};

CellSource Figures(const RowLines& lines, std::span<const double> values, int decimals) {
  const TablePart& part = *lines.sheet.part;
  const FigureLine line{.entry = lines.row,
                        .values = values,
                        .counts = &lines.row.figures.values,
                        .decimals = decimals,
                        .time = TimeFormatOf(part.opt),
                        .percentSign = part.opt.IsOn(Opt::PCT)};
  // The line is captured by copy because it is a local that ends with this function. The span in
  // it still points at the row's own values, which must stay in place until the line is written.
  return [&lines, &part, line](const ColLabelEntry& column) {
    return PR_CsvFigure(lines.sheet.pr, part, column, line);
  };
}

CellSource Percentages(const RowLines& lines, PercentKind kind) {
  return [&lines, kind](const ColLabelEntry& column) {
    return PR_CsvPercent(lines.sheet.pr, *lines.sheet.part, column, lines.row, kind);
  };
}

CellSource Marks(const RowLines& lines) {
  return [&lines](const ColLabelEntry& column) {
    const RowFigures& figures = lines.row.figures;
    // The check limits are judged on the unweighted count, even where the line shows weighted
    // figures.
    return PR_CsvMarks(lines.sheet.pr, *lines.sheet.part,
                       figures.values.unweighted[column.Position()],
                       MarkerAt(figures.cellMarkers, column.Position()));
  };
}

void AddFigureLine(RowLines& lines, std::u16string_view code) {
  // A row's own decimals win over the table's DPT.
  const int decimals = lines.row.decimals.value_or(lines.sheet.part->opt.Number(Opt::DPT));
  ColumnCells cells{.figure = Figures(lines, lines.row.Absolutes(), decimals),
                    .marks = Marks(lines)};
  if (const auto kind = lines.sheet.csvPctKind; kind && HasPercentLine(lines.row, *kind)) {
    // Remembered so that AddPercentLines leaves this kind out. If the row has no such percentage,
    // or no figure line at all, it stays empty and each kind the row has gets a line of its own.
    lines.csvLinePctKind = kind;
    cells.percent = Percentages(lines, *kind);
  }
  PR_CsvRow(lines.sheet, code, lines.label, cells);
}

void AddPercentLines(const RowLines& lines) {
  for (const PercentKind kind : kPercentKinds) {
    if (!HasPercentLine(lines.row, kind) || kind == lines.csvLinePctKind) continue;
    PR_CsvRow(lines.sheet, kPercentCodes[static_cast<std::size_t>(kind)], lines.label,
              {.percent = Percentages(lines, kind), .marks = Marks(lines)});
  }
}

std::u16string_view BaseRowCode(RowKind kind) {
  if (kind == RowKind::UnweightedBase) return u"RU";
  // Any kind other than the unweighted and effective bases falls to RT.
  return kind == RowKind::EffectiveBase ? u"RE" : u"RT";
}

}  // namespace

void PR_CsvSpecialRows(Sheet& sheet, const RowLabelEntry& row) {
  const Composition label = RowLabel(sheet.pr, *sheet.part, row, kDataStyle);
  RowLines lines{sheet, row, PR_CsvTextLines(sheet, label, kMaxShortLabelText)};
  // Set before the row's first line, so that each row starts with its marks still to be written.
  sheet.marksPending = true;
  AddFigureLine(lines, BaseRowCode(row.kind));
  AddPercentLines(lines);
}

void AddDataRowLines(Sheet& sheet, const RowLabelEntry& row) {
  const TablePart& part = *sheet.part;
  const Composition label = RowLabel(sheet.pr, part, row, kDataStyle, kValueFormat);
  RowLines lines{sheet, row,
                 Quoted(JoinedText(part, label, kMaxRowLabelText) + ScoreSuffix(part, row.value))};
  sheet.marksPending = true;
  AddBlankLine(sheet, Opt::LBR);
  if (part.opt.IsOn(Opt::PUC)) {
    // Unweighted counts are whole numbers, hence no decimals, whatever the row or DPT says.
    PR_CsvRow(sheet, u"UC", lines.label,
              {.figure = Figures(lines, row.figures.values.unweighted, 0), .marks = Marks(lines)});
  }
  // With PRC on, a row gets its figure line unless it shows percentages only. With PRC off, just a
  // rebase row gets one, since the percentages after it rest on that new base.
  if (part.opt.IsOn(Opt::PRC) ? !row.percentagesOnly : row.rebase) {
    AddFigureLine(lines, row.rebase ? u"RT" : u"RW");
  }
  AddPercentLines(lines);
  // Either check limit calls for this line, even in a table whose rows can't carry significance
  // markers.
  if (part.opt.IsOn(Opt::LMA) || part.opt.IsOn(Opt::LMB) || CanMarkRows(part)) {
    AddMarksLine(sheet, lines.label, Marks(lines));
  }
}

}  // namespace zq::print
