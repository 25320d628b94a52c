// The examples, run as a user would run them. The expected figures were counted from their data
// files by other means.
#include <gmock/gmock.h>

#include <array>
#include <filesystem>
#include <initializer_list>
#include <sstream>
#include <string>

#include "support/job.h"
#include "support/squeezed.h"

namespace zq::test {
namespace {

using testing::AllOf;
using testing::HasSubstr;

// Each test has a job folder of its own. `tables` holds the squeezed printout of the script that
// ran last, and Table cuts single tables out of it.
class Example : public testing::Test {
 protected:
  // Runs the scripts in a copy of the folder; none may have anything to complain of.
  void Run(const std::string& folder, std::initializer_list<std::string> scripts) {
    // Without options this copies the files directly in the folder, not those in its subfolders,
    // and throws if one is already there.
    std::filesystem::copy(SourcePath("examples/" + folder), job.Path());
    for (const std::string& script : scripts) {
      SCOPED_TRACE(script);
      EXPECT_EQ(job.RunFile(script + ".stp"), 0) << job.log();
      const HostStatus& status = job.status();
      EXPECT_THAT(
          (std::array{status.compileWarnings, status.compileErrors, status.executeDataErrors,
                      status.executeErrors, status.printWarnings, status.printErrors}),
          testing::Each(0))
          << job.log();
      // Each script replaces the text of the one before, so after {"targets", "tables"} only the
      // tables of the second can be looked up.
      tables = Squeezed(job.Text(script + " Tables.txt"));
    }
  }

  // Gives the text from "Table NAME|" up to the next "|Table ". The bar after the name keeps
  // TASTE1 from matching a longer name that begins the same way. For an unknown name npos + 1 is
  // 0, and the result is whatever stands before the first "|Table ".
  std::string Table(const std::string& name) const {
    const std::string rest = tables.substr(tables.find("|Table " + name + '|') + 1);
    return rest.substr(0, rest.find("|Table "));
  }

  Job job;
  std::string tables;
};

TEST_F(Example, RailLeavesOutWhatFailsItsChecks) {
  Run("rail", {"rail"});
  EXPECT_THAT(Table("DELAY"), AllOf(HasSubstr("|Total 400 165 128 107 "),
                                    HasSubstr("|Over 15 minutes late 45 23 8 14 18 17 10|")));
  EXPECT_THAT(Table("RATING"), HasSubstr("|Mean score 3.64 3.50"));
  EXPECT_THAT(Table("WISHES"), HasSubstr("|Better wi-fi 95 35 34 26 25 47 23|"));
  // Squeezed joins lines with bars, so a substring that spans several bars also proves that those
  // lines follow one another directly.
  EXPECT_THAT(Squeezed(job.Text("rail Report.txt")),
              AllOf(HasSubstr("|Record 0057|No such route: $(5-5) are 7|Questionnaire rejected"),
                    HasSubstr("$minutes is 95 $route is City|Record 0212|Rating off the scale:"),
                    HasSubstr("|Record 0340|No purpose given:")));
}

// The counts after each total form two groups that both add up to it: 140 + 120 and 68 + 114 + 78
// make 260, and for True crime 12 + 27 and 16 + 20 + 3 make 39.
TEST_F(Example, RadioCountsThePunchesOfEveryCard) {
  Run("radio", {"radio"});
  EXPECT_THAT(Table("HEARD"), AllOf(HasSubstr("|Any station (net) 260 140 120 68 114 78|"),
                                    HasSubstr("|Sport Live 67 60 7 25 35 7|")));
  EXPECT_THAT(Table("HOURS"), HasSubstr("|Hours a week 11.8 11.5 12.1 9.0"));
  EXPECT_THAT(Table("TOPICS"), AllOf(HasSubstr("|Total 114 67 47 40 60 14|"),
                                     HasSubstr("|True crime 39 12 27 16 20 3|")));
  EXPECT_THAT(Squeezed(job.Text("radio Report.txt")), HasSubstr("|105 - - - 160 140 - "));
}

TEST_F(Example, BrandsHasTablesForEachBrandInItsList) {
  Run("brands", {"brands"});
  EXPECT_THAT(Table("AWARE"), HasSubstr("|Zest 190 91 99 93 66 31|"));
  EXPECT_THAT(Table("TASTE1"), HasSubstr("|How would you rate Fizzo for taste?|"));
  // The base is those who have heard of Zest, so its totals must repeat the Zest row of AWARE
  // above, from 190 to 31.
  EXPECT_THAT(Table("VALUE4"), AllOf(HasSubstr("|Base: Those who have heard of Zest|"),
                                     HasSubstr("|Total 190 91 99 93 66 31|"),
                                     HasSubstr("|Mean score 3.39 3.49 3.29 3.31 3.47 3.45|")));
}

// The weighted row follows from the percentages: 49% of 600 is 294, 30% is 180 and 28% is 168. The
// unweighted row shows how far the answers were from that, with 243 in place of 294.
TEST_F(Example, CoffeeIsWeightedToItsTargets) {
  Run("coffee", {"targets", "tables"});
  // Of 600: sex 49% and 51%; age 30%, 35% and 35%; region 28%, 40% and 32%.
  EXPECT_THAT(Table("DRINKS"), HasSubstr("|Unweighted total 600 243 357 140 238 222 175 263 162|"
                                         "Total 600 294 306 180 210 210 168 240 192|"));
}

// The expected totals are sums over the waves. 147 is 49% of 200 and of 100, or 98 + 49; 90 is 60
// + 30; 84 is 56 + 28.
TEST_F(Example, CoffeeWeightsAnAddedWaveToItsOwnTargets) {
  std::filesystem::copy(SourcePath("examples/coffee"), job.Path());
  // The first 200 respondents are the first wave, the next 100 the second.
  std::istringstream answers(job.Read("coffee.csv"));
  std::string heading, line;
  std::getline(answers, heading);
  // Each part needs the heading line to be a complete data file. getline drops the line ends, so
  // they are put back.
  std::string waves[] = {heading + '\n', heading + '\n'};
  // Dividing by 200 sends respondents 0 to 199 to the first wave and 200 to 299 to the second.
  for (int respondent = 0; respondent < 300 && std::getline(answers, line); ++respondent)
    waves[respondent / 200] += line + '\n';
  job.Write("wave1.csv", waves[0]);
  job.Write("wave2.csv", waves[1]);

  for (const std::string wave : {"1", "2"}) {
    SCOPED_TRACE(wave);
    // The second wave builds on what the first has left in the folder, so the test stops at the
    // first failure.
    ASSERT_EQ(job.RunFile("targets.stp", "C=wave" + wave + ".csv"), 0) << job.log();
    // Only the second wave is run with ADDTAB, which adds its counts to the tables of the first.
    ASSERT_EQ(job.RunFile("tables.stp", wave == "1" ? "" : "ADDTAB"), 0) << job.log();
  }
  // Each wave is weighted to the targets on its own: 49% and 51% of 200 and of 100 respondents,
  // and so on.
  EXPECT_THAT(Squeezed(job.Text("tables Tables.txt")),
              HasSubstr("|Total 300 147 153 90 105 105 84 120 96|"));
}

// Its MANIP stage turns the counts into weights in the same table, to which a second half of the
// data cannot be added.
TEST_F(Example, CoffeeTargetsRefuseToAddAWaveToTheirWeights) {
  std::filesystem::copy(SourcePath("examples/coffee"), job.Path());
  std::istringstream answers(job.Read("coffee.csv"));
  std::string heading, line;
  std::getline(answers, heading);
  std::string halves[] = {heading + '\n', heading + '\n'};
  // Respondents go to the halves in turn, the even ones to the first and the odd ones to the
  // second.
  for (int respondent = 0; std::getline(answers, line); ++respondent)
    halves[respondent % 2] += line + '\n';
  job.Write("half1.csv", halves[0]);
  job.Write("half2.csv", halves[1]);

  ASSERT_EQ(job.RunFile("targets.stp", "C=half1.csv"), 0) << job.log();
  // Both files are kept as they stand after the first half, to be compared byte for byte once the
  // second has been refused. A refusal must leave them untouched.
  const std::string weights = job.Read("kfile/targets.itf");
  const std::string records = job.Read("kfile/targets.idf");
  EXPECT_EQ(job.RunFile("targets.stp", "C=half2.csv ADDTAB"), -1);
  // job.log() holds only the lines of the refused run, so the messages cannot stem from the first
  // one.
  EXPECT_THAT(job.log(), HasSubstr(">>Table WEIGHTS, counted in stage 2, is rewritten in stage 3\n"
                                   ">>F 591 ADDTAB cannot add to a table that a MANIP stage "
                                   "rewrites\n"));
  EXPECT_EQ(job.Read("kfile/targets.itf"), weights);
  EXPECT_EQ(job.Read("kfile/targets.idf"), records);
}

}  // namespace
}  // namespace zq::test
