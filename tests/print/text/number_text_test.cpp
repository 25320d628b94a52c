/*
 * Feeds a table of values and formats to PR_FormatNumber and compares both the text and the
 * outcome it reports. The cases cover rounding, the characters that stand in for zero, near-zero
 * and missing values, numbers too wide for their field, signs that fall outside it, and times.
 */
#include "print/text/number_text.h"

#include <gtest/gtest.h>

#include "framework/undefined.h"
#include "platform/code_page.h"

namespace zq::print {
namespace {

TEST(NumberText, FollowsTheFormat) {
  using enum NumberOutcome;
  using enum TimeFormat;
  // In the short form of a format the first number is the width and the second the decimals. The
  // width counts every character: 1,234.5 needs 7, so in 6 it loses its decimals if that is
  // allowed and otherwise becomes >>. A value is near zero when it rounds to zero, as 0.004 does
  // at two decimals and 0.005 does not. Times are in seconds and are rounded before they are
  // split: 3599.7 becomes 3600 or 1:00:00, and 7190 becomes 120 minutes or 2:00.
  const struct {
    double value;
    NumberFormat format;
    std::string_view expected;  // A '|' marks the end of the field when something follows it.
    // Cases that name no outcome expect Digits, even the undefined value whose `missing` is a
    // blank and whose text is empty.
    NumberOutcome outcome = Digits;
  } cases[] = {
      {2.5, {5, 0}, "3"},
      {-2.5, {5, 0}, "-3"},
      {0.285, {5, 2}, ".29"},  // Although the nearest double lies below it.
      {9.96, {5, 1}, "10.0"},
      {1e17, {20, 0}, "100000000000000000"},
      {717834755329264.5, {20, 0}, "717834755329264"},   // A tie of the 15 digits goes to even,
      {717834755329265.5, {20, 0}, "717834755329266"},   // either way.
      {1234567.890123455, {20, 8}, "1234567.89012346"},  // Its double lies above the half.
      {99999999999999.99, {20, 1}, "100000000000000.0"},
      {9.999999999999999, {20, 14}, "10.00000000000000"},
      {1.25e-9, {20, 11}, ".00000000125"},  // Too small for the quick digits.
      {1.25e-9, {20, 10}, ".0000000013"},
      {0, {5, 2}, ".00"},
      {0, {.width = 5, .decimals = 2, .zeroBeforePoint = true}, "0.00"},
      {0,
       {.width = 5, .percentSign = true, .zero = u'-', .percentWithCharacters = true},
       "-|%",
       Zero},
      {0, {.width = 5, .percentSign = true, .zero = u'-'}, "-", Zero},
      {0.004, {.width = 5, .decimals = 2, .nearZero = u'*'}, "*", NearZero},
      {0.005, {.width = 5, .decimals = 2, .nearZero = u'*'}, ".01"},
      {kUndefinedReal, {.width = 5, .missing = u'?'}, "?", Missing},
      {kUndefinedReal, {.width = 5, .missing = u' '}, ""},
      {kUndefinedReal, {5, 1}, ".0"},
      {1234.5, {.width = 7, .decimals = 1, .thousands = true}, "1,234.5"},
      {1234.5,
       {.width = 6, .decimals = 1, .thousands = true, .dropDecimals = true},
       "1,235",
       DecimalsDropped},
      {1234.5, {.width = 6, .decimals = 1, .thousands = true}, ">>", TooBig},
      {-99999, {5, 0}, ">>", TooBig},
      {1e308, {1, 30}, ">", TooBig},
      {-12.5, {.width = 7, .decimals = 1, .parentheses = true}, "(12.5|)"},
      {-12.5, {.width = 7, .decimals = 1, .percentSign = true, .parentheses = true}, "(12.5)|%"},
      {3725, {.width = 8, .time = HoursMinutesSeconds}, "1:02:05"},
      {3599.7, {.width = 8, .time = HoursMinutesSeconds}, "1:00:00"},
      {3725, {.width = 8, .time = HoursMinutes}, "1:02"},
      {7190, {.width = 8, .time = HoursMinutes}, "2:00"},
  };
  for (const auto& [value, format, expected, outcome] : cases) {
    SCOPED_TRACE(value);
    NumberText number = PR_FormatNumber(value, format);
    // The character after the field is joined on behind a bar, so that "(12.5|)" and "(12.5)|%"
    // tell whether the parenthesis or the percent sign was left outside.
    if (number.after) number.text += {u'|', number.after};
    EXPECT_EQ(WideToUtf8(number.text), expected);
    EXPECT_EQ(number.outcome, outcome);
  }
}

}  // namespace
}  // namespace zq::print
