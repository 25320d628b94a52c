// How a statement names the variable it defines, and the variables and data locations it uses.
#pragma once

#include <vector>

#include "compiler/work_area/variable_state.h"

namespace zq::compiler {

struct COMRTI;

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
