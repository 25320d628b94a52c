/*
 * Drives the text versions of message boxes, choice lists, file dialogs and the progress line
 * through a scripted terminal. The terminal hands out prepared answers in order and collects what
 * is shown, so an answer left over from one question goes to the next.
 */
#include "platform/user_interface.h"

#include <gmock/gmock.h>

#include "support/job.h"
#include "support/scripted_terminal.h"

namespace zq::platform {
namespace {

using test::ScriptedTerminal;

TEST(UserInterface, BoxesTakeAButtonOrGiveUpAtTheEndOfInput) {
  // With RetryCancel, "yes" and the empty line are passed over and " r " counts as Retry; "ret" is
  // not accepted, and the end of input then means Cancel. An empty line takes the default, so
  // YesNoDefaultNo gives No before "y" is read.
  const struct {
    BoxType type;
    std::vector<std::string> answers;
    Button pressed;
  } cases[] = {
      {BoxType::Ok, {}, Button::Ok},
      {BoxType::RetryCancel, {"yes", "", " r "}, Button::Retry},
      {BoxType::RetryCancel, {"ret"}, Button::Cancel},
      {BoxType::OkCancel, {"ok"}, Button::Ok},
      {BoxType::YesNo, {}, Button::No},
      {BoxType::YesNoDefaultNo, {"", "y"}, Button::No},
      {BoxType::YesNoCancel, {}, Button::Cancel},
  };
  for (const auto& [type, answers, pressed] : cases) {
    const ScriptedTerminal terminal(answers);
    EXPECT_EQ(ShowBox("Title", "Text", type), pressed) << terminal.shown;
  }
}

TEST(UserInterface, AChoiceIsANumberOfTheList) {
  const std::string choices[] = {"SPSS", "SAS"};
  // Without a default, "0", "3", "1x" and the empty line are refused and "2" gives index 1. The
  // next empty line takes default 0, "c" cancels, and the last call finds no input.
  const ScriptedTerminal terminal({"0", "3", "1x", "", "2", "", "c"});
  EXPECT_EQ(AskChoice("Package", choices), 1u);
  EXPECT_EQ(AskChoice("Package", choices, 0), 0u);
  EXPECT_EQ(AskChoice("Package", choices, 0), std::nullopt);
  EXPECT_EQ(AskChoice("Package", choices, 0), std::nullopt);
}

TEST(UserInterface, FileDialogsInsistOnAFileToOpenAndAskBeforeReplacingOne) {
  const test::Job job;
  job.Write("old.cba", "");
  FileDialog dialog{.folder = job.Path(), .defaultExtension = "cba"};
  // Opening refuses "missing" and completes "old" to old.cba. Saving asks about old.cba: "n" leads
  // back to the name, "y" accepts it. The new name needs no question, and the final empty line
  // cancels.
  const ScriptedTerminal terminal({"missing", "old", "old", "n", "new.asc", "old", "y", ""});

  EXPECT_EQ(AskFileName(dialog), job.Path("old.cba"));
  dialog.purpose = FileDialog::Purpose::Save;
  EXPECT_EQ(AskFileName(dialog), job.Path("new.asc"));
  EXPECT_EQ(AskFileName(dialog), job.Path("old.cba"));
  EXPECT_EQ(AskFileName(dialog), std::nullopt);
}

TEST(UserInterface, ProgressIsDrawnOnlyForAPersonAndMakesWayForMessages) {
  ScriptedTerminal terminal;
  ProgressLine progress("Run", "job.stp");
  progress.Show("Starting");
  EXPECT_EQ(terminal.shown, "");

  terminal.interactive = true;
  progress.Show("Counting");
  ShowLine("Problem");
  EXPECT_THAT(terminal.shown, testing::HasSubstr("Counting"));
  // The carriage return and the erase code clear the progress text before the message takes its
  // line.
  EXPECT_THAT(terminal.shown, testing::EndsWith("\r\033[KProblem\n"));
}

}  // namespace
}  // namespace zq::platform
