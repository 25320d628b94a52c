// Twenty respondents, few enough to work every figure out by hand. Nobody is in group Z. The weight
// is 2 in group X and 0.5 in group Y.
//
//   $q      X   Y   Z   total   $n   $name
//   A       1   1   0     2     30   pear
//   B       6   2   0     8     10   Apple
//   C       0   0   0     0
//   D       3   7   0    10     20   fig
//   total  10  10   0    20
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "framework/text/strings.h"
#include "support/job.h"
#include "support/squeezed.h"

namespace zq::test {

class SmallSurvey : public testing::Test {
 protected:
  SmallSurvey() {
    constexpr int kCounts[4][2] = {{1, 1}, {6, 2}, {0, 0}, {3, 7}};
    constexpr const char* kValues[] = {"30pear ", "10Apple", "", "20fig  "};
    std::string data;
    int serial = 0;
    for (int q = 0; q < 4; ++q) {
      for (int group = 0; group < 2; ++group) {
        for (int i = 0; i < kCounts[q][group]; ++i) {
          data += Format("%02d%d%d%s%s\n", ++serial, q + 1, group + 1, group == 0 ? "2.0" : "0.5",
                         kValues[q]);
        }
      }
    }
    job.Write("small.asc", data);
  }

  // Tables begin without page numbers, ids, contents or percentages. `after` holds further stages.
  static std::string Script(std::string_view tables, std::string_view control = "FIRSTPAGE",
                            std::string_view after = "") {
    return "START CONTROL,\nC='small.asc',\n" + std::string(control) + R"(,
FINISH CONTROL,
START DATA,
RECORD LENGTH 14,
SERIAL NUMBER IN COLUMNS 1-2,
FORMAT=ADF,
DS $q = $3/1-4,
V $q = 'A;B;C;D',
DS $g = $4/1-3,
H $g = 'X;Y;Z',
DW $w = $5-7,
DI $n = $8-9,
DC $name = $10-14,
DI $serial = $1-2,
DS $each = $serial/1-20,
FINISH DATA,
START TABLES,
FORMAT=NPGN/NTID/NTOC/NRTV,
)" + std::string(tables) +
           "\nFINISH TABLES,\n" + std::string(after);
  }

  // The tables file.
  std::string Print(std::string_view tables, std::string_view control = "FIRSTPAGE",
                    std::string_view after = "") {
    EXPECT_EQ(job.Run(Script(tables, control, after)), 0)
        << job.log() << job.Text("job Listing.txt");
    return job.Text("job Tables.txt");
  }

  struct Case {
    std::string_view why;
    std::string_view table;  // What follows the table's name, and any statements about it.
    std::string_view expected;
  };

  // Prints each case on a page of its own, in one run, and compares it squeezed.
  void ExpectPages(std::initializer_list<Case> cases, std::string_view before = "",
                   std::string_view control = "FIRSTPAGE") {
    std::string tables(before);
    int number = 0;
    for (const Case& each : cases) tables += Format("\nT #T%d ", ++number).append(each.table);
    const std::string text = Print(tables, control);
    const std::vector<std::string_view> pages = Split(text, '\f');
    ASSERT_EQ(pages.size(), cases.size()) << text;
    auto page = pages.begin();
    for (const Case& each : cases) EXPECT_EQ(Squeezed(*page++), each.expected) << each.why;
  }

  bool Logged(std::string_view text) const { return job.log().find(text) != std::string::npos; }

  Job job;
};

}  // namespace zq::test
