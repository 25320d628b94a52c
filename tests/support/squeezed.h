// Printed pages in a form that does not depend on their spacing.
#pragma once

#include <string>
#include <string_view>

#include "framework/text/strings.h"

namespace zq::test {

// The lines that are not empty, joined by '|', with one blank between words.
inline std::string Squeezed(std::string_view text) {
  std::string squeezed;
  for (const std::string_view line : Split(text, '\n')) {
    std::string words;
    for (const std::string_view word : Split(line, ' ')) {
      if (!word.empty()) words.append(words.empty() ? "" : " ").append(word);
    }
    if (!words.empty()) squeezed.append(squeezed.empty() ? "" : "|").append(words);
  }
  return squeezed;
}

}  // namespace zq::test
