// What a table holds, as its pages show it.
#include "print/rating_survey.h"
#include "print/small_survey.h"

namespace zq::test {
namespace {

using Layout = SmallSurvey;
using Rebasing = RatingSurvey;

// Counts in the total are A 2, B 8, C 0 and D 10. Ranking from <G1B> to <G1E> reorders A to C
// only, so D stays last in the first case although it is the largest. RNC2 takes the order from
// column Y, hence D 3 7 after B 6 2. A heading is dropped once no row is left under it: H2 goes
// with the empty C, while H1 stays for A.
TEST_F(Layout, RowsAreRankedSummedAndSuppressed) {
  // Worked figures: A is 2 of 20, exactly 10 %, so 1000 keeps it and 1001 drops it. Where sums
  // restart, C prints 2, which is A's 2 without B's 8, and D prints 10 rather than 12. Avg is (2 *
  // 1 + 8 * 2) / 10 = 1.80, and the mean score is (2 * 1 + 8 * 2 + 10 * 4) / 20 = 2.9. A range
  // ends where the next one begins, so A scores 5 and B 15, while D needs its own upper end of 60.
  ExpectPages({
      {"ranked, the last row left out", "= $q *, V = 'A<G1B>;B;C<G1E>;D',",
       "Total|Total 20|B 8|A 2|C -|D 10"},
      {"ascending by the second column",
       "(F=RNA/RNC2/NPTC/BCS) = $q * $g, V = 'A<G1B>;B;C;D<G1E>',",
       "X Y|Total 10 10|C - -|A 1 1|B 6 2|D 3 7"},
      {"ranking off", "(F=NRNK) = $q *, V = 'A<G1B>;B;C;D<G1E>',",
       "Total|Total 20|A 2|B 8|C -|D 10"},
      {"a heading goes with its blank rows", "(F=BRS) = $q *, V = 'H1\\A;B<S>;H2\\C;H3\\D',",
       "Total|Total 20|H1|A 2|H3|D 10"},
      {"10 % is the least", "(F=MPS1000) = $q *,", "Total|Total 20|A 2|B 8|D 10"},
      {"more than 10 % is", "(F=MPS1001) = $q *,", "Total|Total 20|B 8|D 10"},
      {"sums restart", "= $q *, V = 'A;B<Q>;C<C>;D<C>',", "Total|Total 20|A 2|B 8|C 2|D 10"},
      {"labels that are no rows shift nothing",
       "= $q *, V = 'A<V1>;Note<E>;B<V2>;Avg<A><D2>;C;Dev<T=SDV>;D',",
       "Total|Total 20|A 2|B 8|Avg 1.80|C -|D 10"},
      {"statistics alone", "(F=NDIS) = $q *, V = 'Scale<E>;A<V1>;B<V2>;C<V3>;D<V4>',",
       "Total|Total 20|Scale|Mean score 2.9"},
      {"scores from ranges", "(F=PSV/PSD0/NAVG) = $q *, V = 'A<L0>;B<L10>;C<L20>;D<L40><H60>',",
       "Total|Total 20|A (5) 2|B (15) 8|C (30) -|D (50) 10"},
      {"values, highest first", "(F=NAVG) = $n(5) *,", "Total|Total 20|30 2|20 10|10 8"},
      {"values by their counts", "(F=NAVG/RNK2) = $n(5) *,", "Total|Total 20|20 10|10 8|30 2"},
      {"real values", "(F=NAVG/DPW2) = $w(5) *,", "Total|Total 20|2.00 10|.50 10"},
      {"texts whatever their case", "(F=RNA) = $name(5) *,",
       "Total|Total 20|Apple 8|fig 10|pear 2"},
      {"the base title as a label", "(F=BTR/BRS) = $q *, BT = 'Adults',",
       "Base: Adults|Total|Adults 20|A 2|B 8|D 10"},
  });
  // The cases share one job, so this covers the whole list above.
  EXPECT_EQ(job.status().printErrors, 0);
}

// In row 1 the values 1, 2 and 4 occur 1, 6 and 3 times: the mean is 25 / 10 = 2.5, and the
// squared deviations add up to 10.5, so the deviation is the root of 10.5 / 9 = 1.08, with one
// less than the count as divisor. With MCS8 column B stays, its base being exactly 8, while A with
// 2 is dropped.
TEST_F(Layout, ColumnsAreRankedSuppressedAndDerived) {
  ExpectPages(
      {
          {"ranked by their bases", "= $g * $q, H = 'A<G1B>;B;C;D<G1E>',",
           "Total D B A C|Total 20 10 8 2 -|1 10 3 6 1 -|2 10 7 2 1 -"},
          {"a heading goes with its blank columns", "(F=BCS) = $g * $q, H = 'P\\A;B<S>;Q\\C;R\\D',",
           "P R|Total A D|Total 20 2 10|1 10 1 3|2 10 1 7"},
          {"small columns", "(F=MCS8/TTR) = $g * $q, H = 'A;B;C;D',",
           "B D Total|Total 8 10 20|1 6 3 10|2 2 7 10"},
          {"a mean for each row, and a label that is no column",
           "(F=NPTC/BCS/NPTR) = $g * $q, H = "
           "'A<V1>;No<A>;B<V2>;C<V3>;D<V4>;Mean<T=AVG/DPT1>;SD<T=SDV/DPT2>',",
           "A B D Mean SD|1 1 6 3 2.5 1.08|2 1 2 7 3.3 1.16"},
      },
      "FORMAT=BRS,");
}

// Row B has 8 of 20 in the total, 6 of 10 in X and 2 of 10 in Y, that is 40, 60 and 20 %. Its
// index is 60 / 40 = 150 and 20 / 40 = 50; summed down after A's 10 % it reaches 50, 70 and 30.
// Summed across, 75 and 100 are divided by 10 and print as 8 and 10.
TEST_F(Layout, PercentagesOfEveryKind) {
  // A rebasing row becomes the 100 % of the rows after it, in each column by itself: D over B is
  // 10 / 8 = 125, 3 / 6 = 50 and 7 / 2 = 350. It works the same when the row is hidden, as B over
  // A gives 400, 600 and 200. With X as the rebasing column, D is 7 / 3 = 233 %.
  ExpectPages(
      {
          {"vertical", "(F=RTV) = $q * $g,",
           "Total X Y|Total 20 10 10|A 10% 10% 10%|B 40% 60% 20%|D 50% 30% 70%"},
          {"horizontal", "(F=RTH/NPCS) = $q * $g,",
           "Total X Y|Total 20 10 10|50 50|A 50 50|B 75 25|D 30 70"},
          {"total", "(F=RTT/NPTR/DPR1/CLW6) = $q * $g,",
           "Total X Y|A 10.0% 5.0% 5.0%|B 40.0% 30.0% 10.0%|D 50.0% 15.0% 35.0%"},
          {"index", "(F=RTI/NPTR) = $q * $g,", "Total X Y|A 100 100 100|B 100 150 50|D 100 60 140"},
          {"summed down, without the base", "(F=RTV/CRV/RBL/NPCS) = $q * $g,",
           "Total X Y|Total 20 10 10|100 100 100|A 10 10 10|B 50 70 30|D 100 100 100"},
          {"summed across", "(F=RTH/CRH/NPTR/NPTC/SFR10) = $q * $g,", "X Y|A 5 10|B 8 10|D 3 10"},
          {"rebased", "(F=RTV/NPCS/NPTR) = $q * $g, V = 'A;B<B>;C;D',",
           "Total X Y|A 10 10 10|B 8 6 2|D 125 50 350"},
          {"rebased on a hidden row", "(F=RTV/NPCS/NPTR) = $q * $g, V = 'A<B><S>;B;C;D<S>',",
           "Total X Y|B 400 600 200"},
          {"a column as the total of the next", "(F=RTH/NPTR/NPTC) = $q * $g, H = 'X<B>;Y;Z',",
           "X Y|A 100%|B 33%|D 233%"},
          {"by row and column",
           "(F=RTV/PRC/NPTR/BRS) = $q * $g, V = 'A<R>;B<X>;C;D<D1>', H = 'X<R>;Y<X>;Z',",
           "Total X Y|A 2 1|B 40% 20%|D 10.0 3.0|50% 70%"},
          {"figures in the total only",
           "(F=RTV/FTC/NPTR) = $q * $g, V = 'A;B<S>;C;D<S>', H = 'X;Y<Y>;Z',",
           "Total X Y|A 2|10% 10% 1"},
          {"side by side", "(F=RTV/PRC/HAL/CLW8/NPTC) = $q * $g,",
           "X Y|Total 10 10|A 1 10% 1 10%|B 6 60% 2 20%|D 3 30% 7 70%"},
      },
      "FORMAT=NPRC/BRS/BCS,");
}

// The effective base of the total is 25 * 25 / (10 * 4 + 10 * 0.25) = 14.7.
TEST_F(Layout, WeightedTablesShowTheirRespondents) {
  // The weights make X count 20 and Y count 5, so the total is 25, and B is 6 * 2 + 2 * 0.5 = 13.
  // Scaling by 10 turns 25 into 2.5 but leaves the 20 respondents alone. The check limits look at
  // respondents too: B in X is marked at 6 although it prints 12, and the 2 behind Y's 1 gets the
  // double mark.
  ExpectPages(
      {
          {"base rows", "(F=ESR/URS/UNC/UCS) = $q * $g,",
           "Total Unwtd X Y|total|Effective sample size 15 20 10 10|Total 25 20 20 5|"
           "Unweighted total 20 20 10 10|B 13 8 12 1"},
          {"unweighted lines", "(F=PUC/NUNR/NPTR) = $q * $g,", "Total X Y|B 8 6 2|13 12 1"},
          {"unweighted throughout", "(F=RWU/NUNR/RTV) = $q * $g,",
           "Total X Y|Total 20 10 10|B 8 6 2|40% 60% 20%"},
          {"respondents are not scaled", "(F=SFX10/DPT1) = $q * $g,",
           "Total X Y|Unweighted total 20.0 10.0 10.0|Total 2.5 2.0 .5|B 1.3 1.2 .1"},
          {"check limits", "(F=LMA6/LMB2/NUNR/NPTR) = $q * $g,", "Total X Y|B 13 12< 1<<"},
      },
      "SELECT WR $w, FORMAT=BCS, V $q = 'A<S>;B;C<S>;D<S>',");
}

// Of those who say fair or good, 65 % say good in the North and 34 % in the West, on effective
// bases of 31.2 and 21.6: z = 2.21. With everybody's squared weights they would be 18.1 and 8.5.
TEST_F(Rebasing, TestsTakeTheirSampleSizesFromTheRebasingRow) {
  Run("CSV2", R"(
SELECT WR $wt, FORMAT=SIG/SHG1/MCT20,
DM $rows = $rating/3..4, $rating/4,
T #T = $rows * $region, V = 'Fair or good<B>;Good',)");
  // The cells are Total, North, South and West, so the mark stands under North and names West by
  // its letter c. The smaller sample sizes would both be below the 20 of MCT20.
  EXPECT_EQ(Sheet("T", R"("MK","Good",)"), Lines{R"(," c",,)"});
}

TEST_F(Layout, SmallCountsAreMasked) {
  // A count of 3 still shows, as D in X does; 1 and 2 turn into ~. Hidden row Y still enters the
  // means: B gives (6 * 1 + 2 * 2) / 8 = 1.3. In column B of the small bases, ~ takes the place of
  // ** where the count itself is masked.
  ExpectPages(
      {
          {"cells and rows", "(F=RTV/NPTR) = $q * $g,",
           "Total X Y|A ~ ~ ~|~ ~ ~|B 8 6 ~|40% 60% ~|D 10 3 7|50% 30% 70%"},
          {"columns, and their statistics",
           "(F=CMS'D'/NPTC) = $g * $q, V = 'X<V1>;Y<V2><S>;Z', H = 'A;B;C;D',",
           "A B D|Total << 8 10|X << 6 3|Mean score << 1.3 1.7"},
          {"beside percentages", "(F=RTV/HAL/CLW8/NPTR/NPTC) = $q * $g, V = 'A<S>;B;C;D<S>',",
           "X Y|B 6 60% ~ ~"},
          {"small bases", "(F=MCB8/NPTC/NPTR) = $g * $q, H = 'A<S>;B;C;D',", "B D|1 ** 3|2 ~ 7"},
          {"flags from the real bases", "(F=MCF8/NPTC/NPTR/NPRC) = $g * $q, H = 'A<S>;B;C;D',",
           "B D|***|1|2"},
      },
      "FORMAT=BRS/BCS,", "FIRSTPAGE, MINSHOW=3");
  // The whole survey of 20 is below 21, so even the zeros of row C and column Z are masked.
  EXPECT_EQ(
      Squeezed(Print("T #T (F=NPTC) = $q * $g, V = 'A<S>;B;C;D<S>',", "FIRSTPAGE, MINSHOW=21")),
      "X Y Z|Total ~ ~ ~|B ~ ~ ~|C ~ ~ ~");
}

TEST_F(Layout, CellsCanHoldTextsAndReach) {
  // A range from 1 to 1 picks single counts, here both cells of A, and replaces them by the text.
  EXPECT_EQ(Squeezed(Print("T #T (F=DBL/NPTR/NPTC/BCS/BRS) = $q * $g, V = 'A;B;C<S>;D<S>',",
                           "FIRSTPAGE", "START MANIP, MT #T = %TEX(1, 1, 'one'), FINISH MANIP,")),
            "X Y|A one one|B 6 2");
  // 10 saw neither of two insertions and 10 one: each insertion reaches 5 more.
  ExpectPages({{"reach", "(F=CUM3/NDIS) = $q * $g,", "Total X Y Z|Total 20 5 10 15"}});
}

// The cells from 6 to 12 are 12 and 6 of X, and 9.5 in the total, by their weighted counts; the
// 10 respondents of X and of Y, and the 6, 10 and 3 behind those cells, are no such cells.
TEST_F(Layout, ValueRangesChooseCellsByTheirWeightedCounts) {
  // Both limits belong to the range: B in X is 12 and D in X is 6, and both change, while B's
  // total of 13 does not. The range is compared before rounding, so D's 9.5 is caught as 9.5 and
  // only printed as 10.
  const std::string text = Print(R"(SELECT WR $w, FORMAT=NPTR/BCS,
T #NEG = $q * $g, T #VAL (F=PUC) = $q * $g, T #TEX = $q * $g,)",
                                 "FIRSTPAGE", R"(START MANIP,
MT #NEG = %TNEG(6, 12), MT #VAL = %TVAL(6, 12, 0), MT #TEX = %TEX(6, 12, 'few'),
FINISH MANIP,)");
  const std::vector<std::string_view> pages = Split(text, '\f');
  ASSERT_EQ(pages.size(), 3u) << text;
  EXPECT_EQ(Squeezed(pages[0]),
            "Total X Y|Unweighted total 20 10 10|A 3 2 1|B 13 -12 1|C - - -|D -10 -6 4");
  // Unweighted counts above weighted ones: those of the cells that became 0 are 0 too.
  EXPECT_EQ(Squeezed(pages[1]),
            "Total X Y|Unweighted total 20 10 10|A 2 1 1|3 2 1|B 8 - 2|13 - 1|C - - -|- - -|"
            "D - - 7|- - 4");
  EXPECT_EQ(Squeezed(pages[2]),
            "Total X Y|Unweighted total 20 10 10|A 3 2 1|B 13 few 1|C - - -|D few few 4");
}

TEST_F(Layout, AValueListThatOverflowsIsAnError) {
  // $n takes the three values 10, 20 and 30, one more than the list has room for. The run itself
  // must still end with 0, since Print expects that; the loss shows only in the error count and
  // the log.
  Print("T #T = $n(2) *,");
  EXPECT_EQ(job.status().printErrors, 1);
  EXPECT_TRUE(Logged("some rows are missing"));
}

}  // namespace
}  // namespace zq::test
