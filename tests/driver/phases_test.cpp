#include <gmock/gmock.h>

#include "support/job.h"

namespace zq {
namespace {

using test::Job;
using testing::HasSubstr;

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
    EXPECT_EQ(job.status().compileStatus, 0);
  }
}

}  // namespace
}  // namespace zq
