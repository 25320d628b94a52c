// The interpreter's registers and the stacks of its two evaluators. Compiled code loads whatever it
// reads, so no value here is carried from one statement to the next.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "formats/code/variable_directory.h"

namespace zq::engine {

inline constexpr std::size_t kMaxTextLength = 4000;

struct Registers {
  std::int64_t regA = 0;
  std::int64_t regB = 0;
  double value = 0;
  double savedValue = 0;  // The left operand of a comparison.
  double sumValue = 0;    // What a statistics table sums.
  double weight = 1;
  double factor = 1;
  bool countSkip = false;    // The table's value is undefined and is not to be counted.
  std::uint32_t column = 0;  // The raw column whose punches were tested last.

  // Each of at most kMaxTextLength characters.
  std::u16string textA;
  std::u16string textB;

  // An element of an array temporary. It lies within `Stage::arrayTemp`.
  struct Element {
    VarType type = VarType::None;
    std::uint32_t width = 0;
    std::uint32_t position = 0;
  };
  Element loadElement;   // Addressed to be read.
  Element storeElement;  // Addressed to be written.
};

// Both evaluators work from left to right: a completed operand is combined at once with the token
// that waits for it. At rest the queue holds one Bracket and there is no value.
struct Condition {
  enum class Token : std::uint8_t { Bracket, Or, And, Eor, Eqv, Not };

  std::vector<Token> tokens{Token::Bracket};
  std::vector<std::uint8_t> truths;

  void Rest() {
    tokens.assign(1, Token::Bracket);
    truths.clear();
  }
};

struct Arithmetic {
  enum class Operator : std::uint8_t {
    Bracket,
    Add,
    Subtract,
    Multiply,
    Divide,
    Negate,
    Call,
    Element
  };
  struct Token {
    Operator op = Operator::Bracket;
    std::uint32_t detail = 0;  // A call's function code; the position of an element's instruction.
  };

  std::vector<Token> tokens{Token{}};
  std::vector<double> stack;

  void Rest() {
    tokens.assign(1, Token{});
    stack.clear();
  }
};

}  // namespace zq::engine
