/*
 * Lays out the cells of one table row, one kind of line for each call of PR_FormatCells. FieldsOf
 * places the columns, HasValue decides which of them have something on the line, and LineFormatter
 * writes the number, mask or text and notes the outcome in the block. Markers are placed once the
 * numbers stand. CellRow carries state from one line of the row to the next: a marker code is
 * cleared when it is taken, and alignedWith is reset by the line that used it. PlaceMarkersBelow
 * therefore has to come after the row's last line.
 */
#include "print/pages/cell_line.h"

#include <algorithm>
#include <utility>

#include "framework/text/numbers.h"
#include "platform/code_page.h"
#include "print/figures/cell_rules.h"
#include "print/statistics/table_statistics.h"
#include "print/text/composer.h"
#include "print/text/number_text.h"
#include "print/text/text_store.h"

namespace zq::print {
namespace {

constexpr int kMarkersBelow = 99;  // SMS
constexpr int kPercentScale = 100;
constexpr int kWholePercentWidth = 3;

// A column's place on the lines of one row.
struct Field {
  const ColLabelEntry& column;
  int start;
  int end;
  int margin = 0;  // MRC: the last positions, which the number leaves free.

  int Width() const { return end - start; }
  // The part that ends `distance` positions before the margin.
  Field BeforeMargin(int distance = 0) const {
    // Never ends before `start`, so the width cannot turn negative. The result has a margin of 0,
    // so a second call does not take the margin off twice. With start 10, end 20 and margin 2, a
    // distance of 3 gives 10 to 15.
    return {column, start, std::max(end - margin - distance, start)};
  }
};

std::vector<Field> FieldsOf(const CellRow& row) {
  std::vector<Field> fields;
  if (row.panel.columns.empty()) return fields;
  // The indent moves all columns alike, and only as far as leaves one position free at the end of
  // the line. With a width of 80 and a last column that ends at 75, the room is 4, so an indent of
  // 10 shifts by 4.
  const int room = std::max(row.part.width - 1 - row.panel.columns.back().end, 0);
  const int shift = std::min(row.indent, room);
  for (const PlacedEntry& placed : row.panel.columns) {
    const int margin = placed.entry->marginRight.value_or(row.part.opt.Number(Opt::MRC));
    fields.push_back({*placed.entry, placed.start + shift, placed.end + shift, margin});
  }
  return fields;
}

// Under FTC without PRC only the totals of a data row have figures.
bool HasFigure(const CellRow& row, const ColLabelEntry& column) {
  const bool totalsOnly =
      row.entry->IsData() && row.part.opt.IsOn(Opt::FTC) && !row.part.opt.IsOn(Opt::PRC);
  return !column.percentagesOnly && !(totalsOnly && column.IsData());
}

bool HasValue(const CellRow& row, const CellLine& line, const ColLabelEntry& column) {
  // An empty `onlyAt` sets no restriction; otherwise it is indexed by position, like the values.
  if (!line.onlyAt.empty() && !line.onlyAt[column.Position()]) return false;
  switch (line.mode) {
    case CellMode::Figures:
      return HasFigure(row, column);
    case CellMode::Counts:
      return !column.percentagesOnly;
    case CellMode::Percentages:
      return ColumnShowsPercent(row.part, column, line.percentKind);
    case CellMode::Aligned:
      // Such a line has no values of its own; its figures come from PutAlignedFigure.
      return false;
    case CellMode::Moment:
    case CellMode::Quantile:
      return true;
    default:
      return column.IsData() && column.kind == ColumnKind::Label;
  }
}

NumberFormat FormatOf(const CellRow& row, const CellLine& line, const ColLabelEntry& column) {
  const FormatOptions& opt = row.part.opt;
  NumberFormat format = NumberFormatOf(opt, 0, line.decimals);
  const bool signs = opt.IsOn(Opt::PCS) && opt.Number(Opt::SFR) == kPercentScale;
  format.missing = column.cuvChar;
  // The cases run from the most settings to the fewest: Figures falls through Counts and Moment to
  // Quantile and gathers what each adds, so their order matters.
  switch (line.mode) {
    case CellMode::Figures:
      format.percentSign = column.pctSignsFig.value_or(signs && opt.IsOn(Opt::PCT));
      [[fallthrough]];
    case CellMode::Counts:
      format.decimals = column.decimalsFig.value_or(line.decimals);
      [[fallthrough]];
    case CellMode::Moment:
      format.zero = column.cazChar;
      format.nearZero = column.cnzChar;
      [[fallthrough]];
    case CellMode::Quantile:
      format.time = TimeFormatOf(opt);
      break;
    case CellMode::Percentages:
      format.percentSign = signs && line.percentKind != PercentKind::Index;
      format.decimals = column.decimalsPct.value_or(line.decimals);
      format.zero = row.entry->czpChar;
      format.nearZero = column.cnzChar;
      break;
    case CellMode::TValue:
      format.zero = u'-';
      [[fallthrough]];
    case CellMode::Probability:
      format.missing = u' ';
      break;
    case CellMode::Aligned:
    case CellMode::Test:
      break;
  }
  return format;
}

// SFX scales weighted figures; numbers of respondents and a row's statistics are as they are.
double ScaledFigure(const CellRow& row, const ColLabelEntry& column) {
  const double value = row.entry->Absolutes()[column.Position()];
  const bool scaled = row.entry->kind == RowKind::Row && column.kind == ColumnKind::Label &&
                      column.column != kUnweightedTotalColumn;
  // A missing value or a text reference is passed on undivided, since division would make another
  // number of it. Under an SFX of 1000 a count of 25000 shows as 25.
  return scaled && IsNumber(value) ? value / row.part.sfx : value;
}

// Serves a single line: the values that were too big are gathered here while the cells are
// written, and ListTooBig prints them afterwards.
class LineFormatter {
 public:
  LineFormatter(CellRow& row, Block& block) : row_(row), block_(block) {}

  void PutCell(const CellLine& line, const Field& field);
  void PutAlignedFigure(const Field& field);
  void ListTooBig();

 private:
  void PutValue(const Field& field, double value, NumberFormat format);
  void Count(NumberOutcome outcome, double value);
  NumberFormat FigureFormat(const ColLabelEntry& column) const {
    return FormatOf(row_, {.decimals = row_.figureDecimals}, column);
  }

  CellRow& row_;
  Block& block_;
  std::vector<double> tooBig_;
};

void LineFormatter::Count(NumberOutcome outcome, double value) {
  // The marks are only ever switched on, so what an earlier cell has set is kept.
  block_.marks.zeroSeen |= outcome == NumberOutcome::Zero;
  block_.marks.nearZeroSeen |= outcome == NumberOutcome::NearZero;
  block_.marks.undefinedSeen |= outcome == NumberOutcome::Missing;
  if (outcome == NumberOutcome::DecimalsDropped) ++block_.overflowCounts.decimalsDiscarded;
  if (outcome != NumberOutcome::TooBig) return;
  ++block_.overflowCounts.valuesTooBig;
  tooBig_.push_back(value);
}

void LineFormatter::PutValue(const Field& field, double value, NumberFormat format) {
  PageLine& line = block_.Line();
  const RowValues* counts = row_.entry ? &row_.entry->figures.values : nullptr;
  // A missing value or a text is masked only in a table where no cell reaches MINSHOW. `counts` is
  // null for a line that belongs to no row entry.
  const Mask mask = IsNumber(value) || row_.part.belowMinShow
                        ? MaskOf(row_.pr, row_.part, field.column, row_.bases, counts)
                        : Mask::None;
  // A mask takes the last position of the field. Returning here also keeps the hidden value out of
  // the marks, the overflow counts and the list of values that were too big.
  if (mask == Mask::MinShow) return line.Put(field.end - 1, MinShowMark(row_.pr, row_.part));
  if (mask == Mask::SmallBase) return line.Put(field.end - 1, kSmallBaseMark);

  format.width = std::max(field.Width(), 0);
  if (PR_ValueClass(value) == ValueClass::Text) {
    const std::u16string text = DisplayText(row_.pr, CellText(row_.pr, row_.part, value));
    // A text that is too long loses its end, whereas a number goes through PR_FormatNumber, which
    // reports how it fitted.
    return line.PutEndingAt(field.end, text.substr(0, format.width));
  }
  const NumberText number = PR_FormatNumber(value, format);
  line.PutEndingAt(field.end, number.text);
  // This character stands just behind the field, where PutMarkerBeside looks for a percent sign.
  if (number.after) line.Put(field.end, number.after);
  Count(number.outcome, value);
}

void LineFormatter::PutCell(const CellLine& line, const Field& field) {
  const ColLabelEntry& column = field.column;
  const Field number = field.BeforeMargin();
  // A <Y> column shows its absolute figure on the percentage line, in the figure's own format.
  if (line.mode == CellMode::Figures ||
      (line.mode == CellMode::Percentages && column.percentAsFigures)) {
    PutValue(number, ScaledFigure(row_, column), FigureFormat(column));
  } else {
    PutValue(number, line.values[column.Position()], FormatOf(row_, line, column));
  }
}

// Puts the absolute figure to the left of the space kept for a percentage. `alignedWith` must be
// set, as PR_FormatCells checks before the call.
void LineFormatter::PutAlignedFigure(const Field& field) {
  const ColLabelEntry& column = field.column;
  const int decimals = column.decimalsPct.value_or(*row_.alignedWith);
  // With 1 decimal and an HLS of 2 this is 3 + 2 + 2 = 7, so in a field that ends at 30 without a
  // margin the figure ends at 23.
  const int taken =
      kWholePercentWidth + (decimals > 0 ? decimals + 1 : 0) + row_.part.opt.Number(Opt::HLS);
  NumberFormat format = FigureFormat(column);
  format.percentSign = false;
  PutValue(field.BeforeMargin(taken), ScaledFigure(row_, column), format);
}

void LineFormatter::ListTooBig() {
  if (!row_.part.opt.IsOn(Opt::PNL)) return;
  int position = 0;
  for (const double value : tooBig_) {
    const std::u16string text = AnsiToWide(DoubleToText(value));
    // At position 70 of a width of 80, a text of 10 characters goes to a new line. The first text
    // of a line is put there whatever its length.
    if (position > 0 && position + std::ssize(text) >= row_.part.width) {
      PR_EndLine(block_);
      position = 0;
    }
    block_.Line().Put(position, text);
    position += static_cast<int>(text.size()) + 1;
  }
  block_.lineOpen = false;
}

// Clears the marker, so that it is printed once.
std::u16string TakeMarker(CellRow& row, const ColLabelEntry& column) {
  const int position = column.Position();
  // MarkerAt gives 0, which is kNoMarker, for a position past the end of the list, so the list is
  // indexed below only where it has an entry.
  if (MarkerAt(row.cellMarkers, position) == kNoMarker) return {};
  const int code = std::exchange(row.cellMarkers[position], kNoMarker);
  return DisplayText(row.pr, MarkerText(row.pr.markerPool, MarkerStyleOf(row.pr, row.part), code));
}

// It needs a blank behind it too: a minus must not be read as the sign of the next figure.
bool PutMarkerBeside(const CellRow& row, const Field& field, std::u16string_view marker,
                     PageLine& line) {
  const int length = static_cast<int>(marker.size());
  const int after = field.end + (line.At(field.end) == u'%' ? 1 : 0);
  int start = after + row.part.opt.Number(Opt::SMS);
  // One blank of the gap is given up when the marker would overrun the line by just one position.
  // With width 80, a field end of 76, an SMS of 1 and 4 characters, the start moves from 77 to 76
  // and the marker ends at 80.
  if (start + length == row.part.width + 1 && start > after) --start;
  // The test covers the gap, the marker and the position behind it. On failure the line is left as
  // it was, and the caller puts the marker below.
  if (start + length > row.part.width || !line.IsBlank(after, start + length + 1)) return false;
  line.Put(start, marker);
  return true;
}

// On as many lines as it takes to keep within the field.
void PutMarkerBelow(const Field& field, std::u16string_view marker, Block& below) {
  // At least 1, because with a width of 0 the loop would never get past the first piece.
  const std::size_t width = std::max(field.Width(), 1);
  for (std::size_t line = 0; line * width < marker.size(); ++line) {
    // Lines are added only as needed, so the markers of all columns start on the same line. A
    // field of width 3 splits "abcdefg" into "abc", "def" and "g"; an empty marker adds nothing.
    if (line == below.lines.size()) below.lines.emplace_back();
    below.lines[line].PutEndingAt(field.end, marker.substr(line * width, width));
  }
}

void PlaceMarkers(CellRow& row, std::span<const Field> fields, Block& block) {
  PageLine& line = block.Line();
  // Asked first, since a marker can reach into the next field.
  std::vector<const Field*> filled;
  for (const Field& field : fields) {
    if (!line.IsBlank(field.start, field.end)) filled.push_back(&field);
  }
  Block below;
  // A column that is blank on this line keeps its code, which a later line of the row can still
  // print.
  for (const Field* field : filled) {
    const std::u16string marker = TakeMarker(row, field->column);
    if (!marker.empty() && !PutMarkerBeside(row, field->BeforeMargin(), marker, line)) {
      PutMarkerBelow(*field, marker, below);
    }
  }
  block.Append(std::move(below));
}

}  // namespace

void PR_FormatCells(CellRow& row, const CellLine& line, Block& block) {
  const std::vector<Field> fields = FieldsOf(row);
  const bool aligns =
      row.alignedWith && (line.mode == CellMode::Percentages || line.mode == CellMode::Aligned);
  LineFormatter formatter(row, block);
  for (const Field& field : fields) {
    const bool hasValue = HasValue(row, line, field.column);
    if (hasValue) formatter.PutCell(line, field);
    // PutCell has already shown the absolute figure of such a column, so it is not put beside
    // itself.
    const bool figurePrinted = hasValue && field.column.percentAsFigures;
    if (aligns && !figurePrinted && HasFigure(row, field.column)) formatter.PutAlignedFigure(field);
  }
  // Reset after the loop, since PutAlignedFigure reads it for each field; from here on no other
  // line repeats the figures.
  if (aligns) row.alignedWith.reset();

  // Under an SMS of 99 the codes stay in the row until PlaceMarkersBelow takes them.
  if (row.cellMarkers.empty() || row.part.opt.Number(Opt::SMS) == kMarkersBelow) {
    PR_EndLine(block);
  } else {
    PlaceMarkers(row, fields, block);
  }
  formatter.ListTooBig();
}

void PlaceMarkersBelow(CellRow& row, Block& block) {
  if (row.part.opt.Number(Opt::SMS) != kMarkersBelow) return;
  Block below;
  for (const Field& field : FieldsOf(row)) {
    // The whole field is used here, margin included, and columns that are blank in the row's lines
    // get their markers too.
    PutMarkerBelow(field, TakeMarker(row, field.column), below);
  }
  block.Append(std::move(below));
}

}  // namespace zq::print
