/*
 * Follows tables from definition to print: what T counts, what MT computes from finished tables,
 * where tables lie in the table data, what PT stores, and which faults are reported. kDataStage
 * supplies the variables, and kCounted or kOneTable add finished tables for the later stages.
 * ExpectCells joins many cases into one script and runs it once, so a setting made by one case
 * lasts into the next unless the case undoes it. The tests of positions, texts and instructions
 * compile only and read the outcome from Compilation.
 */
#include "compiler/evaluation.h"

namespace zq::test {
namespace {

using enum RunMessage;

// $B is 1, 2, 2, 2 and $WT is 0.5, 1, 1.5, 2.
const std::string kDataStage =
    StageOf("DATA", kVariables +
                        "D S$B=$S/1,E, D S$K=$S/1-3,E, D W$WT=$K/2, FL $S='a;b;c', FL $M='a;b;c',");

// One script fragment and the table it should produce.
struct TableCase {
  std::string statements;  // They fill #R.
  // Rows are split by slashes and cells by blanks, with totals in the first row and column. An
  // example is 4 1 3/2 1 1, where 4 is the grand total.
  std::string cells;
  // Weighted tables have further sections. For weights 0.5, 1, 1.5 and 2, section 0 holds their
  // sum 5, section 1 the unweighted count 4 and section 2 the sum of squares 7.5.
  std::size_t section = 0;
};

// Runs the cases in one stage, between `before` and `after`, each with an #R of its own.
void ExpectCells(std::string before, const std::vector<TableCase>& cases, std::string_view after,
                 std::string_view parameters = "") {
  for (std::size_t i = 0; i < cases.size(); ++i) {
    // The index gives each case a table of its own. With a shared #R a later case would redefine
    // the table of an earlier one.
    before += WithOwnName(cases[i].statements, "#R", i) + '\n';
  }
  Job job;
  // An ASSERT, because no cells can be compared after a failed run. The listing and the log then
  // show which fragment failed.
  ASSERT_EQ(Execute(job, kDataStage + before + std::string(after), kRecords, parameters), 0)
      << job.Text("job Listing.txt") << job.log();
  for (std::size_t i = 0; i < cases.size(); ++i) {
    // Has to build the same name as the renaming above, R followed by the index.
    EXPECT_EQ(Cells(job, "R" + std::to_string(i), cases[i].section), cases[i].cells)
        << cases[i].statements;
  }
}

TEST(Tabulate, CountsEveryFormOfTable) {
  const std::vector<TableCase> cases = {
      {"T #R=$M*$B,", "4 1 3/2 1 1/2 0 2/2 1 1"},
      {"T #R=$S*,", "4/1/1/1"},
      {"T #R=*$M,", "4 2 2 2"},
      {"SELECT STUB $B.BANNER $M, T #R=*, SELECT STUB 0.BANNER 0,", "4 2 2 2/1 1 0 1/3 1 2 1"},
      {"T #R=$I*$B,", "4 1 3/3 1 2/7 12 -5/169 144 25"},
      {"T #R=@$S*,", "4/4/6/14"},
      {"T #R=$I(4)*,", "4/1/1/1/1"},
      {"T #R(F=ANV)=$W(3)*$B,", "3 1 2/1 1 0/1 0 1/1 0 1"},
      {"D C$AB=$C(1:2), T #R=$AB(3)*,", "4/3/1/0"},
      {"T #R(F=SIG5)=*$M,", "4 2 2 2 1 2 1"},
      {"T #R(F=ANR)=$S*,", "3/1/1/1"},
      {"FORMAT=DPR1, T #R(F=NITB)=$B*,", "0/0/0"},
      {"SELECT WR $WT, T #R=$B*, SELECT WR 1,", "5/0.5/4.5"},
      {"SELECT WR $WT, T #R=$B*, SELECT WR 1,", "7.5/0.25/7.25", 2},
      {"SELECT WR $WT.JY $WT, T #R=$B*+2, SELECT WR 1.JY 1,", "10/1/9"},
      {"SELECT JY $WT, T #R=$B*, SELECT JY 1,", "5/0.5/4.5"},
      {"T #R=$B*+$S,", "6/1/5"},
      {"IF $S/2..3, T #R=$B*,", "2/0/2"},
      {"FILTER $M/1, T #R=$B*, FILTER $S/2, T #R=$B*, FILTER OFF,", "3/1/2"},
      {"T #R(F=NITB)=$S*$B, T #R(F=ITB)=2*$B, T #R(F=ITB)=0*1,", "0 4 0/0 0 0/4 1 3/0 0 0"},
      {"T #R(F=NITB)=$M*$B, T #R(R2-3,C2)=$M*$B,", "0 0 0/0 0 0/0 0 2/0 0 1"},
      {"D S$WIDE=$K/F*3000,$K, T #R(F=NITB)=$B*, IF $S/1, T #RBIG=$WIDE*$M,\n"
       "T #R=$B*,",
       "4/1/3"},
  };
  // NOLOOP must not change any cell, so the same expectations serve both runs.
  for (const std::string_view parameters : {"", "NOLOOP"}) {
    SCOPED_TRACE(parameters);
    ExpectCells("START TABLES,", cases, "FINISH TABLES,", parameters);
  }
}

// #A is 4 1 3/2 1 1/2 0 2/2 1 1.
const std::string kCounted =
    StageOf("TABLES", "T #A=$M*$B, T #STATS=$I*$B, T #WTD=$B*+$WT, T #PAIRS(F=SIG5)=*$M,") +
    "START MANIP, D I$N=2,\n";

TEST(ManipTable, ComputesFromPartsAndScalars) {
  // Arithmetic runs from left to right without precedence: #A+#A*10 is (4+4)*10 = 80. A part
  // without a name refers to the table named before it, so dividing by (C1-2,R0-1) uses #A again,
  // and 1*100/3 gives 33.333. Elements are numbered from 0 row by row and $ is the last, so E$-2-$
  // of the twelve cells is E9 to E11. In $CELL(#A) the codes match the cells inside the totals,
  // and the fourth holds 2.
  ExpectCells(kCounted,
              {
                  {"MT #R=(1,-2.5,U),", "1/-2.5/U"},
                  {"MT #R=#A+#A*10,", "80 20 60/40 20 20/40 0 40/40 20 20"},
                  {"MT #R=#A(R1-2,C1-$)*100/(C1-2,R0-1),", "100 33.333/0 200"},
                  {"MT #R=#A(E$-2-$)-$N,", "0/-1/-1"},
                  {"MT #R=#A(R$N),", "2 0 2"},
                  {"MT #R=#A(C0), MT #R(R1-2)=(7,8), MT #R(E3)=$N,", "4/7/8/2"},
                  {"MT #R=#A(R0), MT #R(C0)=(C1)-(C2),", "-2 1 3"},
                  {"MT #R=#WTD(WU),", "4/1/3"},
                  {"MT #R=#WTD*2,", "8/2/6", 1},
                  {"MT #R=#PAIRS+1,", "5 3 3 3 2 3 2"},
                  {"MT #R(F=SIG5)=#A(R0),", "4 1 3"},
                  {"D W$V=#A(R0,C2)+%TSUM(#A(C1))*2, MT #R=(0), MT #R=$V,", "12"},
                  {"D S$CELL=F*3,T,F*2, D W$U=$CELL(#A), MT #R=(0), MT #R=$U,", "2"},
                  {"MT #R=(0), IF #A(E0).GT.$N.$N.LT.#A(E2).#A(E1)/1, MT #R=1,", "1"},
                  {"D C$IN='abcdefgh', MT #R(F=DBL)=(0,0), MT #R(E0)=$IN, D C$OUT=#R(E0),\n"
                   "MT #R=0, IF $IN.EQ.$OUT, MT #R=1,",
                   "1/1"},
              },
              "FINISH MANIP,");
}

TEST(ManipTable, AppliesEveryFunction) {
  // #L is 1, 4, 4, 9. Ranks start at the largest value and ties share one, giving 4/2/2/1. %TSTA
  // yields count, cases, sum, sum of squares, mean, deviation, standard error and its square, here
  // doubled; the deviation divides by n-1, so it is the root of 33/3 = 11. %TVAL and %TNEG touch
  // only cells within their bounds, and %RIM leaves the totals as they were.
  ExpectCells(
      kCounted + "MT #L(F=DBL)=(1,4,4,9),\n",
      {
          {"MT #R=%SQRT(#L*4)+1,", "3/5/5/7"},
          {"MT #R=%RNK(#L),", "4/2/2/1"},
          {"MT #R=%TSUM(#L*#L)/2,", "57"},
          {"MT #R=#L, MT #R(E0)=%TAVG(#L), MT #R(E1)=%TMAX(#L), MT #R(E2)=%TMIN(#L),\n"
           "MT #R(E3)=%TMODE(#L),",
           "4.5/9/1/4"},
          {"MT #R=%TMED(#L(R0-1)),", "2.5"},
          {"MT #R=%TSTA(#L)*2,", "8/8/36/228/9/6.6332/3.3166/5.5"},
          {"MT #R=%STA(#STATS(C2)),", "3/2/-5/25/-2.5/3.5355/2.5/6.25"},
          {"MT #R=#L, MT #R=%TVAL(#L(E1),5,$N),", "1/2/2/9"},
          {"MT #R=#L, MT #R(R0-1)=%TNEG(2,9),", "1/-4/4/9"},
          {"MT #R=#L, MT #R=%TEX(0,1,'few'),", "text/4/4/9"},
          // Equal actuals, so that the weights are the products of the targets' shares.
          {"MT #R=#A(R0-2), MT #RACT=#R*0+10, MT #RA(F=DBL)=(4,1,3), MT #RB(F=DBL)=(2,1,1),\n"
           "MT #R=%RIM(80,#RACT,#RA,#RB),",
           "4 1 3/2 1 1/2 3 3"},
      },
      "FINISH MANIP,");
}

TEST(Tabulate, PlacesTablesOneAfterAnotherThroughTheRun) {
  Compilation compilation(
      kDataStage +
      StageOf("TABLES",
              "T #A=$B*$B, T #B(F=DBL)(ID='Second')=$B*, T #A=$B*$B, T #C=$C(3)*,\n"
              "FILTER $S/2, +T #D=$I(2)*+2, FILTER OFF,") +
      StageOf("MANIP", "MT #E=#A,"));
  ASSERT_EQ(compilation.result(), 0) << compilation.Listing();
  // Positions count from 1.
  EXPECT_EQ(compilation.Table("A").itfPosition, 1);
  // The nine floats take 36 bytes, the next multiple of 8 is 40, and counting from 1 makes that
  // 41.
  EXPECT_EQ(compilation.Table("B").itfPosition, 41);  // After 9 floats, on a multiple of 8.
  EXPECT_EQ(compilation.Table("C").itfPosition, 41 + 24 + 8 + 3 * 40);
  EXPECT_EQ(compilation.Table("D").itfPosition, 193 + 16 + 8 + 2 * 8);
  EXPECT_EQ(compilation.Table("E").itfPosition, 233 + 3 * 24);

  const TableDirEntry filtered = compilation.Table("D");
  EXPECT_EQ(compilation.Text(compilation.Table("B").textID), "Second{3}");
  // The table gets the filter texts of all codes, and filterCode picks the one that applies, here
  // b.
  EXPECT_EQ(compilation.Text(filtered.textBT), "a{2}b{2}c{2}");
  EXPECT_EQ(filtered.filterCode, 2);
  EXPECT_THAT(compilation.Options(filtered.formatRecord),
              testing::ElementsAre(OptionPair{Opt::CON, 1}));
  // #C was defined without options, so it has no format record, whereas #D carries CON.
  EXPECT_EQ(compilation.Table("C").formatRecord, 0);
}

TEST(Tabulate, StopsWhenTheTableDataIsFull) {
  // Both sizes are accepted by themselves. It is the product with the totals, 30001 * 5001 or
  // about 150 million cells, that does not fit.
  const Compilation compilation(kDataStage +
                                StageOf("TABLES", "D S$A(30000), D S$D(5000), T #A=$A*$D+1,"));
  EXPECT_EQ(compilation.result(), -1);
  EXPECT_THAT(compilation.job().shown(), testing::HasSubstr("Too much table space"));
  EXPECT_THAT(compilation.job().log(), testing::HasSubstr("Allocated space for table values"));
}

TEST(TableStatements, ReportFaults) {
  // NPTB keeps the check for missing texts quiet, so that only the listed faults appear. #A has
  // rows 0 to 3, columns 0 to 2 and elements 0 to 11, which puts R4, C$-3 and E12 just outside it.
  ExpectDiagnostics(
      kDataStage + "START TABLES, F=NPTB, T #A=$M*$B, T #STATS=$I*, MT #D(F=DBL)=(2,1,1),",
      {
          {"T #TOOLONGNAME=*, T #N*, T #N=$S, T #N=*+A,",
           {FaultyTableName, ExpectedEquals, ExpectedStar, FaultyWeightSpecification}},
          {"T #N=@$M*, T #N=*$I, T #N=*+$M, MT #A=$M,", std::vector(4, VariableWrongType)},
          {"T #N=1*, T #N=*1,", {PartOnlyInRedefinition, PartOnlyInRedefinition}},
          {"T #A=$B*$B, T #A=4*, T #A=*3, MT #D=(1), D W$V=$S(#A),",
           std::vector(5, TableWrongSize)},
          {"T #STATS=$S*, MT #N=#STATS, MT #N=%STA(#A), MT #D=#D+#STATS(R1-3),",
           std::vector(4, TableWrongType)},
          {"T #A(F=DBL)=$M*$B,", {FormatInRedefinedTable}},
          {"F=WRT, T #A(F=NITC)=$M*$B,", {RedefinedTable}},
          {"D S$R(30001), T #N=$R*, D S$Q(91), T #N(F=SIG5)=*$Q,",
           {TableHasTooManyRows, TableHasTooManyColumns}},
          {"+T #N=$S*$M,", {SuppressHeadingColumns}},
          {"SELECT LEVEL 2, D S$L=T, T #N=$L*, T #O=$S*,", {VariableNotAvailableAtCurrentLevel}},
          {"T #N=&NONE$S*,", {CodeFrameNotFound}},
          {"MT #N=1, MT #N=#NONE, MT #N=%TNEG(1), MT #N=%RIM(1),",
           std::vector(4, TableNotPreviouslyDefined)},
          {"MT #A=#D, MT #N=#A+#D, MT #N=%STA(#STATS(R0-2)),",
           std::vector(3, UnbalancedTableManipulation)},
          {"MT #N=#A(R4), MT #N=#A(C$-3), MT #N=#A(E12),", std::vector(3, TablePartOutOfRange)},
          {"MT #N=#A(R2-1),", {BackwardsRangeInPartId}},
          {"MT #N=#A(Q1), MT #N=#A(R1-$I), D W$V=#A(R1), T #A(E1)=$M*$B,",
           std::vector(4, FaultyTablePartId)},
          {"MT #N=%WMAX(#A), MT #N=%MAX(#A),", {FaultyFunctionPutdown, FaultyFunctionPutdown}},
          {"MT #N=%SQRT(#A,", {ExpectedParenthesis}},
          {"MT #A=%TEX(1,2,'a'),", {TableMustBeDouble}},
          {"MT #A=%RIM(0,#A),", {WrongNumberOfRims}},
          {"MT #A=%RIM(0,#A,#A),", {RimTableHasBanner}},
          {"MT #A=%RIM(0,#A,#D,#D),", {RimCellCountDiffers}},
          {"FINISH TABLES, START MANIP, T #N=#A, FINISH MANIP, START TABLES,", {ObsoleteSyntax}},
      },
      "FINISH TABLES,");
}

const std::string kOneTable = kDataStage + StageOf("TABLES", "T #T1(F=NPTB)=*,");

TEST(PrintTable, CarriesItsNameSettingsAndSpecialTexts) {
  Compilation compilation(kOneTable +
                          StageOf("PRINT",
                                  "PT #t1, %PTR='All', %UNR='Raw',\n"
                                  "PT #T1(ID='twelve chars')(FORMAT=DPT2)(RS=%PTR), VT='Title',"));
  ASSERT_EQ(compilation.result(), 0) << compilation.Listing();
  // Stages are numbered from 0, so 2 is PRINT behind DATA and TABLES.
  const std::vector<Words> code = compilation.Instructions(2);
  const auto names = [](const Words& words) {
    // Word 0 is the opcode. The 28 characters fill words 1 to 14, eight for the table name and
    // twenty for the ID, so an instruction passed in must have at least 15 words.
    return std::string(reinterpret_cast<const char*>(&words.at(1)), 28);
  };
  using namespace std::string_literals;
  // A lower-case #t1 finds the table, and without an ID the table name fills the ID field too.
  EXPECT_EQ(names(code.at(0)), "T1      T1                  ");
  // The s suffix is needed: a plain literal would end at the embedded zero.
  EXPECT_EQ(names(code.at(1)), "T1      twelve chars\0       "s);
  // What follows the names starts at word 15 and ends with the DPT option and its value 2.
  EXPECT_THAT(std::span(code[1]).subspan(15), testing::ElementsAre(2, OptionNumber(Opt::DPT), 2));

  const TableDirEntry table = compilation.Table("T1");
  EXPECT_EQ(compilation.Text(table, SpecialText::PTR), "All{2}");
  // RS names only %PTR, so the table takes the new text for that one and does not take 'Raw'.
  EXPECT_NE(compilation.Text(table, SpecialText::UNR), "Raw{2}");
  EXPECT_EQ(compilation.Text(table.textVT), "Title{3}");
}

TEST(PrintTable, ReportsFaults) {
  ExpectDiagnostics(
      kOneTable + "START PRINT,",
      {{"PT T1, PT #T2, PT #T1(ID=\"a\"), PT #T1(FDPT2), PT #T1(RS=%QQQ), PT #T1(RS=%PTR.%UNR),",
        {ExpectedHash, TableNotPreviouslyDefined, TextStringEmptyOrMissing, ExpectedEquals,
         FaultySpecialTextName, ExpectedSlash}}},
      "FINISH PRINT,");
}

}  // namespace
}  // namespace zq::test
