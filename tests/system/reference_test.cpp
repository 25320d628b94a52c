// The examples of the reference pages, run. Each test takes a page's fenced blocks as they stand,
// puts them in a job of their own, and checks the figures, which were worked out by hand.
#include <gmock/gmock.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "support/job.h"
#include "support/squeezed.h"

namespace zq::test {
namespace {

using testing::HasSubstr;

constexpr std::string_view kFence = "```";

// The page's fenced blocks that hold `text`, in their order, without their fences.
std::vector<std::string> BlocksWith(std::string_view page, std::string_view text) {
  std::vector<std::string> blocks;
  std::ifstream file(SourcePath(page));
  std::string block;
  bool inside = false;
  for (std::string line; std::getline(file, line);) {
    if (!line.starts_with(kFence)) {
      if (inside) block += line + '\n';
      continue;
    }
    if (inside && block.find(text) != std::string::npos) blocks.push_back(block);
    inside = !inside;
    block.clear();
  }
  return blocks;
}

std::string OnlyBlockWith(std::string_view page, std::string_view text) {
  const std::vector<std::string> blocks = BlocksWith(page, text);
  EXPECT_EQ(blocks.size(), 1u) << page << ": " << text;
  return blocks.empty() ? "" : blocks.front();
}

// Runs the DATA stage over the lines, and shows how many records end with each of three values of
// the variable that it writes back.
std::string CountsWrittenBack(const std::string& stage, const std::string& variable,
                              const std::array<int, 3>& values, const std::string& lines) {
  Job job;
  job.Write("data.asc", lines);
  const auto list = [&](char separator) {
    return std::to_string(values[0]) + separator + std::to_string(values[1]) + separator +
           std::to_string(values[2]);
  };
  const std::string script = "START CONTROL,\nC='data.asc',\nFINISH CONTROL,\n" + stage +
                             "START TABLES,\nFORMAT=NRTV,\nD S$SEEN=" + variable + "/" + list(',') +
                             ",\nX $SEEN='" + list(';') + "',\nXT $SEEN='Seen',\n" +
                             "T #SEEN = $SEEN*,\nFINISH TABLES,\n";
  EXPECT_EQ(job.Run(script), 0) << job.log();
  const std::string tables = Squeezed(job.Text("job Tables.txt"));
  return tables.substr(std::min(tables.find("|Total "), tables.size()));
}

// Runs the tables over the survey whose DATA stage stands at the top of labels.md, as the examples
// of printing.md do.
void RunOverCoffee(Job& job, const std::string& control, const std::string& tables) {
  std::filesystem::copy(SourcePath("examples/coffee/coffee.csv"), job.Path("coffee.csv"));
  const std::string script = "START CONTROL,\nC='coffee.csv',\n" + control + "FINISH CONTROL,\n" +
                             OnlyBlockWith("docs/reference/labels.md", "START DATA,") +
                             "START TABLES,\nFORMAT=NPGN/NTID/LBH0/LBB0/LBR0/RLW20/SPL72,\n" +
                             tables + "FINISH TABLES,\n";
  ASSERT_EQ(job.Run(script), 0) << job.log();
}

TEST(ReferencePages, WriteBackReachesTheRecordsOfItsLevel) {
  constexpr std::string_view kPage = "docs/reference/statements.md";

  // One pass reads a whole household: 30, then 5, then 24.
  const std::string total = OnlyBlockWith(kPage, "WRITE BACK $TOTAL");
  const std::string homes = "01  10\n01  20\n02  05\n03  07\n03  08\n03  09\n";
  EXPECT_EQ(CountsWrittenBack(total, "$TOTAL", {5, 24, 30}, homes), "|Total 6|5 1|24 3|30 2");

  // A pass for each line, in households of three, one and two.
  const std::string size = OnlyBlockWith(kPage, "WRITE BACK(0) $SIZE");
  const std::string people = "1 30\n2 25\n2 05\n1 40\n1 62\n2 60\n";
  EXPECT_EQ(CountsWrittenBack(size, "$SIZE", {1, 2, 3}, people), "|Total 6|1 1|2 2|3 3");

  // At the default level each line keeps the size so far: 1, 2, 3, 1, 1, 2.
  std::string unmarked = size;
  for (std::size_t at; (at = unmarked.find("(0)")) != std::string::npos;) unmarked.erase(at, 3);
  EXPECT_EQ(CountsWrittenBack(unmarked, "$SIZE", {1, 2, 3}, people), "|Total 6|1 3|2 2|3 1");
}

TEST(ReferencePages, TestLettersReachBackOnlyFromTheColumnThatListsThem) {
  constexpr std::string_view kPage = "docs/reference/statistics.md";
  const std::vector<std::string> blocks = BlocksWith(kPage, "+ab+");
  ASSERT_EQ(blocks.size(), 2u);

  Job job;
  std::filesystem::copy(SourcePath("examples/tutorial"), job.Path());
  const std::string script =
      "START CONTROL,\nC='library.csv',\nFINISH CONTROL,\n"
      "START DATA,\n[*INSERT variables.stp]\nFINISH DATA,\n"
      "START TABLES,\nFORMAT=SPL72/RLW16/CLW7/LBR0/SIG/SHG1,\n"
      "DM $banner = $sex, $agegroup,\n" +
      blocks[0] + "SELECT BANNER $banner,\nT #USED = $used *,\nFINISH TABLES,\n";
  ASSERT_EQ(job.Run(script), 0) << job.log();
  // By the pooled z test: 60+ above men for books, z = 2.15; men above 60+ for computers, 5.05.
  EXPECT_THAT(job.Text("job Tables.txt"), HasSubstr(blocks[1]));
}

TEST(ReferencePages, TheXtabMLExampleIsRoundedAsTheSpreadsheetIs) {
  constexpr std::string_view kPage = "docs/reference/printing.md";
  Job job;
  RunOverCoffee(job, "XTABMLR,\n", OnlyBlockWith(kPage, "T #T1 = $visits * $sex, VT = 'Visits',"));
  // Weekly: 183 of 600, 66 of 243 men and 117 of 357 women, or 30.5%, 27.2% and 32.8%.
  EXPECT_THAT(job.Text("job Tables.xml"), HasSubstr(OnlyBlockWith(kPage, "<edge axis=\"r\">")));
}

TEST(ReferencePages, RoundedFilesTakeTheDecimalsOfAStatisticFromItsColumn) {
  constexpr std::string_view kPage = "docs/reference/printing.md";
  Job job;
  RunOverCoffee(job, "CSV2R,\nXTABMLR,\n", OnlyBlockWith(kPage, "Average mark<A><D3>"));
  // The mean ratings are 2140/600 = 3.5667, 862/243 = 3.5473 among the men and 1278/357 = 3.5798
  // among the women.
  EXPECT_THAT(job.Text("job Tables.txt"), HasSubstr(OnlyBlockWith(kPage, "Average mark   ")));
  EXPECT_THAT(job.Text("job Tables.csv"),
              HasSubstr(OnlyBlockWith(kPage, "\"RS\",\"Average mark\"")));
  EXPECT_THAT(job.Text("job Tables.xml"), HasSubstr("<v>3.567</v><v>3.5</v><v>3.580</v>"));
}

}  // namespace
}  // namespace zq::test
