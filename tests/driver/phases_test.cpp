/*
 * Drives whole runs through a Job and checks what each leaves: the return value, the status of the
 * four phases, the log and the files. A test calls Run with a script and perhaps parameters, then
 * looks at the job, whose status tells of the latest run alone, so each check must stand before
 * the next Run. SmallJob adds the data that kScript names. Failures come from a bad statement, an
 * interrupt flag, file faults and a thrown bad_alloc, and all of them must end in -1.
 */
#include <gmock/gmock.h>

#include "framework/text/strings.h"
#include "platform/interrupt.h"
#include "support/faulty_files.h"
#include "support/job.h"

namespace zq {
namespace {

using test::FaultyFiles;
using test::Job;
using testing::HasSubstr;

constexpr std::string_view kScript = R"(START CONTROL,
C=data.asc,
FINISH CONTROL,
START DATA,
SERIAL NUMBER IN 1-2,
DS $sex = $3/1-2,
FINISH DATA,
START TABLES,
T #1 = $sex * $sex,
FINISH TABLES,
)";

struct SmallJob : Job {
  // Fits the columns that kScript reads: in 011 the serial number is 01 and the code of $sex is 1.
  // The three lines are the three data records that the log must report.
  SmallJob() { Write("data.asc", "011\n022\n032\n"); }

  // Of the four phases, in order.
  std::string StatusWords() const {
    return Format("%d%d%d%d", status().compileStatus, status().executeStatus, status().printStatus,
                  status().exportStatus);
  }
};

TEST(Run, RunsTheSelectedPhasesUpToTheFirstThatFails) {
  SmallJob job;
  EXPECT_EQ(job.Run(kScript, "C"), 0) << job.log();
  EXPECT_EQ(job.StatusWords(), "3000");

  // Needs the code that the run above left in this job. The compile digit falls back to 0 because
  // this run does not compile.
  EXPECT_EQ(job.Run(kScript, "E"), 0) << job.log();
  EXPECT_EQ(job.StatusWords(), "0300");
  EXPECT_THAT(job.log(),
              HasSubstr("= ZQ run completed\n  Data lines read 3\n  IDF data records 3\n"));

  EXPECT_EQ(job.Run(std::string(kScript) + "START MANIP,\nNONSENSE,\nFINISH MANIP,\n"), -1);
  EXPECT_EQ(job.StatusWords(), "4000");
  EXPECT_THAT(job.log(), HasSubstr(" seconds processing\n>>ZQ run failed and aborted\n"));
}

TEST(Run, UnderTidyLeavesNoInternalFiles) {
  SmallJob job;
  EXPECT_EQ(job.Run(kScript, "CE TIDY"), 0) << job.log();
  EXPECT_FALSE(job.Exists("kfile"));
}

TEST(Run, TheHostsIndexValueBeatsTheScripts) {
  Job job;
  EXPECT_EQ(job.Run("START CONTROL,\nPPONLY, PPWAVE=1, PPYEAR=2026,\nFINISH CONTROL,\n"
                    "wave [WAVE] of [YEAR]\n",
                    "PPwave=7"),
            0)
      << job.log();
  EXPECT_THAT(job.Text("job Output.txt"), HasSubstr("wave 7 of 2026"));
}

TEST(Run, AnInterruptIsTheUsersStop) {
  SmallJob job;
  // The flag is global, so it is cleared before any check; left set, it would still be up when
  // later tests start their runs.
  platform::interruptRequested = true;
  const int result = job.Run(kScript);
  platform::interruptRequested = false;
  EXPECT_EQ(result, -1);
  EXPECT_THAT(job.log(), HasSubstr(">>ZQ run stopped by user\n"));
}

TEST(Run, FailsWithOneMessageWhenItsLogCannotBeWritten) {
  SmallJob job;
  // Each round puts the fault one place later. The loop ends with the first run that meets no
  // fault, which must then succeed.
  for (int nth = 1;; ++nth) {
    const FaultyFiles files(nth, FaultyFiles::Lasting::FromThenOn, "Log.txt");
    const int result = job.Run(kScript, "C");
    ASSERT_EQ(result, files.Failed() ? -1 : 0) << files.failure();
    if (!files.Failed()) break;
    EXPECT_THAT(Split(job.shown(), '\n'), testing::Contains("Simulated disk fault").Times(1));
  }
}

TEST(Run, FailsCleanlyWhenAPhaseRunsOutOfMemory) {
  struct NoMemoryForLabels : FaultyFiles {
    NoMemoryForLabels() : FaultyFiles(0, Lasting::Once) {}
    std::unique_ptr<platform::File> Open(std::string_view path, platform::OpenMode mode,
                                         platform::Spelling spelling) override {
      // Only the opening of an .ilf file throws; other files open as usual, so the log can still
      // be written.
      if (path.ends_with(".ilf")) throw std::bad_alloc();
      return FaultyFiles::Open(path, mode, spelling);
    }
  } files;
  SmallJob job;
  EXPECT_EQ(job.Run(kScript), -1);
  EXPECT_EQ(job.StatusWords(), "4000");
  EXPECT_THAT(job.log(), HasSubstr(">>M00102 Out of memory"));
  EXPECT_THAT(job.log(), HasSubstr(">>ZQ run failed and aborted"));
}

TEST(Run, AFaultyControlSectionIsShownAndLeavesNoLog) {
  const std::pair<std::string_view, std::string_view> cases[] = {
      {"*Title\nSTART CONTROL,\nFINISH CONTROL,\n", "A 136 Missing START CONTROL"},
      {"START CONTROL,\n*One\n*Two\nFINISH CONTROL,\n", "A 137 Duplicate header ignored"},
      {"START CONTROL,\nINFO\nFINISH CONTROL,\nSTART DATA,\n", "A 139 Missing FINISH CONTROL"},
      {"! Only a comment\n", "A 139 Missing FINISH CONTROL"},
  };
  for (const auto& [script, message] : cases) {
    Job job;
    EXPECT_EQ(job.Run(script), -1);
    EXPECT_THAT(job.shown(), HasSubstr(message));
    EXPECT_FALSE(job.Exists("job Log.txt"));
    // A compile that fails gives 4, as in the tests above; 0 means that no phase was reached.
    EXPECT_EQ(job.status().compileStatus, 0);
  }
}

}  // namespace
}  // namespace zq
