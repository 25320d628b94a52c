// Where the stage's code stands in the code file.
#pragma once

#include <cstdint>

#include "framework/files/paged_files.h"

namespace zq::compiler {

struct CodeState {
  FilePosition base = 0;              // Of word 1 in the code file.
  std::int64_t codeWords = 1;         // The number of the next word.
  std::int64_t statementStart = 1;    // The first word of the current statement.
  std::int64_t blockStart = 0;        // The first word of the open TABLES block; 0 for none.
  std::int64_t largestStatement = 0;  // Most words in one statement or block.
};

}  // namespace zq::compiler
