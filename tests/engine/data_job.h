// A job of one DATA stage, whose results are read from its report and its CSV listing.
#pragma once

#include <gmock/gmock.h>

#include <string>
#include <string_view>

#include "support/job.h"

namespace zq::test {

struct DataJob : Job {
  int RunData(std::string_view control, std::string_view statements) {
    return Run("START CONTROL,\n" + std::string(control) + "\nFINISH CONTROL,\nSTART DATA,\n" +
                   std::string(statements) + "\nFINISH DATA,\n",
               "CE");
  }

  // For a run that must succeed: what its LIST CSV statements wrote.
  std::string Listed(std::string_view control, std::string_view statements) {
    EXPECT_EQ(RunData(control, statements), 0) << log();
    return Text("job Report.csv");
  }

  std::string Report() const { return Text("job Report.txt"); }
};

}  // namespace zq::test
