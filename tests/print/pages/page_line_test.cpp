/*
 * Checks where PageLine puts text, which part of it is cut at either end of the line, and how gaps
 * are filled with blanks.
 */
#include "print/pages/page_line.h"

#include <gtest/gtest.h>

#include <string>

namespace zq::print {
namespace {

TEST(PageLine, TextIsPutWithinTheLineAndPaddedWithBlanks) {
  const std::u16string last(u"xyz");
  const struct {
    int position;
    std::u16string_view text;
    std::u16string expected;
  } cases[] = {
      {0, u"abc", u"abcdef"},
      {2, u"XY", u"abXYef"},
      {4, u"WXYZ", u"abcdWXYZ"},
      {8, u"QR", u"abcdef  QR"},
      {-2, u"QRST", u"STcdef"},
      {-3, u"QR", u"abcdef"},
      {3, u"", u"abcdef"},
      {kPageLineLength - 1, last, u"abcdef" + std::u16string(kPageLineLength - 7, u' ') + u'x'},
      {kPageLineLength, last, u"abcdef"},
  };
  // At -2, "QRST" loses two letters and "ST" lands at 0; at the last position only the x of "xyz"
  // fits.
  for (const auto& [position, text, expected] : cases) {
    SCOPED_TRACE(position);
    PageLine line;
    line.Put(0, u"abcdef");
    line.Put(position, text);
    EXPECT_EQ(line.text(), expected);
  }
  PageLine line;
  // The position is the one just after the text, so "ab" takes places 3 and 4.
  line.PutEndingAt(5, u"ab");
  EXPECT_EQ(line.text(), u"   ab");
}

}  // namespace
}  // namespace zq::print
