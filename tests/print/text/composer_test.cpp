/*
 * Runs small scripts through the fixture's Print and compares the page text it returns, cut into
 * pages at form feeds where a table fills more than one. The tests that depend on carriage returns
 * or on the very first bytes read "job Tables.txt" as well. Faults are judged from job.status()
 * and job.log(), which describe the latest run only, so they must be looked at before the next
 * Print.
 */
#include <gmock/gmock.h>

#include <algorithm>
#include <iterator>

#include "print/small_survey.h"

namespace zq::test {
namespace {

using testing::HasSubstr;
using testing::StartsWith;
using Texts = SmallSurvey;

// TID shows 6 characters of Question12 and TBLID shows 8. A backquote keeps `<&PAG> as text, <<
// gives one <, and the unknown <&ODD> is printed as typed. The title appears on both pages, yet
// its fault must count once.
TEST_F(Texts, PlaceholdersAreFilledInAndFaultyOnesReportedOnce) {
  const std::string text = Print(R"(
T #T (F=LPP12)(ID='Question12') = $q * $g,
IT = '<&TID> <&TBLID> <&PAG><&TPHID> <&TOTALCELL> a<<b `<&PAG> <&ODD><&CONTINUATION= more>',)");
  const std::vector<std::string_view> pages = Split(text, '\f');
  EXPECT_THAT(Squeezed(pages[0]), StartsWith("Questi Question 1a 20.0 a<b <&PAG> <&ODD>|Total"));
  EXPECT_THAT(Squeezed(pages[1]), HasSubstr("2a 20.0 a<b <&PAG> <&ODD> more|"));
  EXPECT_EQ(job.status().printErrors, 1);
  EXPECT_TRUE(Logged("Table #T output as Question12"));
  EXPECT_TRUE(Logged("Unrecognised label control"));
}

// A tag can be kept as text in two ways, with a backquote before it or with its < doubled, and
// neither may count as an error.
TEST_F(Texts, EscapedMarkupTagsPrintAsWritten) {
  EXPECT_THAT(Print("T #T = $q *, IT = 'a`<b>b `<i>c <<b>d <</ul>e `<br>',"),
              HasSubstr("\na<b>b <i>c <b>d </ul>e <br>\n"));
  EXPECT_EQ(job.status().printErrors, 0) << job.log();
}

// The last two prints share the ID 'two' and still report a fault each, so a fault must not be
// suppressed because the same table or ID has reported it before.
TEST_F(Texts, EachPrintOfATableReportsItsOwnFaults) {
  Print("T #T = $q *, IT = '<&ODD>',", "FIRSTPAGE",
        "START PRINT, PT #T (ID='one'), PT #T (ID='two'), PT #T (ID='two'), FINISH PRINT,");
  const std::vector<std::string_view> lines = Split(job.log(), '\n');
  // These views point into job.log(), so no other run may come between here and the comparison.
  std::vector<std::string_view> reported;
  std::ranges::copy_if(lines, std::back_inserter(reported), [](std::string_view line) {
    return line.find("Table #T") != line.npos || line.find("label control") != line.npos;
  });
  EXPECT_THAT(reported, testing::ElementsAre(
                            "  Table #T output as one", ">>F 419 Unrecognised label control",
                            "  Table #T output as two", ">>F 419 Unrecognised label control",
                            "  Table #T output as two", ">>F 419 Unrecognised label control"));
  EXPECT_EQ(job.status().printErrors, 3);
}

TEST_F(Texts, JustificationMarginsAndUnderlining) {
  // The lines lie between a margin of 2 and column 22. J+ keeps "right" on the line of "left";
  // "mid" is centred after 2 + (20 - 3) / 2 = 10 blanks, rounded down; "out" ends 4 columns early,
  // at 18; "last" starts 6 columns before the edge, after 16 blanks.
  EXPECT_THAT(Print(R"(
T #T (F=SPL20/RLW5/IBM2/SPL22/UAU) = $q * $g,
IT = 'left<J+>*right<JR>*mid<JC>*in<ML3>*out<JR><MR4>*last<MLW6>*a _bc_ d',
VT = 'Title<U>',)"),
              StartsWith("\n"
                         "  left           right\n"
                         "          mid\n"
                         "     in\n"
                         "               out\n"
                         "                last\n"
                         "  a bc d"));
  // Underlined words are overprinted, with a bare carriage return and then underscores beneath
  // "bc", whereas the title's <U> gives a line of dashes of its own.
  EXPECT_THAT(job.Read("job Tables.txt"), HasSubstr("  a bc d\r    __\r\n  Title\r\n  -----\r\n"));
}

TEST_F(Texts, WideCharactersKeepTheColumnsInLine) {
  // The first count stands in column 12 of every row: あい takes 4 columns and needs 7 blanks, °°
  // takes 2 and needs 9. Under CHARSET=DOUBLE each ° takes 2 columns, so 7 blanks are enough.
  const std::string table = "T #T (F=RLW6/NPTC/BCS/LBR0) = $q * $g, V = 'あい;abcd;°°;d',";
  EXPECT_THAT(Print(table),
              HasSubstr("あい       1     1\nabcd       6     2\n°°         -     -\n"));
  EXPECT_THAT(Print(table, "CHARSET=DOUBLE"), HasSubstr("\n°°       -     -\n"));
}

TEST_F(Texts, CarriageControlShapesEveryLine) {
  const std::string tables = "FORMAT=CTU_/UPC, T #T = $q * $g, IT = 'ab<U>', T #U = $q * $g,";
  const struct {
    // STANDARD starts a page with a form feed and underlines after a carriage return. FORTRAN
    // keeps the first column of each line for control: 1 for a new page, a blank for the next
    // line, + to overprint. NONE has neither page marks nor underlining.
    std::string_view control, start, pageBreak;
  } cases[] = {
      {"CC=STANDARD", "\f\r\n\r\nAB\r__\r\n", "-\r\n\f\r\n\r\n"},
      {"CC=FORTRAN", "1\r\n \r\n AB\r\n+__\r\n", "-\r\n1\r\n \r\n"},
      {"CC=NONE", "\r\nAB\r\n\r\n", "-\r\n\r\n\r\n"},
  };
  for (const auto& [control, start, pageBreak] : cases) {
    Print(tables, "NOBOM, " + std::string(control));
    EXPECT_THAT(job.Read("job Tables.txt"), StartsWith(start)) << control;
    EXPECT_THAT(job.Read("job Tables.txt"), HasSubstr(pageBreak)) << control;
  }
}

// The first table has no third level, so the part of the text about SLC must vanish. In the
// second, SMB# changes MM to # and thus MM+ to #+, and a level of 100 is shown as 99.9.
TEST_F(Texts, TheLegendNamesTheLevelsInUse) {
  const std::string text = Print(R"(
FORMAT=SIG1/MCT1,
%FSL='~arks: M at SLA, MM at SLB, MM+ at SLC',
T #T = $q * $g,
T #U (F=SLA90/SMB#/SLB95/SLC100) = $q * $g,
T #V (F=NFSL) = $q * $g,)");
  const std::vector<std::string_view> pages = Split(text, '\f');
  EXPECT_THAT(pages[0], HasSubstr("Marks: + at 95, ++ at 99"));
  EXPECT_THAT(pages[0], testing::Not(HasSubstr("SLC")));
  EXPECT_THAT(pages[1], HasSubstr("Marks: + at 90, # at 95, #+ at 99.9\n"));
  EXPECT_THAT(pages[2], testing::Not(HasSubstr("Marks")));
}

}  // namespace
}  // namespace zq::test
