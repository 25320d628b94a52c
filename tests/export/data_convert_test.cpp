#include "export/convert/data_convert.h"

#include <gmock/gmock.h>

#include <filesystem>

#include "framework/text/strings.h"
#include "support/faulty_files.h"
#include "support/test_run.h"

namespace zq::test {
namespace {

using namespace std::string_literals;
using testing::HasSubstr;
using testing::Not;

// The numbers of the dialog's lines, and of two rows of its type lists.
const std::string kInput = "1", kInputType = "2", kInputColumns = "3", kPadding = "4",
                  kBlankOk = "5", kOutputType = "6", kOutputColumns = "7", kMulti = "8",
                  kOutput = "9";
const std::string kAsc = "2", kCbd = "8";

struct DataConvertTest : testing::Test, TestRun {
  int Convert(std::vector<std::string> answers) {
    run.zqvars.stopFlag = StopFlag::Running;
    terminal.answers = std::move(answers);
    terminal.answered = 0;
    terminal.shown.clear();
    return DataConvert(run);
  }
};

TEST_F(DataConvertTest, EveryPunchPatternSurvivesEveryColumnBinaryLayout) {
  std::string punches;  // 52 cards, each column holding its own number in the bottom 12 bits.
  for (int column = 0; column < 52 * 80; ++column) {
    punches += {static_cast<char>(column & 0xFF), static_cast<char>(column >> 8 & 0x0F)};
  }
  job.Write("all.cbu", punches);
  const std::pair<std::string, std::string> layouts[] = {
      {"1", "cba"},  {"3", "csi"},  {"4", "cbi"},  {"5", "cbe"},  {"6", "cbc"},
      {"7", "cbr"},  {"9", "cbt"},  {"10", "cbj"}, {"11", "cbu"}, {"12", "cbg"},
      {"13", "csa"}, {"14", "cst"}, {"15", "csj"}, {"16", "csu"}, {"17", "csg"}};
  for (const auto& [row, extension] : layouts) {
    SCOPED_TRACE(extension);
    EXPECT_EQ(
        Convert({kInput, "all.cbu", kOutputType, row, kOutput, "there",  //
                 kInput, "there." + extension, kOutputType, "11", kOutput, "from_" + extension}),
        0);
    EXPECT_EQ(job.Read("there." + extension) == punches, extension == "cbu");
    EXPECT_TRUE(job.Read("from_" + extension + ".cbu") == punches);
  }
}

TEST_F(DataConvertTest, RecordsAreSplitCutPaddedAndSkipped) {
  const struct {
    std::string why, input;
    std::vector<std::string> settings;
    std::string output, told;
  } cases[] = {
      {"blank records are counted and dropped", "a\n\n  \nb", {}, "a\r\nb\r\n", "M00434:\n2\n"},
      {"or kept", "a\n\nb\n", {kBlankOk}, "a\r\n\r\nb\r\n", "{end}\nM00435:\n3\n"},
      {"a long record is split, blank pieces included",
       "123456789012abc\nx\n",
       {kInputColumns, "15", kOutputColumns, "12"},
       "123456789012\r\nabc\r\nx\r\n\r\n",
       "M00435:\n4\n"},
      {"or cut",
       "123456789012abc\n",
       {kOutputColumns, "12", kMulti},
       "123456789012\r\n",
       "M00435:\n1\n"},
      {"ten columns or fewer mean 80",
       "123456789012abc\n",
       {kInputColumns, "10"},
       "123456789012abc\r\n",
       "Columns (input): 80\n"},
      {"the columns have a limit",
       "a\n",
       {kInputColumns, "x", "99999999999", kMulti},
       "a\r\n",
       "Columns (input): 350000\n"},
      {"padding follows every record",
       "first record##other record#",
       {kInputType, kCbd, kInputColumns, "12", kPadding, "2"},
       "first record\r\nother record\r\n",
       "M00432"},
      {"a byte-order mark is no column", "\xEF\xBB\xBFxy\n", {}, "xy\r\n", "M00433"},
      {"text may be UTF-16", "\xFF\xFEx\0\xE9\0\n\0"s, {}, "x\xE9\r\n", "\nxé\n"},
  };
  for (const auto& [why, input, settings, output, told] : cases) {
    SCOPED_TRACE(why);
    job.Write("in.asc", input);
    std::filesystem::remove(job.Path("out.asc"));
    std::vector<std::string> answers = {kInput, "in.asc", kOutputType, kAsc};
    answers.insert(answers.end(), settings.begin(), settings.end());
    answers.push_back(kOutput);
    if (told == "M00432") answers.push_back("OK");
    answers.push_back("out");
    EXPECT_EQ(Convert(answers), 0);
    EXPECT_EQ(job.Read("out.asc"), output);
    EXPECT_THAT(terminal.shown, HasSubstr(told));
  }
}

TEST_F(DataConvertTest, TheOutputIsNamedAfterTheInput) {
  job.Write("cards", "1A\n");  // No extension, so the type must be chosen.
  EXPECT_EQ(Convert({kInput, "cards", kInputType, kAsc, kOutputColumns, "11", kInputColumns, "11",
                     kOutputType, kCbd, kOutput, "", kOutputType, "18", kOutput, ""}),
            0);
  EXPECT_EQ(job.Read("cards.cbd"), "1A         ");
  EXPECT_EQ(job.Read("cards.uni"),
            "\xFF\xFE"
            "1\0A\0\r\0\n\0"s);
}

TEST_F(DataConvertTest, ThePreviewShowsAThousandRecordsOfAHundredColumns) {
  std::string data = "\x1B" + std::string(120, 'x') + '\n';
  for (int record = 2; record <= 1000; ++record) data += Format("%d\n\n", record);
  job.Write("in.asc", data);
  EXPECT_EQ(Convert({kInputColumns, "200", kInput, "in.asc"}), 0);
  EXPECT_THAT(terminal.shown, HasSubstr("\n." + std::string(99, 'x') + "\n2\n3\n"));
  EXPECT_THAT(terminal.shown, HasSubstr("\n1000\n{end}\n"));

  job.Write("in.asc", data + "1001\n");
  EXPECT_EQ(Convert({kInput, "in.asc"}), 0);
  EXPECT_THAT(terminal.shown, HasSubstr("\n1000\n{...}\n"));
}

TEST_F(DataConvertTest, NoFileIsReplacedByMistake) {
  job.Write("in.cba", "!!\n");
  job.Write("other.cba", "kept");
  std::filesystem::create_symlink(job.Path("in.cba"), job.Path("link.cba"));
  const struct {
    std::vector<std::string> output;
    int result;
    std::string told;
  } cases[] = {
      {{kOutput, "IN.CBA", "yes"}, -1, "M00130"},
      {{kOutput, "link", "yes"}, -1, "M00130"},
      {{kOutput, "in.cba.new"}, -1, "M00130"},
      {{kOutput, "new.asc"}, -1, "M00111"},
      {{kOutput, "other.cba.new", "no"}, 0, "other.cba already exists"},
      {{kOutputType, kAsc, kOutput, "cancel", "new"}, 0, "M00432"},
  };
  for (auto [answers, result, told] : cases) {
    SCOPED_TRACE(answers[1]);
    answers.insert(answers.begin(), {kInput, "in"});
    EXPECT_EQ(Convert(answers), result);
    EXPECT_THAT(terminal.shown, HasSubstr(told));
    EXPECT_EQ(job.Read("in.cba") + job.Read("other.cba"), "!!\nkept");
    EXPECT_FALSE(job.Exists("new.asc"));
  }
}

TEST_F(DataConvertTest, AFailedFileOperationIsNeverCalledComplete) {
  job.Write("in.asc", "one\ntwo\n");
  int failures = 0;
  for (const char* suffix : {".asc", ".cba"}) {
    for (int nth = 1;; ++nth) {
      std::filesystem::remove(job.Path("in.cba"));
      FaultyFiles files(nth, FaultyFiles::Lasting::FromThenOn, suffix);
      const int result = Convert({kInput, "in.asc", kOutput, ""});
      if (!files.Failed()) break;
      SCOPED_TRACE(files.failure());
      EXPECT_THAT(terminal.shown, HasSubstr("Unable to"));
      EXPECT_THAT(terminal.shown, Not(HasSubstr("completed")));
      // A question about a failed preview uses up the answers before a conversion is asked for.
      const bool converting = terminal.shown.find("new data file") != std::string::npos;
      EXPECT_EQ(result, converting ? -1 : 0);
      failures += converting;
    }
  }
  EXPECT_GE(failures, 6);  // Opening, transferring and closing, of each file.
}

}  // namespace
}  // namespace zq::test
