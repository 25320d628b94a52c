// The one rule by which a number becomes the text of a field on a printed page.
#pragma once

#include <string>

#include "framework/format_options.h"

namespace zq::print {

enum class TimeFormat { None, HoursMinutesSeconds, HoursMinutes };  // The values of PNS.

TimeFormat TimeFormatOf(const FormatOptions& opt);

struct NumberFormat {
  int width = 0;
  int decimals = 0;
  bool percentSign = false;
  // What is printed in place of the number; '0' prints the number itself.
  char16_t zero = u'0';
  char16_t nearZero = u'0';
  char16_t missing = u'0';
  TimeFormat time = TimeFormat::None;

  bool percentWithCharacters = false;  // PCZ
  bool parentheses = false;            // PNN
  bool thousands = false;              // CIT
  bool zeroBeforePoint = false;        // ZBD
  bool dropDecimals = false;           // DPL
};

// A format with the table's PCZ, PNN, CIT, ZBD and DPL.
NumberFormat NumberFormatOf(const FormatOptions& opt, int width, int decimals);

enum class NumberOutcome {
  Digits,
  Zero,  // These three: the character for it was printed, and is not a blank.
  NearZero,
  Missing,
  DecimalsDropped,
  TooBig,  // ">>" was printed.
};

struct NumberText {
  std::u16string text;  // To be right-aligned in the field, which it never exceeds.
  char16_t after = 0;   // '%' or ')' for the position after the field; 0 for none.
  NumberOutcome outcome = NumberOutcome::Digits;
};

// A figure as the pages print it.
NumberText PR_FormatNumber(double value, const NumberFormat& format);

}  // namespace zq::print
