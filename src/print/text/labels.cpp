/*
 * Chooses what stands as the label of a row or column and makes it a Composition. Label texts and
 * fixed wordings go through the composer, while numbers are formatted by PR_NumberText and may
 * then shed blanks to fit the line. Text values skip the composer's script handling, so a '<' in
 * them is printed as it is.
 */
#include "print/text/labels.h"

#include "framework/text/strings.h"
#include "platform/code_page.h"
#include "print/text/number_text.h"

namespace zq::print {
namespace {

constexpr int kMostValueDecimals = 10;
constexpr int kWidestNumberLabel = 40;
constexpr std::size_t kExactDigits = 16;  // From here on a double loses digits.

Composition RightAligned(std::u16string text, int width) {
  if (std::ssize(text) < width) text.insert(0, width - text.size(), u' ');
  return PlainText(text);
}

// A number that would not be seen whole gives up its leading blanks.
Composition FittedTo(int lineWidth, Composition number) {
  // Only blanks are cut: "   12" becomes " 12" for a width of 3 and "12", no shorter, for a width
  // of 1.
  std::u16string& text = number.lines.front().text;
  if (lineWidth > 0 && std::ssize(text) > lineWidth) {
    text.erase(0, std::min(text.size() - lineWidth, text.find_first_not_of(u' ')));
  }
  return number;
}

Composition TextValueLabel(const COMPRI& pr, std::u16string_view value, const TextStyle& style) {
  std::u16string text = DisplayText(pr, value);
  if (style.target == TextTarget::Page && std::ssize(text) > style.lineWidth) {
    // If the first position cut off is a second-column mark, its character must go too: a width of
    // 5 then keeps 4 positions.
    const bool splitsCharacter = style.lineWidth > 0 && text[style.lineWidth] == kSecondColumn;
    text.resize(style.lineWidth - (splitsCharacter ? 1 : 0));
  }
  return PlainText(RTrimW(text));
}

Composition ValueLabel(COMPRI& pr, const TablePart& part, const ListedValue& value,
                       const TextStyle& style, const ValueFormat& format) {
  if (const auto* text = std::get_if<std::u16string>(&value)) {
    return TextValueLabel(pr, *text, style);
  }
  if (const auto* whole = std::get_if<std::int64_t>(&value)) {
    Composition label = PR_NumberText(part, static_cast<double>(*whole), format.integerWidth, 0);
    // PR_FormatNumber keeps 15 significant digits and would show 1234567890123456 as
    // 1234567890123460, so long integers are written from their own digits. A minus sign counts
    // towards the 16.
    if (const std::string digits = std::to_string(*whole); digits.size() >= kExactDigits) {
      label = RightAligned(AnsiToWide(digits), format.integerWidth);
    }
    return FittedTo(style.lineWidth, std::move(label));
  }
  if (const auto* real = std::get_if<double>(&value)) {
    int decimals = part.opt.Number(Opt::DPW);
    // A setting above 10 falls back to the option's default and is not cut to 10;
    // `format.decimals` replaces either.
    if (decimals > kMostValueDecimals) decimals = InfoOf(Opt::DPW).defaultValue;
    return FittedTo(style.lineWidth, PR_NumberText(part, *real, kRealValueWidth,
                                                   format.decimals.value_or(decimals)));
  }
  return PR_LoadText(pr, part, SpecialText::UND, style);
}

}  // namespace

// The first source that applies wins: text, listed value, effective base, ordinal. The ordinal is
// one less than the row and at least 0, so row 4 shows 3.
Composition RowLabel(COMPRI& pr, const TablePart& part, const RowLabelEntry& row,
                     const TextStyle& style, const ValueFormat& format) {
  if (row.label) return PR_ReadTextItem(pr, part, {row.label}, style);
  if (row.listedValue) return ValueLabel(pr, part, *row.listedValue, style, format);
  if (row.kind == RowKind::EffectiveBase) return WordingLabel(pr, part, kEffectiveBaseLabel, style);
  return FittedTo(style.lineWidth, PR_NumberText(part, std::max(row.row - 1, 0), kOrdinalWidth, 0));
}

Composition ColumnLabel(COMPRI& pr, const ColLabelEntry& column, const TextStyle& style,
                        bool keepTestMark) {
  const TablePart& part = pr.unit.First();
  if (!column.label) {
    const int number = std::max(column.column - kTotalColumn, 0);
    return FittedTo(style.lineWidth, PR_NumberText(part, number, kOrdinalWidth, 0));
  }
  TextStyle own = style;
  own.columnLabel = style.target == TextTarget::Page;
  // Overrides the caller's style: `keepTestMark` alone decides about the mark.
  own.dropTestMark = !keepTestMark;
  return PR_ReadTextItem(pr, part, {column.label}, own);
}

// The wording is read as script text, so a '<' or a backquote in it would be interpreted.
Composition WordingLabel(COMPRI& pr, const TablePart& part, std::u16string_view wording,
                         const TextStyle& style) {
  const TextElement element{.lines = {WideToAnsi(wording)}};
  return PR_ReadTextItem(pr, part, {&element}, style);
}

Composition PR_NumberText(const TablePart& part, double value, int width, int decimals) {
  // A label is never replaced by the mark for a number that is too big.
  NumberFormat format = NumberFormatOf(part.opt, width, decimals);
  NumberText number = PR_FormatNumber(value, format);
  if (number.outcome == NumberOutcome::TooBig) {
    format.width = kWidestNumberLabel;
    number = PR_FormatNumber(value, format);
  }
  Composition label = RightAligned(std::move(number.text), width);
  // Added behind the padding so that the digits stay aligned: -5 with PNN in width 5 gives three
  // blanks, "(5" and then ")", six positions in all.
  if (number.after) label.lines.front().text += number.after;
  return label;
}

// Each name ends in a blank, ready for the number. Other counts, such as 5, give "Quantile ".
std::u16string_view PR_QuantileName(int count) {
  switch (count) {
    case 3:
      return u"Tercile ";
    case 4:
      return u"Quartile ";
    case 10:
      return u"Decile ";
    case 20:
      return u"Vigintile ";
    case 100:
      return u"Percentile ";
    default:
      return u"Quantile ";
  }
}

Composition QuantileLabel(int count, int number) {
  return PlainText(std::u16string(PR_QuantileName(count)) + AnsiToWide(std::to_string(number)));
}

}  // namespace zq::print
