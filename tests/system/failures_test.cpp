// A whole run under failures of the disk, damaged internal files and sudden death. The outcome is
// always the right figures or a reported failure, and the run's inputs are never touched.
#include <gmock/gmock.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <map>

#include "support/faulty_files.h"
#include "support/job.h"

namespace zq::test {
namespace {

constexpr std::string_view kScript = R"(START CONTROL,
C='job.asc', P(A)='copy.asc', CSV2002, XTABML, EXPORT=CSV;SPSS,
FINISH CONTROL,
START DATA,
SERIAL NUMBER IN COLUMNS 1-3,
[*INCLUDE questions.stp]
IF $SEX/1, LIST $SPEND,
PUNCH $1-12,
FINISH DATA,
START TABLES,
SELECT WR $WT,
T #T1=$BRAND*$SEX,
T #T2=$SPEND*$SEX,
VT #T2='Weekly spend',
FINISH TABLES,
START MANIP,
MT #T3=#T1*2, V #T3=#T1, H #T3=#T1, VT #T3='Doubled',
FINISH MANIP,
)";

constexpr std::string_view kQuestions = R"(
D S$SEX=$4/1-2, X $SEX='Male;Female', XT $SEX='Sex',
D M$BRAND=$5/1,$6/1,$7/1, X $BRAND='Alpha;Beta;Gamma', XT $BRAND='Brands used',
D W$WT=$8-9/10, XT $WT='Weight',
D W$SPEND=$10-12, X $SPEND='Spend', XT $SPEND='Spend',
)";

constexpr std::string_view kData =
    "001110015010\n002211005020\n003101110030\n004200120040\n005210110050\n006100005060\n";

// Counts the same tables again from the first run's data file.
constexpr std::string_view kRecount = R"(START CONTROL,
IDF='job', CSV2002,
FINISH CONTROL,
START TABLES,
SELECT WR $WT,
T #T1=$BRAND*$SEX,
FINISH TABLES,
)";

using Files = std::map<std::string, std::string>;

struct Survey : Job {
  Survey() {
    for (const auto& [name, bytes] : inputs) Write(name, bytes);
  }

  // The outputs that carry figures and no time of day.
  Files Figures() const {
    Files files;
    for (const char* name : {"job Tables.txt", "job Tables.csv", "again Tables.csv", "job CSV.csv",
                             "job SPSS.txt", "copy.asc"}) {
      if (Exists(name)) files[name] = Read(name);
    }
    return files;
  }

  void RemoveFigures() const {
    for (const auto& [name, bytes] : Figures()) std::filesystem::remove(Path(name));
  }

  void ExpectInputsUntouched() const {
    for (const auto& [name, bytes] : inputs) EXPECT_EQ(Read(name), bytes) << name;
  }

  void ExpectRightOrReported(int result, const Files& right) const {
    if (result == 0) {
      EXPECT_EQ(Figures(), right);
    } else {
      EXPECT_EQ(result, -1);
      // The line that says that the run failed does not count: something must say why.
      const bool logged = log().find(">>") < log().find(">>ZQ run failed");
      EXPECT_TRUE(logged || !shown().empty()) << log();
    }
    ExpectInputsUntouched();
  }

  const Files inputs = {{"job.stp", std::string(kScript)},
                        {"questions.stp", std::string(kQuestions)},
                        {"again.stp", std::string(kRecount)},
                        {"job.asc", std::string(kData)}};
};

// A run that starts from the internal files of an earlier one.
struct LaterRun {
  const char* script;
  const char* parameters;
  Files right;

  int RunIn(Survey& survey) const {
    survey.RemoveFigures();
    return survey.RunFile(script, parameters);
  }
};

std::vector<LaterRun> LaterRuns() {
  std::vector<LaterRun> runs = {{"job.stp", "P"}, {"job.stp", "X"}, {"again.stp", ""}};
  Survey survey;
  EXPECT_EQ(survey.RunFile("job.stp"), 0) << survey.log();
  for (LaterRun& run : runs) {
    EXPECT_EQ(run.RunIn(survey), 0) << survey.log();
    run.right = survey.Figures();
    EXPECT_FALSE(run.right.empty());
  }
  return runs;
}

class DiskFailure : public testing::TestWithParam<FaultyFiles::Lasting> {};

TEST_P(DiskFailure, AtAnyOperationGivesTheRightFiguresOrAReport) {
  Survey sound;
  ASSERT_EQ(sound.RunFile("job.stp"), 0) << sound.log();
  const Files right = sound.Figures();
  ASSERT_THAT(right, testing::SizeIs(5));

  int nth = 1;
  for (;; ++nth) {
    Survey survey;
    const FaultyFiles files(nth, GetParam());
    const int result = survey.RunFile("job.stp");
    if (!files.Failed()) break;
    SCOPED_TRACE(std::to_string(nth) + ": " + files.failure());
    survey.ExpectRightOrReported(result, right);
  }
  RecordProperty("operations", nth - 1);
}

INSTANTIATE_TEST_SUITE_P(WholeRun, DiskFailure,
                         testing::Values(FaultyFiles::Lasting::Once,
                                         FaultyFiles::Lasting::FromThenOn));

class CutFile : public testing::TestWithParam<const char*> {};

TEST_P(CutFile, IsRefusedUnlessNothingWasLost) {
  const std::vector<LaterRun> laterRuns = LaterRuns();
  Survey survey;
  ASSERT_EQ(survey.RunFile("job.stp"), 0);
  const std::string name = std::string("kfile/job.") + GetParam();
  const std::string whole = survey.Read(name);

  // Every few bytes just before the padding at its end, and more widely spaced further back.
  const auto used = static_cast<std::ptrdiff_t>(whole.find_last_not_of('\0') + 1);
  for (std::ptrdiff_t lost = 1; lost <= used; lost += 1 + lost / 3) {
    survey.Write(name, whole.substr(0, used - lost));
    for (const LaterRun& run : laterRuns) {
      SCOPED_TRACE(std::to_string(used - lost) + " bytes, " + run.script + ' ' + run.parameters);
      survey.ExpectRightOrReported(run.RunIn(survey), run.right);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(WholeRun, CutFile, testing::Values("icf", "ilf", "idf", "itf"));

// Runs the job in a process that is killed at the nth operation on an internal file. False when
// the run ended before that.
bool RunUntilKilled(Survey& survey, int nth, const char* extension) {
  const pid_t child = ::fork();
  if (child == 0) {
    FaultyFiles files(nth, FaultyFiles::Lasting::Once, extension);
    files.onFailure = [] { std::raise(SIGKILL); };
    ::_exit(survey.RunFile("job.stp"));
  }
  int status = 0;
  EXPECT_EQ(::waitpid(child, &status, 0), child);
  return WIFSIGNALED(status);
}

class KilledRun : public testing::TestWithParam<const char*> {};

TEST_P(KilledRun, LeavesNothingThatGivesWrongFigures) {
  const std::vector<LaterRun> laterRuns = LaterRuns();
  for (int nth = 1;; ++nth) {
    Survey survey;
    if (!RunUntilKilled(survey, nth, GetParam())) {
      EXPECT_GT(nth, 3);
      break;
    }
    for (const LaterRun& run : laterRuns) {
      SCOPED_TRACE("killed at " + std::to_string(nth) + ", " + run.script + ' ' + run.parameters);
      survey.ExpectRightOrReported(run.RunIn(survey), run.right);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(WholeRun, KilledRun, testing::Values(".icf", ".ilf", ".idf", ".itf"));

}  // namespace
}  // namespace zq::test
