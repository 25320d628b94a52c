/*
 * Pins down the exact results of the helpers for numbers, strings, paths, CSV text and code
 * frames, mostly by cases at the edge of a rule. The number, string and path helpers are called
 * directly, while CSV and code frames need a run, whose log or terminal must then show the message
 * for faulty input.
 */
#include <gmock/gmock.h>

#include <cmath>
#include <limits>
#include <string>

#include "framework/code_frames.h"
#include "framework/files/csv_files.h"
#include "framework/files/output_names.h"
#include "framework/files/paths.h"
#include "framework/text/numbers.h"
#include "framework/text/strings.h"
#include "support/test_run.h"

namespace zq {
namespace {

using testing::HasSubstr;

TEST(Numbers, HalvesRoundAwayFromZero) {
  // A half goes up in size, so 2.5 gives 3 and not the even 2, and a result of zero loses its
  // minus sign. For 1e308 the length is 309 digits, the point and 9 decimals, 319 in all.
  EXPECT_EQ(DoubleToFixed(2.5, 0), "3");
  EXPECT_EQ(DoubleToFixed(-0.125, 2), "-0.13");
  EXPECT_EQ(DoubleToFixed(-0.04, 1), "0.0");
  EXPECT_EQ(DoubleToFixed(1e308, 9).size(), 319u);
  EXPECT_EQ(DoubleToTextFixed(9.96, 1), "10.0");
  EXPECT_EQ(DoubleToTextFixed(-99.5, 0), "-100");
  // The double nearest to 1.005 lies just below it, so 1.01 comes out only if its short decimal
  // text is what gets rounded.
  EXPECT_EQ(DoubleToTextFixed(1.005, 2), "1.01");
  EXPECT_EQ(DoubleToTextFixed(2, 3), "2.000");
  EXPECT_EQ(DoubleToTextFixed(1e20, 1), "100000000000000000000.0");
}

TEST(Numbers, PlainTextHasAboutFifteenDigits) {
  // A whole number gets ".0" while it is short, but 1e20 does not. The sum 0.1 + 0.2 is stored as
  // 0.30000000000000004, whose excess lies beyond the digits shown.
  const std::pair<double, std::string_view> cases[] = {
      {0, "0.0"},
      {2, "2.0"},
      {0.1, "0.1"},
      {0.1 + 0.2, "0.3"},
      {1.0 / 3, "0.333333333333333"},
      {-200.0 / 3, "-66.6666666666667"},
      {1e-5 / 3, "0.00000333333333333333"},
      {1e20, "100000000000000000000"},
      {0x1p110, "1298074214633706907132624082305024"},
      {-1e-40, "0.0"},
  };
  for (const auto& [x, text] : cases) EXPECT_EQ(DoubleToText(x), text);
}

TEST(Numbers, PlainTextOfNumbersFromOneOnIsWorkedOutInIntegers) {
  const double kNaN = std::numeric_limits<double>::quiet_NaN();
  const double kInfinity = std::numeric_limits<double>::infinity();
  // The limit is 16 characters, sign and point included. Thus 12345678901234.0 just fits, while a
  // number of 15 digits has no room for its ".0" and goes without.
  const std::pair<double, std::string_view> cases[] = {
      {1, "1.0"},
      {-1, "-1.0"},
      {-0.0, "0.0"},
      {2.25, "2.25"},
      {45.678, "45.678"},
      {100.0 / 3, "33.3333333333333"},
      {1 + 0x1p-14, "1.00006103515625"},      // Exactly 16 characters.
      {-(1 + 0x1p-14), "-1.00006103515625"},  // One more, so rounded, to the same digits.
      {1 + 0x1p-15, "1.00003051757813"},      // A half, rounded away from zero.
      {-(1 + 0x1p-15), "-1.00003051757813"},
      {10 - 0x1p-49, "10.0"},  // Rounding reaches another whole digit.
      {12345678901234, "12345678901234.0"},
      {-12345678901234, "-12345678901234.0"},
      {123456789012345, "123456789012345"},
      {-123456789012345, "-123456789012345"},
      {999999999999999.9, "1000000000000000"},
      {1e15, "1000000000000000"},
      {kInfinity, "inf"},
      {-kInfinity, "-inf"},
      {kNaN, "nan"},
  };
  for (const auto& [x, text] : cases) {
    SCOPED_TRACE(x);
    EXPECT_EQ(DoubleToText(x), text);
  }
  // The exact value has 15 decimals and ends in 125. It is first rounded to the plain text, ending
  // in 13, and then filled up with a zero.
  EXPECT_EQ(DoubleToTextFixed(1 + 0x1p-15, 15), "1.000030517578130");
  EXPECT_EQ(DoubleToTextFixed(-(1 + 0x1p-14), 2), "-1.00");
}

TEST(Numbers, PowersOfTenAreThoseOfTheMathLibrary) {
  double (*volatile libraryPower)(double, double) = std::pow;  // Never worked out at compile time.
  for (int exponent = -3; exponent <= 40; ++exponent) {
    SCOPED_TRACE(exponent);
    EXPECT_EQ(PowerOfTen(exponent), libraryPower(10, exponent));
    // Powers up to 10^22 are exact in a double, so here the parsed text must give the very same
    // value.
    if (exponent >= 0 && exponent <= 22) {
      EXPECT_EQ(PowerOfTen(exponent), std::stod("1e" + std::to_string(exponent)));
    }
  }
}

TEST(Numbers, AFieldShowsThatItOverflows) {
  EXPECT_EQ(FormatInt64Field(-10, 4), " -10");
  // Four characters do not fit into three, and the field is filled with marks instead of showing a
  // shortened, wrong number.
  EXPECT_EQ(FormatInt64Field(-100, 3), ">>>");
}

TEST(Numbers, IntegerFieldsAreReadStrictlyAndLeadingNumbersLeniently) {
  EXPECT_EQ(ParseInt64(" -42 "), -42);
  EXPECT_EQ(ParseInt64("12.000"), 12);
  EXPECT_EQ(ParseInt64("+7"), 7);
  EXPECT_EQ(ParseInt64("  "), 0);
  // Beyond 2^53 a double cannot hold odd numbers, so a detour through one would change the last
  // digit. This is also the largest value accepted: one more is refused below.
  EXPECT_EQ(ParseInt64("10000000000000009"), 10000000000000009);
  for (const char* faulty : {"12.5", "4-", "+-4", "1 2", "x", "10000000000000010"}) {
    EXPECT_EQ(ParseInt64(faulty), std::nullopt) << faulty;
  }
  // Too large a number is held at the largest 32-bit integer, and whatever follows the digits is
  // ignored.
  EXPECT_EQ(LeadingInteger(" 99999999999999999999x"), 2147483647);
  EXPECT_EQ(SafeAtol("-2147483648"), 0);
  EXPECT_EQ(LeadingReal(" -.25e1x"), -2.5);
  EXPECT_EQ(LeadingReal("1e-999"), 0);
  EXPECT_EQ(LeadingReal("nan"), 0);
}

TEST(Strings, QuotesTagsAndCharactersAreRespected) {
  // Blanks and tabs go only outside quotes, and a quote of the other kind does not end the quoted
  // part.
  EXPECT_EQ(SqueezeBlanks("a \t'b \" c' \"d ' e\" f"), "a'b \" c'\"d ' e\"f");
  EXPECT_EQ(CutUtf8("aé", 2), "a");
  EXPECT_FALSE(IsUtf8Text("caf\xE9"));
  EXPECT_EQ(Format("%300d", 7).size(), 300u);

  // Taking out the inner tag joins the text around it into another <br>, which must go as well.
  std::u16string text = u"one<b<br>r>two";
  RemoveTagW(text, u"<br>");
  EXPECT_EQ(text, u"onetwo");
}

TEST(Paths, OnlyTheLastComponentHasAnExtension) {
  const PathParts parts = SplitPath("/a\\b.c/./x.tar.gz");
  EXPECT_EQ(parts.folder + '|' + parts.name + '|' + parts.extension, "/a/b.c|x.tar|gz");
  EXPECT_EQ(SplitPath("/x").folder, "/");
  // A dot in a folder's name starts no extension, whichever slash follows it.
  EXPECT_EQ(SetExt("a.b\\c", ".stp"), "a.b\\c.stp");
  EXPECT_EQ(CutSecondDot("a.b/c.asc.cba"), "a.b/c.asc");
  EXPECT_EQ(MakeLogName("/s/Run.x2.stpx", false), "/s/Run.x2 Log.txt");
  EXPECT_EQ(MakeTablesName("/s.d/run", true), "/s.d/run.tab");
}

TEST(Paths, RelativeNamesLieWithinTheBase) {
  EXPECT_EQ(JoinPath("/d/", "e\\x"), "/d/e/x");
  EXPECT_EQ(JoinPath("/d", "/x"), "/x");
  // Only a forward slash makes a name absolute; a leading backslash still lies below the base.
  EXPECT_EQ(JoinPath("/d", "\\x"), "/d/x");
  EXPECT_EQ(MakeKfilePath("/a/b", "..\\x.stp", "icf"), "/a/b/../kfile/x.icf");
  EXPECT_EQ(MakeFullPath("/a", "/b/x.dat", ""), "/b/x.dat");
  EXPECT_EQ(RelativePath("/w/s/t.csv", "/W/"), "s/t.csv");
  // The base must end at a slash: /work is no folder of /work2/t.csv, although the letters match.
  EXPECT_EQ(RelativePath("/work2/t.csv", "/work"), "/work2/t.csv");
}

TEST(Csv, RowsFollowTheGrammar) {
  // Quotes may open in the middle of a field, and a line break inside them becomes a blank. An
  // empty line is a row with one empty field, but the last line break starts no further row.
  const struct {
    std::string_view text;
    CsvTable rows;
  } cases[] = {
      {"a, \"b,\"\"c\"\"\" ,d", {{"a", "b,\"c\"", "d"}}},
      {"\"two\r\nlines\",x\" \"y\r\n,\r\n", {{"two lines", "x y"}, {"", ""}}},
      {"a\n\nb", {{"a"}, {""}, {"b"}}},
      {"\"never closed,\n", {{"never closed,"}}},
      {std::string_view("a\n\0b,c", 6), {{"a"}}},
  };
  test::TestRun t;
  for (const auto& [text, rows] : cases) EXPECT_EQ(CsvRows(t.run, text), rows) << text;

  EXPECT_EQ(CsvRows(t.run, "1,2\n3,4\n5\n"), std::nullopt);
  EXPECT_THAT(t.Log(), HasSubstr(">>Row 3\n"));
}

TEST(CodeFrames, HoldEveryRowHoweverFarApartTheCodes) {
  test::TestRun t;
  std::string file = "Code,Text\nh,Heading\n\"1, 2+5 U\",Mixed\n,Empty\n2000000000,Far\n";
  for (int row = 0; row < 500; ++row) file += "3,Again\n";
  t.job.Write("brands.csv", file);
  ASSERT_EQ(ReadCodeFrameFile(t.run, "brands.csv"), 0);

  EXPECT_EQ(FindCodeFrame(t.run, "BRANDS.CSV"), nullptr);
  const CodeFrame* frame = FindCodeFrame(t.run, "brands.csv");
  ASSERT_NE(frame, nullptr);
  // The 500 repeats of code 3 and the four rows before them all count; only the line of column
  // titles is left out.
  ASSERT_EQ(frame->rows.size(), 504u);
  using Kind = FrameItem::Kind;
  using testing::FieldsAre;
  EXPECT_THAT(frame->rows[0].items, testing::ElementsAre(FieldsAre(Kind::Heading, 0, 0)));
  EXPECT_THAT(frame->rows[1].items,
              testing::ElementsAre(FieldsAre(Kind::Single, 1, 0), FieldsAre(Kind::Range, 2, 5),
                                   FieldsAre(Kind::NoCode, 0, 0)));
  // Headings and U hold 0 in their items, yet do not pull the lowest code down to it.
  EXPECT_EQ(frame->lowestCode, 1);
  EXPECT_EQ(frame->highestCode, 2000000000);
  EXPECT_THAT(t.terminal.shown, HasSubstr("Empty code in FRAME file"));
}

TEST(CodeFrames, RefuseAFaultyRange) {
  // A range needs a number before the plus, and U is none. The row stands first in its file, so a
  // first row is not skipped unread.
  for (const char* codes : {"+5", "U+5", "1+99999999999"}) {
    test::TestRun t;
    t.job.Write("frame.csv", codes);
    EXPECT_EQ(ReadCodeFrameFile(t.run, "frame.csv"), -1) << codes;
    EXPECT_THAT(t.Log(), HasSubstr("Faulty code range in FRAME file"));
  }
}

}  // namespace
}  // namespace zq
