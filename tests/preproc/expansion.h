// Scripts run through the pre-process-only run, and tables of what they must give.
#pragma once

#include <gmock/gmock.h>

#include <initializer_list>
#include <string>
#include <string_view>

#include "support/job.h"

namespace zq::test {

inline constexpr std::string_view kControlSection = "START CONTROL,\nFINISH CONTROL,\n";

// Runs the text as what follows the control section, so that its first line is line 3.
inline int Preprocess(Job& job, std::string_view text, std::string_view parameters = "") {
  return job.Run(std::string(kControlSection).append(text), "PPONLY " + std::string(parameters));
}

// The lines behind the control section, with "|" between them.
inline std::string OutputOf(const Job& job) {
  std::string output = job.Text("job Output.txt");
  if (output.starts_with(kControlSection)) output.erase(0, kControlSection.size());
  if (output.ends_with('\n')) output.pop_back();
  for (char& c : output) c = c == '\n' ? '|' : c;
  return output;
}

inline std::string Expand(Job& job, std::string_view text, std::string_view parameters = "") {
  EXPECT_EQ(Preprocess(job, text, parameters), 0) << job.log();
  return OutputOf(job);
}

inline std::string Repeat(std::string_view text, std::size_t times) {
  std::string result;
  while (times-- > 0) result += text;
  return result;
}

// The pattern for each of 1 to `count`, with that number in place of every "?".
inline std::string Numbered(std::string_view pattern, int count) {
  std::string result;
  for (int n = 1; n <= count; ++n) {
    for (const char c : pattern) result += c == '?' ? std::to_string(n) : std::string(1, c);
  }
  return result;
}

struct Expansion {
  std::string script, expected;
};

// `prelude` goes before each script.
inline void ExpectExpansions(Job& job, const std::string& prelude,
                             std::initializer_list<Expansion> cases) {
  for (const auto& [script, expected] : cases) {
    SCOPED_TRACE(script.substr(0, 200));
    EXPECT_EQ(Expand(job, prelude + script), expected);
  }
}

struct Fault {
  std::string script;
  int error;
  std::string text = "";  // What is shown with the message.
};

inline void ExpectFaults(Job& job, const std::string& prelude, std::initializer_list<Fault> cases) {
  using testing::HasSubstr;
  for (const auto& [script, error, text] : cases) {
    SCOPED_TRACE(script.substr(0, 200));
    EXPECT_EQ(Preprocess(job, prelude + script), -1);
    EXPECT_THAT(job.log(), HasSubstr("Error number 0" + std::to_string(error)));
    EXPECT_THAT(job.log(), HasSubstr("PP values are as follows"));
    if (!text.empty()) {
      EXPECT_THAT(job.shown(), HasSubstr(text + "\n"));
    }
  }
}

}  // namespace zq::test
