#include <random>

#include "engine/tables_job.h"

namespace zq::test {
namespace {

using testing::HasSubstr;

TEST(Counting, WeightedAndStatisticsTables) {
  TablesJob job;
  ASSERT_EQ(job.Count("SELECT WR $WT, T #T1=$BRAND*$SEX, SELECT WR 1, T #T2=$SPEND*$SEX,", "INFO,"),
            0)
      << job.log();
  EXPECT_EQ(job.Section("T1", 0), (Cells{6.5, 3, 3.5, 3, 1.5, 1.5, 1.5, 1, 0.5, 4, 1, 3}));
  EXPECT_EQ(job.Section("T1", 1), (Cells{6, 3, 3, 3, 1, 2, 2, 1, 1, 3, 1, 2}));
  EXPECT_EQ(job.Section("T1", 2),
            (Cells{8.75, 3.5, 5.25, 3.5, 2.25, 1.25, 1.25, 1, 0.25, 6, 1, 5}));
  EXPECT_EQ(job.Section("T2"), (Cells{6, 3, 3, 6, 3, 3, 210, 100, 110, 9100, 4600, 4500}));
  // T1 takes the table data from position 1: 4 rows by 3 columns, in three sections (the counts,
  // the unweighted counts and the sums of squared weights) of 8-byte cells, 288 bytes.
  EXPECT_EQ(job.Table("T2").itfPosition, 289U);
  // The table data begins 2,048 bytes into the file, which holds it in whole pages of 4,096 bytes.
  EXPECT_EQ(job.Read("kfile/job.itf").size(), 2048U + 4096U);
  // Thirteen words of variables, and four that say where the record stands in the code.
  EXPECT_THAT(job.log(), HasSubstr("Words per record 17\n"));
  // The least that the tables are given: 200 pages of 4,096 bytes.
  EXPECT_THAT(job.log(), HasSubstr("Bytes allocated to tables 819200\n"));
}

TEST(Counting, OptionsAndConditionsDecideWhoCountsWhere) {
  const struct {
    std::string_view why, statements;
    Cells expected;
    std::size_t section = 0;
    std::string_view control = "";
  } cases[] = {
      {"everyone is in the total", "T #T=$BRAND*,", {6, 3, 2, 3}},
      {"ANR leaves out those without a row", "T #T(F=ANR)=$BRAND*,", {5, 3, 2, 3}},
      {"and those with only the last rows", "T #T(F=ANR-1)=$BRAND*,", {4, 3, 2, 2}},
      {"ANC does the same for columns", "T #T(F=ANC-2)=*$BRAND,", {3, 3, 1, 1}},
      {"no total row", "T #T(F=NITR)=$SEX*,", {0, 3, 3}},
      {"no total column", "T #T(F=NITC)=*$SEX,", {0, 3, 3}},
      {"three-line total", "F=TLT, D M$R=F,F,$BRAND/1, T #T=$R*,", {6, 3, 3, 3}},
      {"its second line needs a row", "F=TLT, D S$R=$BRAND/2, T #T=$R*,", {6, 6}},
      {"pair columns count overlaps", "T #T(F=SIG5)=*$BRAND,", {6, 3, 2, 3, 1, 1, 1}},
      {"double cells", "T #T(F=DBL)=$SEX*,", {6, 3, 3}},
      {"weight times factor", "SELECT WR $WT, T #T=$SEX*+2,", {13, 6, 7}},
      {"the count ignores the factor", "T #T=$SEX*+$SPEND,", {6, 3, 3}, 1},
      {"except under OLDJY", "T #T=$SEX*+$SPEND,", {210, 100, 110}, 1, "OLDJY,"},
      {"an undefined weight is 0", "D W$W=U, IF $SEX/1, D $W=2, T #T=$SEX*+$W,", {6, 6, 0}},
      {"undefined values are not valid",
       "IF $SEX/1, D $SPEND=U, T #T(F=NANV)=$SPEND*,",
       {6, 3, 110, 4500}},
      {"ANV leaves them out", "IF $SEX/1, D $SPEND=U, T #T(F=ANV)=$SPEND*,", {3, 3, 110, 4500}},
      {"weighted statistics", "T #T=$SPEND*+$WT,", {6.5, 6.5, 215, 8750}},
      {"their respondents", "T #T=$SPEND*+$WT,", {6, 6, 210, 9100}, 1},
      {"or their factors under OLDJY", "T #T=$SPEND*+$WT,", {6.5, 6.5, 215, 8750}, 1, "OLDJY,"},
      {"a factor alone weights the only section",
       "SELECT JY $WT, T #T=$SPEND*,",
       {6.5, 6.5, 215, 8750}},
      {"a filter", "FILTER $SEX/2, T #T=$BRAND*,", {3, 2, 1, 2}},
      {"one table of two is conditional",
       "IF $SEX/1, T #A=$BRAND*$SEX, T #T=$SEX*$SEX,",
       {6, 3, 3, 3, 3, 0, 3, 0, 3}},
      {"neighbours keep their own weights", "T #A=$SEX*+$SPEND, T #T=$SEX*+$WT,", {6.5, 3, 3.5}},
      {"and their own columns",
       "D S$O=$SPEND/10..20,R, T #A=$SEX*$SEX, T #T=$SEX*$O,",
       {6, 2, 4, 3, 1, 2, 3, 1, 2}},
      {"a numbered row adds to a table", "T #T=$SEX*, IF $BRAND/2, T #T=2*,", {6, 3, 5}},
  };
  for (const auto& [why, statements, expected, section, control] : cases) {
    SCOPED_TRACE(why);
    TablesJob job;
    ASSERT_EQ(job.Count(statements, control), 0) << job.Text("job Listing.txt") << job.log();
    EXPECT_EQ(job.Section("T", section), expected);
  }
}

TEST(Counting, ValueTablesHaveARowForEachValueUntilTheyAreFull) {
  TablesJob job;
  job.Write("job.asc", "7ab\n3AB\n7cd\n ab\n5ef\n9Cd\n9ab\n");
  ASSERT_EQ(job.Count("T #N(F=ANV)=$N(3)*, T #C(F=ICT2)=$C(3)*, T #E(F=ICT0)=$C(5)*,", "",
                      "F=IFBU, D I$N=$1, D C$C=$2-3,"),
            0)
      << job.log();
  // A table's values lie just before its cells: a 4-byte count of the values, a 4-byte count of
  // those that found no room, then room for the values. N has room for three of 8 bytes each,
  // which hold 7, 3 and 5 in the order in which they were met.
  EXPECT_EQ(job.Section("N"), (Cells{6, 2, 1, 1}));
  const std::string list = job.TableData(job.Table("N").itfPosition - 32, 32);
  EXPECT_EQ(GetNumber<std::int32_t>(&list[0]), 3);
  EXPECT_EQ(GetNumber<std::int32_t>(&list[4]), 2) << "the two nines found no room";
  EXPECT_EQ(GetNumber<std::int64_t>(&list[16]), 3);
  EXPECT_EQ(job.status().executeErrors, 1);
  EXPECT_THAT(job.shown(), HasSubstr("some rows are missing"));

  // A text value is 20 characters of 2 bytes. C's list of three takes 8 + 3 * 40 bytes, so its
  // second value, the one met second, begins 80 bytes before the cells.
  EXPECT_EQ(job.Section("C"), (Cells{7, 4, 2, 1}));
  EXPECT_EQ(job.TableData(job.Table("C").itfPosition - 80, 6), std::string("C\0D\0 \0", 6));
  EXPECT_EQ(job.Section("E"), (Cells{7, 3, 1, 1, 1, 1}));
}

// Each table is too large to share a block with the one before, so every jump leaves its block.
TEST(Counting, RecordsFollowTheirJumpsFromBlockToBlock) {
  const std::string tables =
      "D S$BIG=$SEX/1-2,F*8000, IF $SEX/2, GOTO @WOMEN, T #MEN=$BIG*, GOOUTTO @SUB,\n"
      "T #BACK=$BIG*, @WOMEN, T #ALL=$BIG*, IF $BRAND/1, GOOUTTO @SUB, T #LAST=$BIG*,\n"
      "GOTO FINISH, @SUB, T #SUB=$BIG*, GOBACK,";
  for (const std::string_view control : {"", "NOLOOP,"}) {
    SCOPED_TRACE(control);
    TablesJob job;
    ASSERT_EQ(job.Count(tables, control), 0) << job.log();
    const auto start = [&](std::string_view name) {
      Cells cells = job.Section(name);
      cells.resize(3);
      return cells;
    };
    EXPECT_EQ(start("MEN"), (Cells{3, 3, 0}));
    EXPECT_EQ(start("BACK"), (Cells{3, 3, 0}));
    EXPECT_EQ(start("ALL"), (Cells{6, 3, 3}));
    EXPECT_EQ(start("LAST"), (Cells{6, 3, 3}));
    EXPECT_EQ(start("SUB"), (Cells{6, 4, 2}));
  }
}

// Blocks of plain tables are counted a table at a time, and NOLOOP counts a record at a time. The
// weights make a sum depend on the order of its terms.
TEST(Counting, TheOrderOfWorkChangesNoBitOfAnyCell) {
  constexpr int kRespondents = 300;
  std::mt19937 random(1);
  std::string data;
  for (int serial = 1; serial <= kRespondents; ++serial) {
    data += std::to_string(1000 + serial).substr(1) + "123"[random() % 3];
    for (int flag = 0; flag < 3; ++flag) data += "01"[random() % 2];
    data += std::to_string(10000 + random() % 90000) + "\n";
  }
  const std::string definitions = std::string(kSmallDefinitions) + "D S$BIG=$SEX/1-2,F*400,\n";
  for (const std::string_view jump :
       {"", "IF $BRAND/1, GOTO @MIDDLE,", "IF $BRAND/1, GOTO FINISH,"}) {
    SCOPED_TRACE(jump);
    const std::string tables =
        "SELECT WR $WT," + std::string(jump) +
        "T #A=$BIG*$BRAND, T #B=$BIG*$BRAND, T #C=$BRAND*$BRAND, T #D(F=ANR)=$SEX*$BRAND,\n"
        "@MIDDLE, T #E=$BIG*$BRAND, T #F=$BIG*$SEX, T #G=$BIG*$SEX, T #H=$BIG*$SEX+$SPEND,\n"
        "T #I(F=ANC)=$BIG*$BRAND, T #J=$BIG*$BRAND,";
    TablesJob batched;
    TablesJob singly;
    batched.Write("job.asc", data);
    singly.Write("job.asc", data);
    ASSERT_EQ(batched.Count(tables, "", definitions), 0) << batched.Text("job Listing.txt");
    ASSERT_EQ(singly.Count(tables, "NOLOOP,", definitions), 0);
    EXPECT_TRUE(batched.Read("kfile/job.itf") == singly.Read("kfile/job.itf"));
    EXPECT_EQ(batched.Section("J", 1)[0] == kRespondents, !jump.ends_with("FINISH,"));
  }
}

// A variable for each yes/no field, and multi-coded variables that gather some of them.
TEST(Counting, RowsOfCsvFlagsKeepEachAnswerInItsPlace) {
  constexpr int kFlags = 150;
  constexpr int kOtherValue = 40;  // This one flag is set by a 2.
  constexpr int kSkipped = 100;    // Half the respondents jump over this one, into the row.
  constexpr int kRespondents = 20;
  constexpr std::string_view kFields[] = {"1", "1", " 1", "01", "0", "", "2", "11", "U"};
  std::mt19937 random(1);
  std::string data = "half";
  std::string definitions = "D S$HALF=$*/1-2,\n";
  for (int flag = 0; flag < kFlags; ++flag) {
    data += ",f" + std::to_string(kFlags - 1 - flag);
    if (flag == kSkipped) definitions += "IF $HALF/2, GOTO @ON,\n";
    definitions += "D S$F" + std::to_string(flag) + (flag == kOtherValue ? "=$*/2,\n" : "=$*/1,\n");
    if (flag == kSkipped) definitions += "@ON,\n";
  }
  Cells chosen(kFlags);
  for (int respondent = 0; respondent < kRespondents; ++respondent) {
    data += "\n" + std::to_string(1 + respondent % 2);
    for (int flag = kFlags - 1; flag >= 0; --flag) {
      const std::string field(kFields[random() % std::size(kFields)]);
      data += "," + field;
      if (flag == kSkipped && respondent % 2 == 1) continue;
      chosen[flag] += std::atoi(field.c_str()) == (flag == kOtherValue ? 2 : 1);
    }
  }

  const struct {
    int first, count, step;
  } gathered[] = {{0, 45, 1}, {45, 33, 1}, {78, 40, 1}, {118, 32, 1}, {7, 20, 7}, {99, 9, -1}};
  std::string tables;
  std::vector<Cells> expected;
  for (const auto& [first, count, step] : gathered) {
    const std::string name = "M" + std::to_string(expected.size());
    definitions += "D M$" + name + "=";
    tables += "T #" + name + "=$" + name + "*,\n";
    Cells& counts = expected.emplace_back(1, kRespondents);
    for (int i = 0; i < count; ++i) {
      definitions += "$F" + std::to_string(first + i * step) + "/1,\n";
      counts.push_back(chosen[first + i * step]);
    }
  }
  TablesJob job;
  job.Write("data.csv", data);
  ASSERT_EQ(job.Run(StageOf("CONTROL", "C='data.csv',") + StageOf("DATA", definitions) +
                        StageOf("TABLES", tables),
                    "CE"),
            0)
      << job.Text("job Listing.txt") << job.log();
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(job.Section("M" + std::to_string(i)), expected[i]) << "M" << i;
  }
}

// Under UZA, 1+U is 1. Neither a subroutine nor the record before may leave the option on.
TEST(Counting, FormatOptionsHoldWhereTheScriptHasThem) {
  for (const std::string_view tables :
       {"GOOUTTO @SUB, D W$X=1+U, T #T(F=NANV)=$X*, GOTO FINISH, F=UZA, @SUB, GOBACK,",
        "D S$BIG=$SEX,F*8000, T #A=$BIG*, IF $SEX/1, T #B=$BIG*,\n"
        "D W$X=1+U, F=UZA, T #T(F=NANV)=$X*,"}) {
    for (const std::string_view control : {"", "NOLOOP,"}) {
      TablesJob job;
      ASSERT_EQ(job.Count(tables, control), 0) << job.log();
      EXPECT_EQ(job.Section("T"), (Cells{6, 0, 0, 0})) << control << tables;
    }
  }
}

TEST(Counting, LongRecordsAreCountedInSeveralBatches) {
  // 900 texts make a record of 3.6 million words, so that a batch holds four.
  std::string tables = "T #T=$BRAND*$SEX,\n";
  for (int i = 0; i < 900; ++i) tables += "D C$C" + std::to_string(i) + "(4000),\n";
  TablesJob job;
  ASSERT_EQ(job.Count(tables), 0) << job.log();
  EXPECT_THAT(job.log(), HasSubstr("Passes needed 2\n"));
  EXPECT_EQ(job.Section("T"), (Cells{6, 3, 3, 3, 1, 2, 2, 1, 1, 3, 1, 2}));
}

// Multi-coded variables of many widths, which begin and end at every kind of place in their words.
TEST(Counting, MultiCodedVariablesOfAnyWidthKeepTheirCodes) {
  constexpr int kWidths[] = {1, 15, 16, 17, 3, 48, 49, 64, 65, 130, 2};
  constexpr int kRespondents = 20;
  std::mt19937 random(1);
  std::vector<std::string> lines(kRespondents);
  std::string definitions = "RECORD LENGTH 500,\n";
  std::string tables;
  std::vector<Cells> expected;
  for (const int width : kWidths) {
    const std::string name = "M" + std::to_string(expected.size());
    const std::size_t first = lines[0].size() + 1;
    definitions += "D M$" + name + "=$" + std::to_string(first) +
                   (width > 1 ? "-" + std::to_string(first + width - 1) : "") + ",\n";
    tables += "T #" + name + "=$" + name + "*,\n";
    Cells& counts = expected.emplace_back(1, kRespondents);
    for (int code = 1; code <= width; ++code) {
      counts.push_back(0);
      for (std::string& line : lines) {
        line += "01 "[random() % 3];
        counts.back() += line.back() == '1';
      }
    }
  }
  TablesJob job;
  std::string data;
  for (const std::string& line : lines) data += line + "\n";
  job.Write("job.asc", data);
  ASSERT_EQ(job.Count(tables, "", definitions), 0) << job.log();
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(job.Section("M" + std::to_string(i)), expected[i]) << "width " << kWidths[i];
  }
}

}  // namespace
}  // namespace zq::test
