/*
 * Checks that XML escaping replaces markup characters and drops control characters, noncharacters
 * and halves of surrogate pairs.
 */
#include "framework/text/xml.h"

#include <gtest/gtest.h>

namespace zq {
namespace {

TEST(Xml, EscapesMarkupAndDropsWhatNoParserAccepts) {
  EXPECT_EQ(XmlEscaped("<a b=\"c\">'&'"), "&lt;a b=&quot;c&quot;&gt;&apos;&amp;&apos;");
  EXPECT_EQ(XmlEscaped("a\x01\tb\x1F\xF0\x9F\x98\x80"), "a\tb\xF0\x9F\x98\x80");
  // Both lone halves go, but the letter behind a high one stays.
  EXPECT_EQ(XmlEscapedW(std::u16string{0xDE00, u'a', 0xD83D, u'b', 0xFFFF, 0xD83D}), u"ab");
  EXPECT_EQ(XmlEscapedW(std::u16string{u'a', u'b', 0xD83D, 0xDE00, u'c', 0xFFFE, 0xDE00, u'&'}),
            (std::u16string{u'a', u'b', 0xD83D, 0xDE00, u'c', u'&', u'a', u'm', u'p', u';'}));
  EXPECT_EQ(XmlEscapedW(u"plain text"), u"plain text");
}

}  // namespace
}  // namespace zq
