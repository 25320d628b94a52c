// The operands that are more than a name: data locations, array elements, substrings and punches.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <optional>

#include "compiler/expressions/variable_syntax.h"
#include "formats/code/instruction_set.h"
#include "formats/code/operands.h"
#include "formats/raw_data/punch_codes.h"

namespace zq::compiler {

struct COMRTI;

// A "$" reference of one of these types that is not an array.
std::optional<Variable> ReadOperand(COMRTI& rt, std::initializer_list<VarType> types);

// The data location that starts at the current digit.
std::optional<Variable> rtdloc(COMRTI& rt, Repeat repeat);

// Reports a use of card 0 among several cards, or of a card that CARD NUMBERS does not name.
void CheckCardUse(COMRTI& rt, int card);

// "(" index { "," index } ")" after the name of an array: emits the code that makes that element
// the one to be tested, or the one to be stored.
[[nodiscard]] int CompileElement(COMRTI& rt, const Variable& array, ElementUse use);
void EmitElementAddress(COMRTI& rt, const Variable& array, ElementUse use);

// Characters `from` to `to` of a C variable, counted from 1. A negative bound is minus the record
// word of the integer variable that holds it.
struct Substring {
  int from = 1;
  int to = 0;

  // Unknown when a bound is a variable.
  std::optional<int> Length() const {
    return from > 0 && to > 0 ? std::optional(to - from + 1) : std::nullopt;
  }
};

// ["(" [bound] ":" [bound] ")"] after a C variable.
std::optional<Substring> rtsubsc(COMRTI& rt, const Variable& text);

// A C, L or F operand taken as a text.
struct TextOperand {
  Variable variable;
  Substring substring;  // Of a data location, all its columns.
};

// Reads the substring, if the operand just read can have one.
std::optional<TextOperand> ReadTextOperand(COMRTI& rt, Variable operand);

// The place of the current character among the punch letters, if it is one.
std::optional<int> CurrentPunch(const COMRTI& rt);

// The place in the stage's punch order of the punch with that place among the letters.
int OrderOfPunch(const COMRTI& rt, int punch);

// Punch letters and ranges of them, such as "V13..5", as a mask.
std::optional<PunchWord> rtpunch(COMRTI& rt);

}  // namespace zq::compiler
