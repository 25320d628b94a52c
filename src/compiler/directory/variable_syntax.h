// How a statement names the variable it defines, and the variables and data locations it uses.
#pragma once

#include <vector>

#include "compiler/directory/variables.h"
#include "compiler/texts/text_compiler.h"

namespace zq::compiler {

struct COMRTI;

// What the statement defines.
struct Definition {
  Variable entry;
  // One set for each of the letters X, FL, V and H, as written before the "$".
  std::vector<TextKinds> inlineTexts;
  int codeCount = 0;           // The codes so far, which is what "$$" stands for.
  bool selfReference = false;  // "$$" is allowed: the value list of an M variable, before its E.
};

// Whether a data location may be followed by "*n".
enum class Repeat { Refused, Allowed };
// Whether "$*" may stand for the CSV field of the variable being defined.
enum class CsvField { Refused, Allowed };
enum class InlineTexts { Refused, Allowed };

// [type letter [text kinds]] "$" (location | name ["(" size or indexes ")"])
// Fills `statement.definition`, and enters a new variable in the directory unless it is an array.
// An S, M or C variable without a size is left without storage (record word 0). After a size, the
// statement's "," (DEFINE) or "." (dialogue statements) is checked but stays current.
[[nodiscard]] int rtvardef(COMRTI& rt, Repeat repeat, InlineTexts texts);

// "$" (name | location | "$" | "*" [header text]), into `statement.operand`.
[[nodiscard]] int rtvarref(COMRTI& rt, Repeat repeat = Repeat::Refused,
                           CsvField csv = CsvField::Refused);

}  // namespace zq::compiler
