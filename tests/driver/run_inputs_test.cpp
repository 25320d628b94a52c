// Which code and which raw data a run may read.
#include <filesystem>

#include "compiler/evaluation.h"
#include "support/squeezed.h"

namespace zq::test {
namespace {

using testing::HasSubstr;
using testing::Not;

constexpr std::string_view kCsvData = "id,sex,rating\n1,1,2\n2,2,4\n3,2,2\n4,1,1\n5,2,3\n";
constexpr std::string_view kColumnData = "0112\n0224\n0322\n0411\n0523\n";
// Rating by sex, from the rows and columns of totals on: sexes 1 and 2 have 2 and 3 respondents.
constexpr std::string_view kCounts = "5 2 3/1 1 0/2 1 1/1 0 1/1 0 1";

// The data is named inside the script, so a run without a C= parameter reads that file, while one
// with C= reads what the parameter names instead.
std::string Survey(std::string_view data, std::string_view definitions) {
  return "START CONTROL,\nC='" + std::string(data) + "',\nFINISH CONTROL,\n" +
         StageOf("DATA", definitions) + StageOf("TABLES", "T #R = $rating * $sex,");
}

const std::string kCsvSurvey =
    Survey("data.csv", "SERIAL NUMBER 'id',\nDS $sex = $*/1-2,\nDS $rating = $*/1-4,");
const std::string kColumnSurvey =
    Survey("data.asc", "SERIAL NUMBER IN 1-2,\nDS $sex = $3/1-2,\nDS $rating = $4/1-4,");

struct SurveyJob : Job {
  SurveyJob() {
    Write("data.csv", kCsvData);
    Write("data.asc", kColumnData);
  }

  // Joins the bytes of the four files into one string, so that a single comparison before and
  // after a refused run shows whether it changed any of them.
  std::string InternalFiles() const {
    std::string files;
    for (const char* name : {"kfile/job.icf", "kfile/job.ilf", "kfile/job.idf", "kfile/job.itf"}) {
      files += Read(name);
    }
    return files;
  }
};

// CSV data, where a variable is found by its column's header.
TEST(DataKind, ACompileOnlyRunCompilesForTheDataThatItNames) {
  const struct {
    std::string why, compile;
  } cases[] = {
      {"named", "C"},
      {"from a list", "C C=<list.csv>"},
      {"not there yet", "C C=later.csv"},
  };
  for (const auto& [why, compile] : cases) {
    SCOPED_TRACE(why);
    SurveyJob job;
    job.Write("list.csv", "DATAFILE\ndata.csv\n");
    ASSERT_EQ(job.Run(kCsvSurvey, compile), 0) << job.log();
    EXPECT_EQ(job.status().compileErrors, 0);
    // Written only now, so that in the last case the compile had nothing but the file's name to go
    // by.
    job.Write("later.csv", kCsvData);
    // With no C= here, the data is the script's own data.csv, read by the code that the first run
    // left. The counts come out right only if that code was compiled for CSV fields.
    ASSERT_EQ(job.Run(kCsvSurvey, "EP"), 0) << job.log();
    EXPECT_EQ(Cells(job, "R"), kCounts);
  }
}

// Column-binary data, whose columns may hold several punches: the figure is the example's own.
TEST(DataKind, ACompileOnlyRunCompilesForColumnBinaryDataThatItNames) {
  Job job;
  // The run writes its files beside the script, so the example is copied and its own folder stays
  // as it was.
  std::filesystem::copy(SourcePath("examples/radio"), job.Path());
  ASSERT_EQ(job.RunFile("radio.stp", "C"), 0) << job.log();
  EXPECT_EQ(job.status().compileErrors, 0);
  ASSERT_EQ(job.RunFile("radio.stp", "EP"), 0) << job.log();
  EXPECT_THAT(Squeezed(job.Text("radio Tables.txt")),
              HasSubstr("|Any station (net) 260 140 120 68 114 78|"));
}

TEST(DataKind, CodeReadsOnlyDataOfTheKindThatItWasCompiledFor) {
  const struct {
    std::string why, script, other, message;
  } cases[] = {
      {"CSV code", kCsvSurvey, "data.asc",
       "A 570 Code compiled for CSV data cannot read data in columns\n"},
      {"column code", kColumnSurvey, "data.csv",
       "A 571 Code compiled for data in columns cannot read CSV data\n"},
  };
  for (const auto& [why, script, other, message] : cases) {
    SCOPED_TRACE(why);
    SurveyJob job;
    ASSERT_EQ(job.Run(script), 0) << job.log();
    // Taken after the good run, to show below that the refusal comes before any internal file is
    // overwritten.
    const std::string files = job.InternalFiles();
    EXPECT_EQ(job.Run(script, "EP C=" + other), -1);
    EXPECT_THAT(job.log(),
                HasSubstr(job.Path("kfile/job.icf") + "\n>>" + job.Path(other) + "\n>>" + message));
    EXPECT_EQ(job.InternalFiles(), files);

    // A code file that does not say what it was compiled for is taken on trust.
    constexpr std::size_t kDataKindOffset = 260;
    // Two bytes are replaced by two zeros, so the file keeps its size and everything after them
    // its place. This step comes last because it alters the code file that the comparison above
    // relies on.
    job.Write("kfile/job.icf", job.Read("kfile/job.icf").replace(kDataKindOffset, 2, 2, '\0'));
    EXPECT_EQ(job.Run(script, "EP C=" + other), 0) << job.log();
  }
}

// The rule covers the whole run: the files may share one C=, be split between C= and C(B)=, or
// come from a list, and a run that only compiles is refused too. The message names the file that
// is not CSV, whichever comes first, so old.dat;data.csv and data.csv;old.dat both blame old.dat.
TEST(DataKind, CsvDataSharesARunWithNoOtherKind) {
  const struct {
    std::string parameters, refused;
  } cases[] = {
      {"C=old.dat;data.csv", "old.dat"},      {"C=data.csv;old.dat", "old.dat"},
      {"C=old.dat C(B)=data.csv", "old.dat"}, {"C=<list.csv>", "old.dat"},
      {"C C=old.dat;data.csv", "old.dat"},    {"C CSVDATA C=data.asc", "data.asc"},
  };
  for (const auto& [parameters, refused] : cases) {
    SurveyJob job;
    job.Write("old.dat", kColumnData);
    job.Write("list.csv", "old.dat\ndata.csv\n");
    EXPECT_EQ(job.Run(kCsvSurvey, parameters), -1) << parameters;
    EXPECT_THAT(job.log(), HasSubstr(refused + ": The file shown above has an incorrect suffix"))
        << parameters;
  }
}

// "Wave.stp" has been run; "wave.stp", when it is there, has not. A name that the user gives is
// matched in any case only where no script is spelled as given.
TEST(EarlierRuns, TakeOnlyTheFilesOfTheScriptSpelledAsNamed) {
  const std::string tables =
      "START CONTROL,\nFINISH CONTROL,\n" + StageOf("TABLES", "T #R = $rating * $sex,");
  const std::string manip = "START CONTROL,\nFINISH CONTROL,\n" + StageOf("MANIP", "");
  const struct {
    std::string why, script, parameters;
    bool unrunScript;
    int result;
  } cases[] = {
      {"data of the script spelled as named", tables, "IDF=wave", true, -1},
      {"tables of the script spelled as named", manip, "ITF=wave", true, -1},
      {"data of the only script of that name", tables, "IDF=wave", false, 0},
      {"tables of the only script of that name", manip, "ITF=WAVE", false, 0},
  };
  for (const auto& [why, script, parameters, unrunScript, result] : cases) {
    SCOPED_TRACE(why);
    SurveyJob job;
    job.Write("Wave.stp", kCsvSurvey);
    ASSERT_EQ(job.RunFile("Wave.stp"), 0) << job.log();
    // Written after the run, so that this script has no internal files. With it there, IDF=wave
    // means wave.stp and the search for kfile/wave.icf fails; without it, the name falls back to
    // Wave.stp and its files are used.
    if (unrunScript) job.Write("wave.stp", kCsvSurvey);
    EXPECT_EQ(job.Run(script, parameters), result) << job.log();
    if (result != 0) {
      EXPECT_THAT(job.log(),
                  HasSubstr(job.Path("kfile/wave.icf") + ": The above file could not be found."));
    } else if (parameters.starts_with("IDF")) {
      // Only the IDF= runs count R afresh from the earlier data. The ITF= runs have an empty MANIP
      // stage and need only succeed.
      EXPECT_EQ(Cells(job, "R"), kCounts);
    }
  }
}

TEST(EarlierRuns, ARunCannotCarryOnFromItsOwnFiles) {
  const struct {
    std::string why, script, parameters;
  } cases[] = {
      {"its tables", kCsvSurvey, "ITF=job"},
      {"its data", "START CONTROL,\nIDF='job',\nFINISH CONTROL,\n" + StageOf("TABLES", ""), ""},
      {"the data of a script of the same name", "", "IDF=job"},
  };
  for (const auto& [why, script, parameters] : cases) {
    SCOPED_TRACE(why);
    SurveyJob job;
    ASSERT_EQ(job.Run(kCsvSurvey), 0) << job.log();
    const std::string files = job.InternalFiles();
    // Another script with the base name job, so its internal files would be the same kfile/job.*
    // files that IDF=job reads from. The case with an empty script runs this one.
    job.Write("job.stpx", "START CONTROL,\nFINISH CONTROL,\n" + StageOf("TABLES", ""));
    EXPECT_EQ(script.empty() ? job.RunFile("job.stpx", parameters) : job.Run(script, parameters),
              -1);
    EXPECT_THAT(job.log(), HasSubstr(job.Path("kfile/job.icf") + ": Using the same one twice"));
    EXPECT_EQ(job.InternalFiles(), files);
  }
  SurveyJob job;
  ASSERT_EQ(job.Run(kCsvSurvey), 0) << job.log();
  // Printing alone reads the tables and writes no internal file, so here a run may name itself as
  // its source.
  EXPECT_EQ(job.Run(kCsvSurvey, "P ITF=job"), 0) << "a run that writes nothing" << job.log();
  EXPECT_THAT(job.log(), Not(HasSubstr("Using the same one twice")));
}

}  // namespace
}  // namespace zq::test
