/*
 * Writes a number into a fixed field: special values become their marks, and others are tried with
 * ever fewer decimals until they fit.
 */
#include "engine/report/number_text.h"

#include <algorithm>
#include <cmath>

#include "framework/text/numbers.h"
#include "framework/undefined.h"
#include "platform/code_page.h"

namespace zq::engine {
namespace {

std::u16string RightAligned(std::u16string text, std::size_t width) {
  return text.insert(0, width - std::min(width, text.size()), u' ');
}

std::string UnsignedText(const FormatOptions& options, double x, int decimals) {
  std::string text = DoubleToTextFixed(std::fabs(x), decimals);
  if (text.ends_with('.')) text.pop_back();
  if (options.IsOn(Opt::CIT)) {
    // Works leftwards from the decimal point or the end: 1234567.5 becomes 1234,567.5 and then
    // 1,234,567.5.
    for (std::size_t at = std::min(text.find('.'), text.size()); at > 3;)
      text.insert(at -= 3, 1, ',');
  }
  if (text.starts_with("0.") && !options.IsOn(Opt::ZBD)) text.erase(0, 1);
  return text;
}

}  // namespace

std::u16string TX_FormatNumber(const FormatOptions& options, double x, std::size_t width,
                               int decimals, NumberMarks marks) {
  const auto marked = [&](char16_t mark) { return RightAligned({mark}, width); };
  // Tested before the undefined value is turned into 0, so that one is written as a number and
  // does not take the mark for zero.
  if (x == 0 && marks.zero != u'0') return marked(marks.zero);
  if (x == kUndefinedReal) {
    if (marks.undefined != u'0') return marked(marks.undefined);
    x = 0;
  }
  const bool bracketed = x < 0 && options.IsOn(Opt::PNN);
  decimals = std::clamp(decimals, 0, static_cast<int>(width));
  // In a width of 5, 1234.56 is tried as 1234.56 and 1234.6 before 1235 fits. Infinities and NaN
  // skip the loop and end as ">>".
  for (int kept = decimals; kept >= 0 && std::isfinite(x); --kept) {
    std::string text = UnsignedText(options, x, kept);
    // Judged on the text at the current decimals: 0.004 counts as zero at two decimals, but not at
    // three.
    const bool roundsToZero = x != 0 && text.find_first_not_of("0.") == std::string::npos;
    if (roundsToZero && marks.nearlyZero != u'0') return marked(marks.nearlyZero);
    if (x < 0) text.insert(0, 1, bracketed ? '(' : '-');
    if (text.size() <= width)
      return RightAligned(AnsiToWide(text), width) + (bracketed ? u")" : u"");
  }
  return RightAligned(u">>", width);
}

}  // namespace zq::engine
