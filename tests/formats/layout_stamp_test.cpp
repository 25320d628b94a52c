// Runs that read another run's internal data or tables file read it only through the layout that
// wrote it; files written before files were stamped keep the older checks.
#include "formats/layout_stamp.h"

#include <gmock/gmock.h>

#include "engine/tables_job.h"

namespace zq::test {
namespace {

using testing::HasSubstr;
using testing::Not;

constexpr std::string_view kVariablesDiffer = "F 560 IDF written under other variables";
constexpr std::string_view kKindsDiffer = "F 561 IDF written under other variables";
constexpr std::string_view kTablesDiffer = "F 562 ITF written under other tables";
constexpr std::string_view kCellKindsDiffer = "F 563 ITF written under other tables";

// Six respondents; by hand: sex 1 has ratings 1, 2, 3; sex 2 has ratings 2, 3, 2.
constexpr std::string_view kBaseData = "id,sex,rating\n1,1,1\n2,2,2\n3,1,2\n4,2,3\n5,2,2\n6,1,3\n";
constexpr std::string_view kSex = "DS $sex = $*/1-2,\n";
constexpr std::string_view kRating = "DS $rating = $*/1-3,\n";
constexpr std::string_view kBaseTables = "T #R = $rating * $sex,";

std::string BaseScript(std::string_view definitions, std::string_view tables = kBaseTables) {
  return StageOf("CONTROL", "C='base.csv',") +
         StageOf("DATA", "SERIAL NUMBER 'id',\n" + std::string(definitions)) +
         StageOf("TABLES", tables);
}

// A taker, job.stp, whose tables are read straight from its tables file.
struct SharedFilesJob : TablesJob {
  SharedFilesJob() { Write("base.csv", kBaseData); }

  int RunBase(std::string_view definitions, std::string_view tables = kBaseTables,
              std::string_view steps = "CE") {
    Write("base.stp", BaseScript(definitions, tables));
    return RunFile("base.stp", steps);
  }

  int RunTaker(std::string_view control, std::string_view tables, std::string_view steps = "CE") {
    Write("job.stp", StageOf("CONTROL", control) + StageOf("TABLES", tables));
    return RunFile("job.stp", steps);
  }

  // The log names the file, the code file whose layout it was read through, and what differs.
  void ExpectRefused(std::string_view file, std::string_view codeFile, std::string_view message) {
    EXPECT_THAT(log(),
                HasSubstr(">>" + Path(file) + "\n>>read through the layout of " + Path(codeFile)))
        << log();
    EXPECT_THAT(log(), HasSubstr(message));
  }
};

// Stamps are compared between runs and machines, so the fingerprint of a layout never changes. The
// values are those of a 64-bit FNV-1a hash of the fields, worked out apart from the program.
TEST(LayoutStamp, IsTheSameForTheSameLayoutInEveryRun) {
  const VarDirEntry sex{
      .name = "sex", .recordWord = 1, .type = VarType::Single, .length = 2, .bitCount = 2};
  EXPECT_EQ(DataFileLayout(std::span(&sex, 1)),
            (LayoutStamp{.places = 0xC5034DED81A8DEC1, .kinds = 0xA906C248BBA3AC8D}));
  VarDirEntry upper = sex;
  upper.name = "SEX";
  upper.textV = 99;  // Texts are no part of the layout.
  EXPECT_EQ(DataFileLayout(std::span(&upper, 1)), DataFileLayout(std::span(&sex, 1)));
}

TEST(LayoutStamp, ATakerRereadOnlyThroughTheLayoutOfItsSource) {
  SharedFilesJob job;
  ASSERT_EQ(job.RunBase(std::string(kSex) + std::string(kRating)), 0) << job.log();
  ASSERT_EQ(job.RunTaker("IDF='base',", "T #S = $sex *,"), 0) << job.log();
  const Cells bySex = {6, 3, 3};
  EXPECT_EQ(job.Section("S"), bySex);

  // A source run again under the same layout, its data now in another column order.
  job.Write("base.csv", "rating,id,sex\n1,1,1\n2,2,2\n2,3,1\n3,4,2\n2,5,2\n3,6,1\n");
  ASSERT_EQ(job.RunFile("base.stp", "EP"), 0) << job.log();
  ASSERT_EQ(job.RunFile("job.stp", "EP"), 0) << job.log();
  EXPECT_EQ(job.Section("S"), bySex);

  // The source's variables change places; the taker's copy of the layout is now out of date.
  ASSERT_EQ(job.RunBase(std::string(kRating) + std::string(kSex)), 0) << job.log();
  EXPECT_EQ(job.RunFile("job.stp", "EP"), -1);
  job.ExpectRefused("kfile/base.idf", "kfile/job.icf", kVariablesDiffer);

  // Compiled again, it takes the new layout.
  ASSERT_EQ(job.RunFile("job.stp", "CEP"), 0) << job.log();
  EXPECT_EQ(job.Section("S"), bySex);
}

TEST(LayoutStamp, TablesTakenOverMustStillBeThoseOfTheirSource) {
  SharedFilesJob job;
  ASSERT_EQ(job.RunBase(std::string(kSex) + std::string(kRating)), 0) << job.log();
  const std::string control = "IDF='base', ITF='base',";
  ASSERT_EQ(job.RunTaker(control, "T #S = $sex *,"), 0) << job.log();
  EXPECT_EQ(job.Section("R"), (Cells{6, 3, 3, 1, 1, 0, 3, 1, 2, 2, 1, 1}));

  ASSERT_EQ(job.RunBase(std::string(kSex) + std::string(kRating),
                        "T #FIRST = $sex *,\n" + std::string(kBaseTables)),
            0)
      << job.log();
  EXPECT_EQ(job.RunFile("job.stp", "EP"), -1);
  job.ExpectRefused("kfile/base.itf", "kfile/job.icf", kTablesDiffer);

  ASSERT_EQ(job.RunFile("job.stp", "CEP"), 0) << job.log();
  EXPECT_EQ(job.Section("R"), (Cells{6, 3, 3, 1, 1, 0, 3, 1, 2, 2, 1, 1}));
  EXPECT_EQ(job.Section("FIRST"), (Cells{6, 3, 3}));
}

TEST(LayoutStamp, NewCodeBesideOldDataReadsNothingThroughIt) {
  // A fixed-column survey; its variables then change places, and it is only compiled again.
  SharedFilesJob job;
  job.Write("a.asc", "0112\n0221\n0312\n0422\n");
  const std::string first = "DS $sex = $3/1-2,\nDS $rating = $4/1-3,\n";
  const std::string swapped = "DS $rating = $4/1-3,\nDS $sex = $3/1-2,\n";
  const auto script = [](const std::string& definitions) {
    return StageOf("CONTROL", "C='a.asc',") +
           StageOf("DATA", "SERIAL NUMBER IN COLUMNS 1-2,\n" + definitions);
  };
  job.Write("a.stp", script(first));
  ASSERT_EQ(job.RunFile("a.stp", "CE"), 0) << job.log();
  job.Write("a.stp", script(swapped));
  ASSERT_EQ(job.RunFile("a.stp", "C"), 0) << job.log();

  EXPECT_EQ(job.RunTaker("IDF='a',", "T #S = $sex *,"), -1);
  job.ExpectRefused("kfile/a.idf", "kfile/job.icf", kVariablesDiffer);
  EXPECT_EQ(job.RunFile("a.stp", "X EXPORT=CSV"), -1);
  job.ExpectRefused("kfile/a.idf", "kfile/a.icf", kVariablesDiffer);
  EXPECT_FALSE(job.Exists("a.csv"));

  // Run again in full, the survey is read rightly: sex 1, 2, 1, 2.
  ASSERT_EQ(job.RunFile("a.stp", "CE"), 0) << job.log();
  ASSERT_EQ(job.RunTaker("IDF='a',", "T #S = $sex *,"), 0) << job.log();
  EXPECT_EQ(job.Section("S"), (Cells{4, 2, 2}));
}

TEST(LayoutStamp, AListOfDataFilesIsReadOnlyWhenEveryWaveMatches) {
  SharedFilesJob job;
  ASSERT_EQ(job.RunBase(std::string(kSex) + std::string(kRating)), 0) << job.log();
  job.Write("reordered.csv", kBaseData);
  job.Write("reordered.stp", StageOf("CONTROL", "C='reordered.csv',") +
                                 StageOf("DATA", "SERIAL NUMBER 'id',\n" + std::string(kRating) +
                                                     std::string(kSex)));
  ASSERT_EQ(job.RunFile("reordered.stp", "CE"), 0) << job.log();

  EXPECT_EQ(job.RunTaker("IDF='base;reordered',", "T #S = $sex *,"), -1);
  job.ExpectRefused("kfile/reordered.idf", "kfile/job.icf", kVariablesDiffer);
}

// The wave is refused before anything is added, and the file it was to be added to stays as it was.
TEST(LayoutStamp, AWaveIsAddedOnlyToCountsAndRecordsOfTheSameLayout) {
  const std::string kSwapped =
      "SERIAL NUMBER IN COLUMNS 1-3,\nD M$BRAND=$5/1,$6/1,$7/1,\nD S$SEX=$4/1-2,\n"
      "D W$WT=$8-9/10,\nD W$SPEND=$10-12,\n";
  const std::string kSexAsMulti =
      "SERIAL NUMBER IN COLUMNS 1-3,\nD M$SEX=$4/1-2,\nD M$BRAND=$5/1,$6/1,$7/1,\n"
      "D W$WT=$8-9/10,\nD W$SPEND=$10-12,\n";
  const std::string kDefinitions(kSmallDefinitions);
  const struct {
    std::string why, definitions, tables, control, file;
    std::string_view message;
  } cases[] = {
      {"a table of another shape", kDefinitions, "T #T=$SEX*$BRAND,", "ADDTAB,", "kfile/job.itf",
       kTablesDiffer},
      {"a table of another name", kDefinitions, "T #U=$SEX*,", "ADDTAB,", "kfile/job.itf",
       kTablesDiffer},
      {"cells of another kind", kDefinitions, "T #T (F=DBL)=$SEX*,", "ADDTAB,", "kfile/job.itf",
       kCellKindsDiffer},
      {"variables in other places", kSwapped, "T #T=$SEX*,", "ADDWRT,", "kfile/job.idf",
       kVariablesDiffer},
      {"variables of other kinds", kSexAsMulti, "T #T=$SEX*,", "ADDWRT,", "kfile/job.idf",
       kKindsDiffer},
  };
  for (const auto& [why, definitions, tables, control, file, message] : cases) {
    SCOPED_TRACE(why);
    TablesJob job;
    ASSERT_EQ(job.Count("T #T=$SEX*,"), 0) << job.log();
    const std::string before = job.Read(file);
    EXPECT_EQ(job.Count(tables, control, definitions), -1);
    EXPECT_THAT(job.log(), HasSubstr(message));
    EXPECT_THAT(job.log(), HasSubstr(">>" + job.Path(file) + "\n>>read through the layout of " +
                                     job.Path("kfile/job.icf")));
    EXPECT_EQ(job.Read(file), before);
  }
}

TEST(LayoutStamp, TablesArePrintedOnlyThroughTheLayoutThatCountedThem) {
  TablesJob job;
  ASSERT_EQ(job.Count("T #A=$SEX*, T #B=$BRAND*,"), 0) << job.log();
  job.Write("job.stp", StageOf("CONTROL", "C='job.asc',") + StageOf("DATA", kSmallDefinitions) +
                           StageOf("TABLES", "T #B=$BRAND*, T #A=$SEX*,"));
  ASSERT_EQ(job.RunFile("job.stp", "C"), 0) << job.log();
  EXPECT_EQ(job.RunFile("job.stp", "P"), -1);
  EXPECT_THAT(job.log(), HasSubstr(kTablesDiffer));
  EXPECT_THAT(job.Text("job Tables.txt"), Not(HasSubstr("Total")));
}

// Printing again, or under another name, or from temporary files, reads the files of the same
// layout and gives the same pages.
TEST(LayoutStamp, AnUnchangedScriptPrintsTheSamePagesFromItsFiles) {
  TablesJob job;
  job.Write("job.stp", StageOf("CONTROL", "C='job.asc', OUTPUT='out', MINSHOW=2,") +
                           StageOf("DATA", kSmallDefinitions) +
                           StageOf("TABLES", "T #A=$SEX*, T #B=$BRAND*$SEX,"));
  ASSERT_EQ(job.RunFile("job.stp", "CEP"), 0) << job.log();
  const std::string pages = job.Read("out Tables.txt");
  ASSERT_THAT(pages, HasSubstr("Table B"));
  for (const std::string_view steps : {"P", "EP", "CEP TIDY"}) {
    SCOPED_TRACE(steps);
    ASSERT_EQ(job.RunFile("job.stp", steps), 0) << job.log();
    EXPECT_EQ(job.Read("out Tables.txt"), pages);
  }
}

// Files of earlier versions carry no stamp: their record size and number of tables are checked, and
// a wave added to them leaves them without one.
TEST(LayoutStamp, FilesWithoutAStampKeepTheOlderChecks) {
  const std::string unstamped(16, '\0');
  const auto stamp = [&](const TablesJob& job, const std::string& name) {
    return job.Read(name).substr(kLayoutStampOffset, 16);
  };
  TablesJob job;
  ASSERT_EQ(job.Count("T #T=$SEX*,"), 0) << job.log();
  for (const std::string name : {"kfile/job.idf", "kfile/job.itf"}) {
    ASSERT_NE(stamp(job, name), unstamped);
    job.Write(name, job.Read(name).replace(kLayoutStampOffset, 16, unstamped));
  }
  ASSERT_EQ(job.Count("T #T=$SEX*,", "ADDTAB, ADDWRT,"), 0) << job.log();
  EXPECT_EQ(job.Section("T"), (Cells{18, 9, 9}));
  EXPECT_EQ(stamp(job, "kfile/job.idf"), unstamped);
  EXPECT_EQ(stamp(job, "kfile/job.itf"), unstamped);
  EXPECT_EQ(job.Count("T #T=$SEX*, T #MORE=$SEX*,", "ADDTAB,"), -1);
  EXPECT_THAT(job.log(), Not(HasSubstr(kTablesDiffer)));
}

}  // namespace
}  // namespace zq::test
