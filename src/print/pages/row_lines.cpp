/*
 * Builds the block of lines for one row entry. A heading is text alone; another row has a label,
 * perhaps a score, and the lines of figures that LinesOf derives from the options and the row.
 * RowLines settles how they share the lines: the label ends beside the first figures, runs down
 * beside them, or stands above figures that are named line by line. Nothing is written to the page
 * here, so the caller can measure the block first.
 */
#include "print/pages/row_lines.h"

#include <algorithm>

#include "print/figures/cell_rules.h"
#include "print/layout/ranking.h"
#include "print/pages/cell_line.h"
#include "print/text/labels.h"
#include "print/text/number_text.h"
#include "print/text/text_store.h"

namespace zq::print {
namespace {

constexpr int kIndentedRankLevels = 4;
constexpr double kCountTolerance = 1e-8;

// A row that moves with another when they are ranked is indented by the level at which it does.
int RankIndent(const TablePart& part, const RowLabelEntry& row) {
  // The highest level wins: with RNI 2 a row that moves at levels 1 and 3 is indented by 6.
  for (int level = kIndentedRankLevels; level > 0; --level) {
    if (PR_Digit(row.rankGroup, level) >= kRankWithNext) return part.opt.Number(Opt::RNI) * level;
  }
  return 0;
}

// An indent never pushes a label out of its room, which is `width` from the start of the line.
Column LabelColumn(const TablePart& part, int indent, int width) {
  // The width of the part must be at least 1, or the bounds of the clamp would cross.
  width = std::clamp(width, 1, part.width);
  indent += part.opt.Number(Opt::IBR);
  // An indent that leaves no room is dropped altogether. With a width of 20, an indent of 4 and
  // IBR 2 the label has 14 positions from 6 on; with a width of 5 it has all 5 from 0.
  return indent < width ? Column{indent, width - indent} : Column{0, width};
}

Block HeadingLines(COMPRI& pr, const TablePart& part, const RowLabelEntry& row, Opt spacing) {
  const int indent = IndentOf(row.label->controls);
  // The indent is added to RHW, so that an indented heading has as much room for its text as any
  // other while the line is wide enough.
  const Column column = LabelColumn(part, indent, part.opt.Number(Opt::RHW) + indent);
  const Composition text = RowLabel(pr, part, row,
                                    {.lineWidth = column.width,
                                     .indent = RankIndent(part, row),
                                     .rowLabel = true,
                                     .underline = part.opt.IsOn(Opt::URH)});
  Block block{.pageThrow = text.pageThrow};
  PR_BlankLines(block, part.opt.Number(spacing));
  PR_PlaceLines(block, text, column);
  return block;
}

// The mark for a cell of few respondents takes the place of any significance marker.
CellMarkerList MarkersOf(const TablePart& part, const Panel& panel, const RowLabelEntry& row) {
  CellMarkerList markers = row.figures.cellMarkers;
  const int limitA = part.opt.Number(Opt::LMA);
  // An LMA of 0 or less switches the marks for small cells off.
  if (limitA <= 0) return markers;
  // The list is written by position below, so it must cover the whole row.
  markers.resize(part.rowLength());
  for (const PlacedEntry& placed : panel.columns) {
    const ColLabelEntry& column = *placed.entry;
    const int position = column.Position();
    const double value = row.Absolutes()[position];
    // The tolerance keeps a count that rounding has put just above a limit from passing it. With
    // LMA 50 and LMB 30, a count of 50.000000001 still gets the first mark and 30 gets the second,
    // while 51 keeps its significance marker.
    const double count = row.figures.values.unweighted[position] - kCountTolerance;
    if (column.exclude || column.kind != ColumnKind::Label) continue;
    // Empty and zero cells have nothing to mark.
    if (!IsNumber(value) || value == 0 || count > limitA) continue;
    markers[position] = count > part.opt.Number(Opt::LMB) ? kCheckLimitAMarker : kCheckLimitBMarker;
  }
  return markers;
}

int PercentDecimals(COMPRI& pr, const TablePart& part, PercentKind kind) {
  // Decimals set in the wording of this kind of percentage take precedence over DPR.
  const TextElement* name = FirstElement(TableText(pr, part, part.textPos[NameOf(kind)]));
  const int usual = part.opt.Number(Opt::DPR);
  return name ? DecimalsOf(name->controls).value_or(usual) : usual;
}

// One line of figures, and the text that says what they are under PTP: none for the effective
// sample sizes.
struct NamedLine {
  CellLine cells;
  std::optional<SpecialText> name;
};

// Under HAL, the decimals of the percentages beside which the row's figures stand.
std::optional<int> AlignedWith(COMPRI& pr, const TablePart& part, const RowLabelEntry& row) {
  if (!part.opt.IsOn(Opt::HAL) || row.percentagesOnly) return std::nullopt;
  // With several kinds switched on, the first in the order of kPercentKinds decides.
  for (const PercentKind kind : kPercentKinds) {
    if (part.opt.IsOn(OptionOf(kind))) return PercentDecimals(pr, part, kind);
  }
  return std::nullopt;
}

// The lines are printed in the order in which they are added: unweighted counts, effective sizes,
// figures, percentages.
std::vector<NamedLine> LinesOf(const CellRow& cells) {
  const FormatOptions& opt = cells.part.opt;
  const RowLabelEntry& row = *cells.entry;
  const RowValues& values = row.figures.values;
  std::vector<NamedLine> lines;
  if (row.kind == RowKind::Row && opt.IsOn(Opt::PUC)) {
    lines.push_back(
        {{CellMode::Counts, values.unweighted, cells.figureDecimals}, SpecialText::PUC});
  }
  if (row.kind == RowKind::Row && opt.IsOn(Opt::PEC)) {
    lines.push_back({{CellMode::Counts, values.effective, cells.figureDecimals}});
  }
  // Rows that are not data and rebased rows show their figures even when PRC and FTC are off.
  const bool figures = opt.IsOn(Opt::PRC) || opt.IsOn(Opt::FTC) || !row.IsData() || row.rebase;
  if (figures && !row.percentagesOnly && !cells.alignedWith) {
    lines.push_back({{CellMode::Figures}, SpecialText::PRC});
  }
  const std::size_t beforePercentages = lines.size();
  for (const PercentKind kind : kPercentKinds) {
    if (!row.figures.Shows(kind)) continue;
    lines.push_back({{CellMode::Percentages, row.figures.Percentages(kind),
                      PercentDecimals(cells.pr, cells.part, kind), kind},
                     NameOf(kind)});
  }
  // Aligned figures have no line of their own as a rule. A row that shows no percentages gets one
  // here, or its figures would be lost.
  if (cells.alignedWith && lines.size() == beforePercentages) {
    lines.push_back({{CellMode::Aligned}, SpecialText::PRC});
  }
  return lines;
}

void PR_PercentTypeLabel(COMPRI& pr, const TablePart& part, std::optional<SpecialText> name,
                         Column column, Block& block) {
  const TextStyle style{.lineWidth = column.width};
  if (!name) {
    PlaceLabel(block, WordingLabel(pr, part, kEffectiveBaseLabel, style), column);
  } else if (part.textPos[*name] == 0) {
    // A missing text is reported and nothing is placed, but the figures that follow are still laid
    // out.
    PR_ReportMessage(pr, part, RunMessage::DiskFileError, ".ILF PTP");
  } else {
    PlaceLabel(block, PR_LoadText(pr, part, *name, style), column);
  }
}

// The row's score in parentheses, at the end of the room for its label.
void PutScore(const TablePart& part, const Panel& panel, const RowLabelEntry& row, PageLine& line) {
  if (part.psvWidth == 0 || !IsNumber(row.value)) return;
  // Two positions of psvWidth are for the parentheses, so a psvWidth of 8 leaves 6 for the number.
  NumberFormat format = NumberFormatOf(part.opt, part.psvWidth - 2, part.opt.Number(Opt::PSD));
  // The parentheses are added by hand below, and the formatter must not add its own.
  format.parentheses = false;
  format.zeroBeforePoint = true;
  const std::u16string opening = part.opt.IsOn(Opt::PSP) && row.value > 0 ? u"(+" : u"(";
  line.PutEndingAt(panel.rowLabelWidth, opening + PR_FormatNumber(row.value, format).text + u')');
}

Block RowLines(COMPRI& pr, const TablePart& part, const Panel& panel, const RowLabelEntry& row,
               Opt spacing) {
  const FormatOptions& opt = part.opt;
  // The label gives up psvWidth positions at its right, where PutScore puts the score.
  const Column column = LabelColumn(part, 0, panel.rowLabelWidth - part.psvWidth);
  Composition label =
      RowLabel(pr, part, row,
               {.lineWidth = column.width, .indent = RankIndent(part, row), .rowLabel = true});
  // Lines beyond RMX are cut off.
  label.lines.resize(std::min<std::size_t>(label.lines.size(), opt.Number(Opt::RMX)));

  CellRow cells{pr,
                part,
                panel,
                *row.figures.bases,
                &row,
                label.indent,
                MarkersOf(part, panel, row),
                AlignedWith(pr, part, row),
                row.decimals.value_or(opt.Number(Opt::DPT))};
  // Under PTP the room beside the figures belongs to their names, so RBA has no effect.
  const bool namedLines = opt.IsOn(Opt::PTP);
  // Under RBA the label runs down beside the figures; otherwise it ends beside the first of them.
  const bool runsDown = opt.IsOn(Opt::RBA) && !namedLines;
  // This looks into label.lines, which must stay unchanged while lines are left to place.
  std::span<const TextLine> unplaced = runsDown ? label.lines : std::span<const TextLine>();

  Block block{.pageThrow = label.pageThrow};
  PR_BlankLines(block, opt.Number(spacing));
  // The row takes at least RMN lines, counted after the blank lines above it.
  const int labelEnd = block.Height() + opt.Number(Opt::RMN);
  if (!runsDown) {
    // A short label is pushed down to end on line RMN: with RMN 3 and a label of one line, two
    // blank lines come first.
    PR_BlankLines(block, opt.Number(Opt::RMN) - static_cast<int>(label.lines.size()));
    PlaceLabel(block, label, column);
  }
  // The score goes on the line that is open now: the last of the label, or the first of the row
  // when the label runs down.
  PutScore(part, panel, row, block.Line());
  // Ends the label's line, so that the first name starts on a line of its own.
  if (namedLines) PR_EndLine(block);

  // Call this only while unplaced has a line, since it takes the front one.
  const auto placeNextLabelLine = [&] {
    PlaceLine(block.Line(), unplaced.front(), column);
    unplaced = unplaced.subspan(1);
  };
  for (const NamedLine& line : LinesOf(cells)) {
    if (namedLines) PR_PercentTypeLabel(pr, part, line.name, column, block);
    if (!unplaced.empty()) placeNextLabelLine();
    PR_FormatCells(cells, line.cells, block);
  }
  PlaceMarkersBelow(cells, block);
  // A label longer than the figures goes on alone below them.
  for (; !unplaced.empty(); PR_EndLine(block)) placeNextLabelLine();
  PR_BlankLines(block, labelEnd - block.Height());
  return block;
}

}  // namespace

Block PR_PrintRows(COMPRI& pr, const TablePart& part, const Panel& panel, const RowLabelEntry& row,
                   Opt spacing) {
  return row.IsHeading() ? HeadingLines(pr, part, row, spacing)
                         : RowLines(pr, part, panel, row, spacing);
}

void PlaceLabel(Block& block, const Composition& label, Column column) {
  PR_PlaceLines(block, label, column);
  // The flags are only ever switched on: an empty label does not close a line that is open, and an
  // earlier page throw is kept.
  block.lineOpen |= !label.lines.empty();
  block.pageThrow |= label.pageThrow;
}

}  // namespace zq::print
