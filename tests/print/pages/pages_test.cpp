/*
 * Runs whole jobs on the small survey and checks the files they leave: how tables are laid out on
 * pages and divided between them, what is repeated, what is reported when something does not fit,
 * and the page numbers in the contents, index and spreadsheet. A test first calls Print, which
 * runs the job and returns the tables file; the other files, the log and the error counts belong
 * to that run and are read afterwards. Pages are separated by form feeds. They are compared
 * squeezed where only the order of the figures matters, and as they stand where the columns do.
 */
#include <gmock/gmock.h>

#include <initializer_list>
#include <map>
#include <random>

#include "framework/format_options.h"
#include "print/small_survey.h"

namespace zq::test {
namespace {

using testing::EndsWith;
using testing::HasSubstr;
using testing::Not;

class Pages : public SmallSurvey {
 protected:
  // Squeezing comes after the split, so that each element is one page; the number of elements is
  // then the number of pages.
  std::vector<std::string> SqueezedPages(std::string_view tables) {
    const std::string text = Print(tables);
    std::vector<std::string> pages;
    for (const std::string_view page : Split(text, '\f')) pages.push_back(Squeezed(page));
    return pages;
  }
};

TEST_F(Pages, EverythingStandsInItsPlace) {
  // Not squeezed, because the blanks are what is tested. Figures stand beside the last line of a
  // label that wraps, the * in "Y*too" starts a new line, and the rule runs only over the two
  // columns that share the heading Some.
  const std::string text = Print(R"(
%JH='Study', %JF='Footer',
T #T (F=PGN/TID/RTV/SPL44/RLW10/IBJ0/IAJ10/LPP23/UCH/UCL/FAZ/BRS/LBR0) = $q * $g,
V = 'A;Second of the answers;C;D', VT = 'Answers', H = 'Some\X;Y*too;Other\Z', HT = 'group',
FT = 'Note',)");
  // Only the text before the first form feed is compared.
  EXPECT_EQ(text.substr(0, text.find('\f')), R"(Study                                 Page 1
Table T
Answers
by group

                      Some       Other
                   -----------
           Total       X     Y       Z
                           too
           -----   ----- -----   -----

Total         20      10    10       -
A              2       1     1       -
              10%     10%   10%      -%
Second
of the
answers        8       6     2       -
              40%     60%   20%      -%

- = Zero
Note

Footer
)");
}

// Each respondent is a row and a column, so every cell of the diagonal must be found exactly once.
TEST_F(Pages, WideAndLongTablesLoseNoCell) {
  std::string rows;
  std::string columns;
  // Row headings come at r1, r7, r13 and r19; the columns form groups of 3, 14 and 3, so that page
  // breaks meet short groups and a long one.
  for (int i = 1; i <= 20; ++i) {
    rows += Format("%sr%d;", i % 6 == 1 ? "Rows\\" : "", i);
    columns += Format("%sc%d;", i == 1 || i == 4 || i == 18 ? "Group\\" : "", i);
  }
  const struct {
    int width, length;
    std::string_view more;
  } cases[] = {
      {60, 20, "LBT0"}, {40, 14, "TTR/LBT1"}, {30, 30, "CLW12/LBT-1"}, {20, 12, "RLW90/CLW90"}};
  // The sizes go down to 20 characters by 12 lines, and the last case also asks for row and column
  // widths of 90, far more than its page holds.
  for (const auto& [width, length, more] : cases) {
    SCOPED_TRACE(more);
    const std::string text = Print(Format(
        "FORMAT=RLW8,\nT #T (F=SPL%d/LPP%d/%s) = $each * $each,\nV = '%s',\nH = '%s', FT = 'Note',",
        width, length, std::string(more).c_str(), rows.c_str(), columns.c_str()));
    std::map<std::string, std::string> cells;
    for (const std::string_view page : Split(text, '\f')) {
      const std::vector<std::string_view> lines = Split(page, '\n');
      EXPECT_LE(std::ssize(lines), length + 2);  // The two are the ends of the page breaks.
      for (const std::string_view line : lines) EXPECT_LE(std::ssize(line), width);
      const std::string squeezed = Squeezed(page);
      // The note ends every page, not only the last.
      EXPECT_THAT(squeezed, EndsWith("|Note"));
      // A heading must not be left at the foot of a page without a row under it.
      EXPECT_THAT(squeezed, Not(HasSubstr("Rows|Note")));

      // The latest line of column labels on this page; the figures in the rows below are matched
      // to it by position.
      std::vector<std::string_view> heads;
      for (const std::string_view line : Split(squeezed, '|')) {
        const std::vector<std::string_view> words = Split(line, ' ');
        // Total is the last word when the total column stands at the right or alone. A total row
        // is not mistaken for labels, as it ends in a figure.
        if (words.back()[0] == 'c' || words.back() == "Total") heads = words;
        // The small r keeps out the "Rows" headings. Word 0 is the row's label, so figure i
        // belongs to label i - 1; at() throws if a row has more figures than the page has labels.
        for (std::size_t i = 1; line[0] == 'r' && i < words.size(); ++i) {
          // The total column may come on several pages, so it is left out of the count of cells.
          if (heads.at(i - 1) == "Total") continue;
          // Appending instead of assigning exposes a cell printed twice: it would read "--" or
          // "11" and fail below.
          cells[std::string(words[0]).append(heads[i - 1])] += words[i];
        }
      }
    }
    // Catches lost cells, which the loop below could not tell from empty ones by name alone, as
    // looking them up creates them.
    ASSERT_EQ(cells.size(), 400u);
    for (int i = 0; i < 400; ++i) {
      const int row = i / 20 + 1;
      const int column = i % 20 + 1;
      ASSERT_EQ(cells[Format("r%dc%d", row, column)], row == column ? "1" : "-");
    }
    EXPECT_EQ(job.status().printErrors, 0);
  }
}

TEST_F(Pages, PanelsKeepGroupsTogetherAndRepeatTheirHeadings) {
  // With 40 characters A, B and C would fit beside the total, but that would cut Q in two. #T
  // therefore breaks before Q; #U, with PHG0, fills the page and leaves D alone on the next. In
  // each case the upper headings are printed again.
  const std::vector<std::string> pages = SqueezedPages(R"(
FORMAT=SPL40/RLW8/NDIS,
T #T = $g * $q, H = 'All^P\A;B;Q\C;D',
T #U (F=PHG0) = $g * $q, H = 'All^P\A;B;Q\C;D',)");
  EXPECT_THAT(pages, testing::ElementsAre(
                         "All|P|Total A B|Total 20 2 8", "All|Q|Total C D|Total 20 - 10",
                         "All|P Q|Total A B C|Total 20 2 8 -", "All|Q|Total D|Total 20 10"));
  EXPECT_TRUE(Logged("Table #U output as U, horizontal overflow, 1 occurrence\n"));
  // Both tables take two pages, but only the one that splits a group is reported.
  EXPECT_EQ(job.status().printWarnings, 1);
}

TEST_F(Pages, LaterPagesRepeatWhatTheyAreAskedTo) {
  // <O1> brings A back on every later page of #T, and the heading H moves to the new page with C.
  // The note waits for the last page. In #U the later page repeats the column label but not the
  // base, and <P> on the first row makes no empty page.
  EXPECT_THAT(SqueezedPages(R"(
T #T (F=TID/FTL) = $q *, V = 'A<O1>;B;H<P>\C;D<P>', FT = 'Note',
T #U (F=NONO) = $q *, V = 'A<P>;B;C<P>;D',)"),
              testing::ElementsAre("Table T|Total|Total 20|A 2|B 8",
                                   "Table T (continuation)|Total|Total 20|A 2|H|C -",
                                   "Table T (continuation)|Total|Total 20|A 2|D 10|Note",
                                   "Total|Total 20|A 2|B 8", "Total|C -|D 10"));
}

// A table takes 8 lines, of which 5 go up to its first row; the first has the page head too.
TEST_F(Pages, TablesShareAPageWhenTheyFit) {
  // Two tables need 1 + 8 + 2 + 8 = 19 lines, so 18 move the second one to a new page. With LBT-2
  // a table may be split: after 11 lines, 16 leave the 5 that reach row A, but 15 leave only 4 and
  // the table moves as a whole. LPP9 divides nothing, and both tables come on one page.
  const struct {
    std::string_view options;
    std::size_t pages;
    std::string_view firstPageEnds;
  } cases[] = {
      {"LBT2/LPP19", 1, "D 10|Total|Total 20|A 2|B 8|C -|D 10"},
      {"LBT2/LPP18", 2, "Total|Total 20|A 2|B 8|C -|D 10"},
      {"LBT-2/LPP16", 2, "D 10|Total|Total 20|A 2"},
      {"LBT-2/LPP15", 2, "C -|D 10"},
      {"LBT2/LPP9", 1, "D 10|Total|Total 20|A 2|B 8|C -|D 10"},
  };
  for (const auto& [options, count, firstPageEnds] : cases) {
    const std::vector<std::string> pages =
        SqueezedPages("FORMAT=LBR0/" + std::string(options) + ", T #T = $q *, T #U = $q *,");
    EXPECT_EQ(pages.size(), count) << options;
    EXPECT_THAT(pages[0], EndsWith(firstPageEnds)) << options;
  }
  // #U and #V have the same note, so it is printed once, after the second of them; the different
  // note of #T stays with its own table.
  EXPECT_THAT(SqueezedPages("FORMAT=LBT1/NDIS, T #T = $q *, FT = 'One', T #U = $q *, FT = 'Two', "
                            "T #V = $q *, FT = 'Two',"),
              testing::ElementsAre("Total|Total 20|One|Total|Total 20|Total|Total 20|Two"));
}

// The label a*b*c has three lines and the figures two, so it shows whether they are set against
// the end or the start of the label, and what RMX cuts off.
TEST_F(Pages, LabelsAndStatisticsAreArrangedAsAsked) {
  // The F-test is 3.2 / 1.256 = 2.55, from the means and the pooled variance, and t is its root,
  // 1.6. Its sign is that of the column's mean minus the row's, so X against Y is positive. The
  // empty row C adds no degree of freedom: three rows and two columns leave 2.
  ExpectPages(
      {
          {"ends beside the figures", "= $q *,", "Total|a|b|c 8|40%"},
          {"runs down beside them", "(F=RBA) = $q *,", "Total|a 8|b 40%|c"},
          {"is cut", "(F=RMX2) = $q *,", "Total|a|b 8|40%"},
          {"lines are named", "(F=PTP/RMX1/TPC/NPRC) = $q *,",
           "Column percentages|Total|a|Column percentages 40%"},
          {"the base comes last", "(F=PTR/TTB/RMX1/PCB/NPCS) = $q *,", "Total|%|a 8|40|Total 20"},
          // X against Y: chi-square is 2 + 1.6; the means 2.5 and 3.3 have variances of 1.167
          // and 1.344.
          {"tests",
           "(F=NDIS/NPTC/BCS/CHI2/TTT/TTF/NPRO/MED/ILL) = $q * $g, V = 'A<V1>;B<V2>;C<V3>;D<V4>',",
           "X Y|Medians 2.00 4.00|Minimum 1.00 1.00|Chi-square 3.60|Degrees of freedom 2|"
           "Mean score 2.5 3.3|F-test 2.55|T-tests|X - 1.6|Y -1.6 -"},
      },
      "FORMAT=RTV/NPTR, V $q = 'A<S>;a*b*c;C<S>;D<S>',");
}

// Row B: 6 of 10 against 2 of 10 gives z = 1.83.
TEST_F(Pages, MarkersGoBelowWhenThereIsNoRoomBeside) {
  // A z of 1.83 is a two-sided 93.3 %, beyond the levels 90, 91 and 92. Two levels give two signs
  // in #T, and SLC92 adds a third in #U.
  const std::string text = Print(R"(
FORMAT=SIG1/MCT1/SLA90/SLB91/NPTR/NFSL/RLW2/BCS, V $q = 'A<S>;B;C<S>;D<S>',
T #T (F=CLW4) = $q * $g,
T #U (F=CLW2/SLC92) = $q * $g, H = 'X;Y;Z',
T #V (F=CLW4/SMS99/RTV) = $q * $g,
T #W (F=CLW4/MRC2) = $q * $g,)");
  const std::vector<std::string_view> pages = Split(text, '\f');
  EXPECT_THAT(pages[0], EndsWith("\nB     8    6++  2--\n"));
  // At a width of 2 the three signs of X go below, two on one line and one on the next, while Y at
  // the end of the line keeps its signs beside the figure.
  EXPECT_THAT(pages[1], EndsWith("\nB   8  6  2---\n      ++\n       +\n"));
  EXPECT_THAT(pages[2], EndsWith("\n     40%  60%  20%\n          ++   --\n"));
  EXPECT_THAT(pages[3], EndsWith("\nB   8    6++  2--\n")) << "in the margin, beside its number";
}

// A factor of 1e39 is beyond the largest single-precision number, though not beyond a double.
TEST_F(Pages, CountsTooBigForSingleCellsAreReported) {
  // The weight multiplies every count by 1e39. #T and #D differ in DBL, so only #T is reported for
  // the size of its cells.
  const std::vector<std::string> pages = SqueezedPages(R"(
DW $big = 1000000000000000000000000000000000000000,
SELECT JY $big,
T #T = $q * $g,
T #D (F=DBL/NPCS) = $q * $g,)");
  ASSERT_EQ(pages.size(), 2U);
  EXPECT_THAT(pages[1], HasSubstr("Total >> >> >> -"));
  // The 12 cells that are not 0.
  EXPECT_TRUE(
      Logged(">>Table #T output as T, count too big for single precision (define the table "
             "with (F=DBL)), 12 occurrences\n"));
  EXPECT_THAT(job.shown(), Not(HasSubstr("M00818")))
      << "a table whose counts are too big is not empty";
  // Errors are counted by report, not by cell: the 12 occurrences above are one error.
  EXPECT_EQ(job.status().printErrors, 2);
}

TEST_F(Pages, WhatDoesNotFitIsReported) {
  // #T has one character for the figure 10 and prints > instead. #U has three, too few for 10.0
  // but enough for 10, so it drops the decimal and gives the right figure. #V asks for more lines
  // than its page of 10 can take.
  const std::vector<std::string> pages = SqueezedPages(R"(
FORMAT=NPTC/BCS/BRS,
T #T (F=CLW1/PNL/NDIS) = $q * $g,
T #U (F=CLW3/DPT1/NDIS) = $q * $g,
T #V (F=LPP10/LBR9) = $q * $g,)");
  EXPECT_THAT(
      pages, testing::ElementsAre("X Y|Total > >|10.0 10.0", "X Y|Total 10 10", "X Y|Total 10 10"));
  EXPECT_TRUE(
      Logged(">>Table #T output as T, value too big (usually insufficient CLW), 2 occurrences\n"));
  EXPECT_THAT(job.shown(), Not(HasSubstr("value")))
      << "the log says that every run is in background mode, which asks nothing";
  EXPECT_TRUE(Logged("Table #U output as U, decimal places discarded, 2 occurrences"));
  EXPECT_TRUE(Logged("Too many lines of text"));
  // A figure or line that cannot be printed is an error; decimals left out are only a warning.
  EXPECT_EQ(job.status().printErrors, 2);
  EXPECT_EQ(job.status().printWarnings, 1);
}

TEST_F(Pages, ContentsAndIndexGiveEachTablesPage) {
  // #FIRST starts at page 7 and breaks before B, so it takes 7 and 8. #HIDDEN has page 9 and is
  // missing from the contents, but it still uses its page, which puts #SECOND on 10. #MORE, begun
  // with +T, shares that page and the id 2b, and has no entry of its own in the contents.
  Print(R"(
FORMAT=TOC/LPP14, %JFT='End <&PGT>',
T #FIRST (F=SPN7) = $q * $g, VT = 'Answers', HT = 'group', BT = 'All', V = 'A;B<P>;C;D',
T #HIDDEN (F=NTOC/NDIS) = $q *,
T #SECOND (F=NDIS)(ID='2b') = $q *, IT = 'More',
+T #MORE (F=NDIS) = $q *,)",
        "FIRSTPAGE, INX");
  // The string is kept in a variable because the pages below are views into it.
  const std::string contents = job.Text("job Contents.txt");
  const std::vector<std::string_view> pages = Split(contents, '\f');
  ASSERT_EQ(pages.size(), 2u);
  EXPECT_EQ(Squeezed(pages[0]),
            "Table of contents Page 1|Table FIRST Page 7|Answers|by group|Base: All|End 1");
  EXPECT_EQ(Squeezed(pages[1]), "Table of contents Page 2|Table 2b Page 10|More|End 2");
  // Shows that the contents page is filled up to its full 14 lines; squeezing would hide that.
  EXPECT_EQ(std::ranges::count(pages[0], '\n'), 14);
  // Unlike the contents, the index lists every table, and its ids are padded to 20 characters.
  EXPECT_EQ(job.Text("job Index.txt"),
            " pt #FIRST    (id='FIRST               ') (f=spn7),\n"
            " pt #HIDDEN   (id='HIDDEN              ') (f=spn9),\n"
            " pt #SECOND   (id='2b                  ') (f=spn10),\n"
            " pt #MORE     (id='2b                  ') (f=spn10),\n");
}

// The chosen cells of each IN line of a spreadsheet, joined by blanks.
std::vector<std::string> InfoLineCells(std::string_view sheet,
                                       std::initializer_list<std::size_t> chosen) {
  std::vector<std::string> lines;
  for (const std::string_view line : Split(sheet, '\n')) {
    if (!line.starts_with("\"IN\"")) continue;
    // Splits at every comma, even inside quotes, so the chosen cells must come before any text
    // that may hold one. at() throws if a line is too short.
    const std::vector<std::string_view> cells = Split(line, ',');
    std::string joined;
    for (const std::size_t cell : chosen) {
      if (!joined.empty()) joined += ' ';
      joined += cells.at(cell);
    }
    lines.push_back(joined);
  }
  return lines;
}

// Two tables fit on a page, so the third begins the second page.
TEST_F(Pages, TheSpreadsheetGivesThePageOnWhichEachTableBegins) {
  Print("FORMAT=LBT2/LPP19/LBR0/TOC, T #T = $q *, T #U = $q *, T #V = $q *,",
        "FIRSTPAGE, INX, CSV2I");
  // Cell 4 counts pages from 1 and cell 5 gives the page's number; they agree here, as no first
  // page number is set.
  EXPECT_THAT(InfoLineCells(job.Text("job Tables.csv"), {4, 5}),
              testing::ElementsAre("1 1", "1 1", "2 2"));
  EXPECT_THAT(job.Text("job Index.txt"),
              HasSubstr("(f=spn1),\n pt #V        (id='V                   ') (f=spn2)"));
}

// Each table of a unit is given the page on which its first line stands, as in the index: #U
// begins under #T on the first page, #V on the second, below the rest of #U.
TEST_F(Pages, TheSpreadsheetGivesEachTableOfAUnitItsOwnPage) {
  Print("FORMAT=LPP24/LBR0, T #T (F=SPN3) = $q *, T #U (F=CON) = $each *, T #V (F=CON) = $q *,",
        "FIRSTPAGE, INX, CSV2I");
  // With SPN3 the two cells part: the first page is 1 and bears the number 3.
  EXPECT_THAT(InfoLineCells(job.Text("job Tables.csv"), {1, 4, 5}),
              testing::ElementsAre("#T 1 3", "#U 1 3", "#V 2 4"));
  // #U and #V join #T's unit and take its id, but keep index lines of their own.
  EXPECT_THAT(job.Text("job Index.txt"), HasSubstr("(f=spn3),\n pt #U        (id='T      "
                                                   "             ') (f=spn3),\n pt #V   "));
  EXPECT_THAT(job.Text("job Index.txt"), HasSubstr("') (f=spn4),\n"));
}

// The page number stands at a fixed place unless the id reaches it, as ids of 8 or more do.
TEST_F(Pages, ContentsGiveEachIdWholeBeforeItsPage) {
  Print(R"(FORMAT=TOC/NDIS,
T #A (ID='T1') = $q *, T #B (ID='ABCDEFG') = $q *, T #C (ID='QUESTION') = $q *,
T #D (ID='Q12a-total') = $q *, T #E (ID='Rating by sex 123456') = $q *,)");
  // Must outlive the entries, which are views into it. They are not squeezed, since the blanks
  // before "Page" are what is compared.
  const std::string contents = job.Text("job Contents.txt");
  std::vector<std::string_view> entries;
  for (const std::string_view line : Split(contents, '\n')) {
    if (line.starts_with("Table ")) entries.push_back(line);
  }
  EXPECT_THAT(entries, testing::ElementsAre("Table T1      Page 1", "Table ABCDEFG Page 2",
                                            "Table QUESTION Page 3", "Table Q12a-total Page 4",
                                            "Table Rating by sex 123456 Page 5"));
}

TEST_F(Pages, NoOptionValueOverrunsOrLoops) {
  // The fixed seed draws the same options in every run, so a failure can be repeated.
  std::mt19937 random(6);
  std::string stage = "START PRINT,\n";
  for (int table = 0; table < 60; ++table) {
    stage += "PT #T (F=PTB";
    // Makes 25 draws for each table; those skipped below are not replaced, so the tables get
    // different numbers of options.
    for (int i = 0; i < 25; ++i) {
      // Draws from the program's own table of options, so an option added there is covered without
      // a change here, though the options drawn for a given seed then shift.
      const OptionInfo& info = kOptions[random() % kOptionCount];
      const std::string code(info.code);
      if (!info.IsIn(OptionClass::Print) || code == "PTB" || code.starts_with("LM") ||
          code == "TLT")
        continue;
      constexpr const char* kValues[] = {"0", "1", "2", "3", "19", "99", "32767", "U"};
      if (info.kind == OptionKind::Logical) stage += (random() % 4 == 0 ? "/N" : "/") + code;
      // Each line that is skipped is written, so the largest counts of lines would only be slow.
      const std::size_t choices = code == "ILE" || code[0] == 'L' || code == "RMN" ? 5 : 8;
      // The values run from 0 to 32767, the largest signed 16-bit number, and end with U, which is
      // no number. With 5 choices the largest one is 19.
      if (info.kind == OptionKind::Numeric) stage += "/" + code + kValues[random() % choices];
    }
    stage += "),\n";
  }
  // The table itself carries extreme settings too, such as an indent of 32767 and a column width
  // of 32767, so that they meet the drawn options.
  Print(R"(SELECT WR $w,
T #T (F=SIG1/MCT1) = $q * $g, FT = 'Note<ML999>',
V = 'Head<I999>\A<V1><I32767><G1B><O1>;B<V-1><D99><O9>;C<V3><G1N>;D<V4><G1E>',
H = 'Head<I500>\X (a)<V1><I9>;Y (b)<V2><T=CLW32767/MRC9/DPRU>;Z (c);Mean<T=AVG>',)",
        "CSV, XTABML", stage + "FINISH PRINT,\n");
  // The figures are not checked, only that the job ended normally and wrote the spreadsheet to its
  // closing line.
  EXPECT_THAT(job.Text("job Tables.csv"), EndsWith("\"EN\"\n"));
}

}  // namespace
}  // namespace zq::test
