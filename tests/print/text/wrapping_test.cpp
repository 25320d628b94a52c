/*
 * Checks how PR_WrapLabelText cuts a label into lines, first with chosen examples and then with
 * random texts that must keep their characters and their width. The wrapper returns pieces as a
 * start and a length within the text, which the tests cut out themselves. The display widths of
 * single characters are tested alongside.
 */
#include "print/text/wrapping.h"

#include <gtest/gtest.h>

#include <random>

#include "platform/code_page.h"
#include "print/text/display_width.h"

namespace zq::print {
namespace {

std::string Wrapped(std::u16string_view text, const WrapRules& rules) {
  std::u16string lines;
  for (const auto [start, length] : PR_WrapLabelText(text, rules).pieces) {
    lines.append(lines.empty() ? u"" : u"|").append(text.substr(start, length));
  }
  return WideToUtf8(lines);
}

TEST(Wrapping, BreaksWhereAReaderWould) {
  // Widths count char16_t units. In the wide cases a U+200B holds the second column, so two such
  // characters need 4 units and do not fit in 3. The text of 16 units at width 15 could leave "ff"
  // alone on its second line, but is expected as 7 and 8. With {8, 4} the first line may take 8
  // units and later ones 4.
  const struct {
    std::string_view why;
    std::u16string_view text;
    WrapRules rules;
    std::string_view expected;
  } cases[] = {
      {"blanks at the ends are dropped", u"  Tea  ", {5}, "Tea"},
      {"PBL drops only one", u"  Tea  ", {.width = 9, .keepBlanks = true}, " Tea "},
      {"a word that just fits stays whole", u"Aged 18-34", {5}, "Aged|18-34"},
      {"after a slash or a comma", u"Tea/milk, jam", {5}, "Tea/|milk,|jam"},
      {"a long word is cut", u"Midlands", {5}, "Mid|lands"},
      {"a rule is shortened", u"----------", {4}, "----"},
      {"a short first line is evened out", u"a bb cc dd ee ff", {15}, "a bb cc|dd ee ff"},
      {"later lines leave room for IRO", u"abc def ghi", {8, 4}, "abc def|ghi"},
      {"a wide character keeps its second column",
       u"あ\u200Bい\u200Bう\u200B",
       {3},
       "あ\u200B|い\u200B|う\u200B"},
      {"and a surrogate pair its second half", u"a😀b", {2}, "a|😀|b"},
  };
  for (const auto& [why, text, rules, expected] : cases) {
    EXPECT_EQ(Wrapped(text, rules), expected) << why;
  }
}

TEST(Wrapping, LosesNoCharacterAndKeepsToTheWidth) {
  // The fixed seed gives the same 2000 texts in every run, so a failure can be repeated.
  std::mt19937 random(1);
  for (int round = 0; round < 2000; ++round) {
    // Starting with x keeps the text from being empty or beginning with a blank. Up to 17 more
    // characters follow, and the two blanks in the alphabet make them twice as likely as any
    // other.
    std::u16string text = u"x";
    for (int i = random() % 18; i > 0; --i) text += u"abcd  ,/"[random() % 8];
    const int width = 1 + random() % 12;
    // The indent stays below the width, which leaves later lines at least one column.
    const WrapRules rules{width, static_cast<int>(random() % width), random() % 2 == 0};
    SCOPED_TRACE(WideToUtf8(text) + " in " + std::to_string(width));

    std::u16string kept;
    for (const auto [start, length] : PR_WrapLabelText(text, rules).pieces) {
      ASSERT_LE(length, width - (kept.empty() ? 0 : rules.overflowIndent));
      kept += text.substr(start, length);
    }
    // Wrapping may drop blanks where it breaks a line, so only the other characters are compared,
    // in their order.
    std::erase(kept, u' ');
    std::erase(text, u' ');
    ASSERT_EQ(WideToUtf8(kept), WideToUtf8(text));
  }
}

// Control characters give -1 and combining marks 0. ° and Ж are narrow except by East Asian rules.
// Half of a surrogate pair counts 1, so that a whole pair comes to 2.
TEST(DisplayWidth, TellsWideFromNarrow) {
  const struct {
    char16_t unit;
    int width, eastAsianWidth;
  } cases[] = {{u'A', 1, 1},   {u'\t', -1, -1}, {0x0301, 0, 0}, {u'あ', 2, 2}, {0x303F, 1, 1},
               {0x3099, 0, 0}, {u'°', 1, 2},    {u'Ж', 1, 2},   {0xD83D, 1, 1}};
  for (const auto& [unit, width, eastAsianWidth] : cases) {
    EXPECT_EQ(WideCharDisplayWidth(unit), width) << int{unit};
    EXPECT_EQ(WideCharDisplayWidthCJK(unit), eastAsianWidth) << int{unit};
  }
}

}  // namespace
}  // namespace zq::print
