#include "print/spreadsheet/cell_text.h"

#include <algorithm>
#include <cmath>

#include "framework/text/numbers.h"
#include "framework/text/strings.h"
#include "platform/code_page.h"
#include "print/figures/cell_rules.h"
#include "print/statistics/table_statistics.h"
#include "print/text/text_store.h"

namespace zq::print {
namespace {

std::u16string QuotedCharacter(char16_t character) {
  // The view is given its length of 1, since a lone character has no terminator after it.
  return Quoted(std::u16string_view(&character, 1));
}

std::optional<std::u16string> MaskCell(const COMPRI& pr, const TablePart& part,
                                       const ColLabelEntry& column, const RowLabelEntry& row,
                                       const RowValues* counts) {
  // The bases are dereferenced unchecked, so the row must have them before its cells are asked
  // for. The counts may be null, as on a line of statistics.
  const Mask mask = MaskOf(pr, part, column, *row.figures.bases, counts);
  if (mask == Mask::None) return std::nullopt;
  return mask == Mask::MinShow ? QuotedIfNeeded(pr, MinShowMark(pr, part))
                               : std::u16string(kSmallBaseMark);
}

// The character that the pages show in place of the value, if it is zero or undefined.
std::optional<char16_t> StandIn(double value, char16_t zero, char16_t undefined) {
  // Tested first, so that only real numbers are compared with zero.
  if (!IsNumber(value)) return undefined;
  return value == 0 ? std::optional(zero) : std::nullopt;
}

// A blank leaves the cell empty, and any other character is used only under the letter Z.
std::optional<std::u16string> StandInCell(const COMPRI& pr, std::optional<char16_t> standIn) {
  if (standIn == u' ') return u"";
  if (standIn && pr.run.csvOpt.zeroAsFormats) return QuotedCharacter(*standIn);
  return std::nullopt;
}

// Rounded under the letter R, or to at least `leastDecimals` if they were given; otherwise in full.
std::u16string NumberCell(const COMPRI& pr, double value, int decimals,
                          std::optional<int> leastDecimals) {
  std::string text;
  // The letter R wins over leastDecimals. Without R, leastDecimals 1 and decimals 2 give two
  // decimals, as the larger of the two counts.
  if (pr.run.csvOpt.roundedAsFormats) {
    text = DoubleToTextFixed(value, decimals);
  } else if (leastDecimals) {
    text = DoubleToTextFixed(value, std::max(*leastDecimals, decimals));
  } else {
    text = DoubleToText(value);
  }
  if (text.ends_with('.')) text.pop_back();
  // With no decimals asked for, "7.0" becomes "7", but "7.5" stays as it is, so no digits of value
  // are lost.
  if (decimals == 0 && text.ends_with(".0")) text.resize(text.size() - 2);
  return Utf8ToWide(text);
}

// The number with its percent sign, or under the letter Z the CNZ character if it rounds to zero.
std::u16string NumberOrNearZeroCell(const COMPRI& pr, const TablePart& part, double value,
                                    int decimals, std::optional<int> leastDecimals,
                                    bool percentSign) {
  const std::u16string sign = percentSign ? u"%" : u"";
  const char16_t nearZero = OptionChar(pr, part, Opt::CNZ);
  if (value != 0 && pr.run.csvOpt.zeroAsFormats && nearZero != u'0' &&
      DoubleToTextFixed(value, decimals).find_first_of("123456789") == std::string::npos) {
    return nearZero == u' ' ? QuotedCharacter(nearZero) : Quoted(nearZero + sign);
  }
  return NumberCell(pr, value, decimals, leastDecimals) + sign;
}

// Without leading groups of zero: "7", "5:07", "1:02:05".
std::u16string TimeCell(double seconds, TimeFormat format) {
  const bool withSeconds = format == TimeFormat::HoursMinutesSeconds;
  // Rounding comes before the split into groups, so that 59.6 seconds become 60 and then "1:00",
  // not "0:60". Working on the absolute value rounds halves away from zero.
  double rest = std::floor(std::abs(withSeconds ? seconds : seconds / 60) + 0.5);
  // The sign is dropped when the value rounds to zero, so there is no "-0".
  const char* sign = seconds < 0 && rest > 0 ? "-" : "";
  std::string groups;
  // Each turn splits off the last two digits: 3725 seconds give ":05" and 62, then ":02:05" and 1,
  // hence "1:02:05". Without seconds there is one turn at most, and the hours may grow past two
  // digits.
  for (int left = withSeconds ? 2 : 1; left > 0 && rest >= 60; --left) {
    groups.insert(0, Format(":%02.0f", std::fmod(rest, 60)));
    rest = std::floor(rest / 60);
  }
  return Quoted(Utf8ToWide(Format("%s%.0f", sign, rest) + groups));
}

}  // namespace

std::u16string QuotedIfNeeded(const COMPRI& pr, std::u16string_view text) {
  // The closing 0 ends the set, which find_first_of reads as a terminated string.
  const char16_t special[] = {static_cast<char16_t>(pr.run.zqvars.fieldSep), u'"', u'\r', u'\n', 0};
  return text.find_first_of(special) == std::u16string_view::npos ? std::u16string(text)
                                                                  : Quoted(text);
}

std::u16string PR_CsvFigure(COMPRI& pr, const TablePart& part, const ColLabelEntry& column,
                            const FigureLine& line) {
  if (column.percentagesOnly) return {};
  if (const auto mask = MaskCell(pr, part, column, line.entry, line.counts)) return *mask;

  double value = line.values[column.Position()];
  // Special values that stand for text must leave here, before the tests below take them for
  // undefined numbers.
  if (PR_ValueClass(value) == ValueClass::Text)
    return QuotedIfNeeded(pr, CellText(pr, part, value));
  if (line.probabilities && !IsNumber(value)) return {};
  const std::optional<char16_t> standIn = StandIn(value, line.entry.cazChar, line.entry.cuvChar);
  if (const auto cell = StandInCell(pr, standIn); cell && standIn != u'0') return *cell;
  if (standIn) value = 0;

  if (line.time != TimeFormat::None) return TimeCell(value, line.time);
  const SpreadsheetOptions& letters = pr.run.csvOpt;
  return NumberOrNearZeroCell(pr, part, value, column.decimalsFig.value_or(line.decimals),
                              line.counts != nullptr ? letters.csvDpFig : letters.csvDpOther,
                              line.percentSign);
}

std::u16string PR_CsvPercent(const COMPRI& pr, const TablePart& part, const ColLabelEntry& column,
                             const RowLabelEntry& row, PercentKind kind) {
  if (!ColumnShowsPercent(part, column, kind)) return {};
  if (const auto mask = MaskCell(pr, part, column, row, &row.figures.values)) return *mask;

  const bool asFigure = column.percentAsFigures;
  // A column marked percentAsFigures takes the row's absolutes instead, with the zero character
  // for absolutes, and gets no percent sign.
  double value = (asFigure ? row.Absolutes() : row.figures.Percentages(kind))[column.Position()];
  const std::optional<char16_t> standIn =
      StandIn(value, asFigure ? row.cazChar : row.czpChar, row.cuvChar);
  if (const auto cell = StandInCell(pr, standIn)) return *cell;
  if (standIn) value = 0;

  const int decimals = part.opt.Number(Opt::DPR);
  if (asFigure) {
    return NumberCell(pr, value, column.decimalsFig.value_or(decimals), pr.run.csvOpt.csvDpFig);
  }
  return NumberOrNearZeroCell(pr, part, value, decimals, pr.run.csvOpt.csvDpPct,
                              part.opt.IsOn(Opt::PCS));
}

std::u16string PR_CsvMarks(const COMPRI& pr, const TablePart& part, double count, int markerCode) {
  const MarkerStyle style = MarkerStyleOf(pr, part);
  const auto within = [&](Opt limit) {
    constexpr double kRoundingAllowance = 1e-8;
    // The limit itself is included: with a limit of 30, counts of 1 to 30 are flagged and 31 is
    // not. A limit below 1 switches the flag off, and a count of zero gets none.
    return count > 0 && part.opt.Number(limit) >= 1 &&
           count - kRoundingAllowance < part.opt.Number(limit);
  };
  std::u16string marks;
  if (within(Opt::LMB) || within(Opt::LMA)) {
    // LMB goes first when both apply: with LMB 30 and LMA 100, a count of 25 gets the B flag and
    // 60 the A flag.
    const int flag = within(Opt::LMB) ? kCheckLimitBMarker : kCheckLimitAMarker;
    marks = MarkerText(pr.markerPool, style, flag) + u' ';
  }
  marks += MarkerText(pr.markerPool, style, markerCode);
  if (marks.empty() && !pr.run.csvOpt.blankEmptyMarkers) return {};
  // The leading blank keeps a spreadsheet from taking "+" or "-" for the start of a formula.
  return Quoted(u' ' + marks);
}

}  // namespace zq::print
