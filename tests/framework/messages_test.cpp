/*
 * Sends messages through the log and the message boxes of a test run, then compares what reached
 * the log file and the terminal. Boxes that ask take their replies from terminal.answers in order,
 * so a test has to set these before it reports anything.
 */
#include <gmock/gmock.h>

#include "framework/messages/log.h"
#include "framework/messages/reports.h"
#include "support/test_run.h"

namespace zq {
namespace {

using testing::HasSubstr;

TEST(Log, LinesAreUtf8WithThePrefixOfTheirLevel) {
  test::TestRun t;
  t.run.zqvars.utf8Text = false;
  // With utf8Text off, the single byte E9 is taken as é and has to reach the log as UTF-8.
  ZQLog(t.run, LogLevel::Info, "caf\xE9");
  SetStatusLine(t.run, 1, "not without INFO");
  // The number does not fit in 32 bits.
  LogLong(t.run, LogLevel::Milestone, "Records", 5'000'000'000);
  RunMessageLogText(t.run, RunMessage::FileNotFound, "x.asc   ");
  RunMessageLog(t.run, static_cast<RunMessage>(999));

  // Reads the raw file, so the byte order mark and the CRLF line ends count too.
  EXPECT_EQ(t.job.Read("job Log.txt"),
            "\xEF\xBB\xBF  café\r\n= Records 5000000000\r\n>>x.asc\r\n>>F 059 File not found\r\n"
            ">>P 999   Unknown error\r\n");
  EXPECT_EQ(t.terminal.shown, "");
}

TEST(Reports, NamesKeepTheirCharactersInLogAndBox) {
  test::TestRun t;
  ReportMessageWithText(t.run, Message::FileNotFound, "größe.csv");
  EXPECT_EQ(t.Log(), ">>größe.csv\n>>größe.csv: The above file could not be found.\n");
  EXPECT_EQ(t.terminal.shown, "M00135:\ngröße.csv\nThe above file could not be found.\n");
}

TEST(Reports, AQuestionIsNoErrorAndAMissingTextNoFailure) {
  test::TestRun t;
  t.terminal.answers = {"y"};
  EXPECT_EQ(ReportMessage(t.run, Message::AnotherDataFileA, BoxType::YesNo), Button::Yes);
  // A question gets the plain prefix of two blanks, not the >> of an error.
  EXPECT_EQ(t.Log(), "  M00801 Another input data file?\n");

  MsgBox(t.run, static_cast<Message>(999));
  ZQError(t.run, static_cast<ScriptError>(0));
  EXPECT_THAT(t.terminal.shown, HasSubstr("M00999 !!!Message not found!!!"));
  EXPECT_THAT(t.terminal.shown, HasSubstr("ZQ  Error number:\n!!! string 050000 not found !!!"));
}

TEST(Reports, OnlyCancelInAnErrorBoxStopsTheRun) {
  test::TestRun t;
  t.terminal.answers = {"ok", "cancel"};
  ZQErrorBox(t.run, Ask::No, "first", "");
  // The first box asked nothing, so this one takes "ok" and the next one "cancel". An empty text
  // adds no line to the log.
  ZQErrorBox(t.run, Ask::Yes, "", "second");
  EXPECT_FALSE(Stopped(t.run));
  ZQErrorBox(t.run, Ask::Yes, "third", "fourth");
  EXPECT_EQ(t.run.zqvars.stopFlag, StopFlag::UserStop);
  EXPECT_EQ(t.Log(), ">>first\n>>second\n>>third\n>>fourth\n");
}

}  // namespace
}  // namespace zq
