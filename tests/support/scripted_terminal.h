// A terminal with its answers ready, in force for as long as it lives.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "platform/user_interface.h"

namespace zq::test {

// Puts itself in force on construction and restores the previous terminal on destruction, so
// nested ones must end in reverse order. `previous` is declared last, which means the answers are
// in place before the switch.
struct ScriptedTerminal final : platform::Terminal {
  explicit ScriptedTerminal(std::vector<std::string> lines = {})
      : answers(std::move(lines)), previous(platform::ReplaceTerminal(this)) {}
  ~ScriptedTerminal() override { platform::ReplaceTerminal(previous); }
  ScriptedTerminal(const ScriptedTerminal&) = delete;
  ScriptedTerminal& operator=(const ScriptedTerminal&) = delete;

  void Write(std::string_view text) override { shown += text; }
  std::optional<std::string> ReadLine() override {
    if (answered == answers.size()) return std::nullopt;
    // Stands for the Enter that a user would type. At the end of the input nothing is added.
    shown += '\n';
    return answers[answered++];
  }
  bool IsInteractive() override { return interactive; }

  std::vector<std::string> answers;
  std::size_t answered = 0;
  std::string shown;
  bool interactive = false;
  platform::Terminal* previous;
};

}  // namespace zq::test
