// A survey of 200 respondents for the tests of statistics and of the data files, and a reader of
// the spreadsheet file. Respondent i, counted from 0 along these rows, has the weight 2, 0.5 or 1
// as i mod 3 is 0, 1 or 2; uses tea if i is even or the rating is 5; and uses coffee if i mod 3 is
// 0 or the rating is 1.
//
//   rating    1   2   3   4   5
//   North     4   8  14  26  18
//   South    10  14  16  12   8
//   West     14  22  18  10   6
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "framework/text/strings.h"
#include "support/job.h"

namespace zq::test {

using Lines = std::vector<std::string>;

class RatingSurvey : public testing::Test {
 protected:
  RatingSurvey() {
    constexpr int kCounts[3][5] = {{4, 8, 14, 26, 18}, {10, 14, 16, 12, 8}, {14, 22, 18, 10, 6}};
    constexpr const char* kWeights[] = {"2.0", "0.5", "1.0"};
    std::string data;
    int i = 0;
    for (int region = 1; region <= 3; ++region) {
      for (int rating = 1; rating <= 5; ++rating) {
        for (int left = kCounts[region - 1][rating - 1]; left > 0; --left, ++i) {
          data += Format("%03d%d%d%d%d%s\n", i + 1, region, rating, i % 2 == 0 || rating == 5,
                         i % 3 == 0 || rating == 1, kWeights[i % 3]);
        }
      }
    }
    job.Write("survey.asc", data);
  }

  static std::string Script(std::string_view control, std::string_view tables) {
    return "START CONTROL,\nC='survey.asc',\n" + std::string(control) + R"(,
FINISH CONTROL,
START DATA,
RECORD LENGTH 10,
SERIAL NUMBER IN COLUMNS 1-3,
FORMAT=ADF,
DS $region = $4/1-3,
X $region = 'Region\North (a);South (b);West (c)',
DS $rating = $5/1-5,
V $rating = 'Bad<V1>;Poor<V2>;Fair<V3>;Good<V4>;Best<V5>',
DS $tea = $6/1,
V $tea = 'Tea',
DM $drinks = $6/1, $7/1,
X $drinks = 'Drinks\Tea (a);Coffee (b)',
DI $score = $5,
DW $wt = $8-10,
FINISH DATA,
START TABLES,
)" + std::string(tables) +
           "\nFINISH TABLES,\n";
  }

  void Run(std::string_view control, std::string_view tables) {
    ASSERT_EQ(job.Run(Script(control, tables)), 0) << job.log() << job.Text("job Listing.txt");
  }

  // The spreadsheet's lines for a table, between its TB and its TE, that begin with `start`; they
  // come without that start.
  Lines Sheet(std::string_view table, std::string_view start = "") const {
    Lines lines;
    bool inside = false;
    const std::string sheet = job.Text("job Tables.csv");
    for (const std::string_view line : Split(sheet, '\n')) {
      if (line == R"("TE")") inside = false;
      if (inside && line.starts_with(start)) lines.emplace_back(line.substr(start.size()));
      if (EqualsNoCase(line, R"("TB",")" + std::string(table) + '"')) inside = true;
    }
    return lines;
  }

  Job job;
};

}  // namespace zq::test
