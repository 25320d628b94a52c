// Conditions: tests, each of which sets the engine's truth register, with "N" (not), brackets and
// the joiners "+" (or), "." (and), "*" (exclusive or) and "=" (equivalence). The joiners have no
// precedence: the engine takes them from left to right.
//
// A test such as "1..3" applies to the subject, the operand last written before a "/". The subject
// lasts from one item of a DEFINE to the next, and so do the notes of what the registers hold.
#pragma once

#include <cstdint>
#include <optional>

#include "compiler/code/emitter.h"
#include "compiler/expressions/operands.h"

namespace zq::compiler {

struct COMRTI;

struct Subject {
  Variable variable;         // For a table cell or a count, only its type is set.
  Substring substring;       // Of a text.
  std::int64_t codes = 0;    // The highest code or count that a test may name.
  bool stored = false;       // Neither "$$" nor a count.
  bool countLoaded = false;  // Register A holds its number of codes, not its value.
};

// The state of one statement's conditions.
struct Condition {
  COMRTI& rt;
  bool defining = false;  // The items of a DEFINE.
  std::optional<Subject> subject{};
  int depth = 0;            // Of open brackets.
  bool joined = false;      // An "N" or a joiner has gone before in this item.
  bool afterSlash = false;  // The subject has just been read.
  bool elseGiven = false;
  std::int32_t punchColumn = 0;  // The engine's current column; 0 when unknown.
  Words comparedText{};          // Identifies what the second text register holds.
};

// What the code of a test leaves behind.
enum class Outcome {
  Failed,
  Truth,  // A truth value, which joiners can combine.
  Codes,  // A whole item of a DEFINE: its codes are in the list and have been counted.
};

// Compiles the condition of an IF, UNLESS or CHECK. The ",", ":" or ";" after it stays current.
[[nodiscard]] int rttest(COMRTI& rt);

// Compiles one item of a DEFINE and adds its codes to the definition's count. `first` is the item's
// first operand, when the caller has read that already.
[[nodiscard]] int rttestItem(Condition& condition, const std::optional<Variable>& first);

// Whether what follows the current comma is a statement, and not one more item of a DEFINE.
bool StatementFollows(COMRTI& rt);

// The most codes that a definition can have.
inline constexpr int kMaxDefinedCodes = 32767;

// Adds to the definition's count of codes.
[[nodiscard]] int CountCodes(COMRTI& rt, std::int64_t codes);

}  // namespace zq::compiler
