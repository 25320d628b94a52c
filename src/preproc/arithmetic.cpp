/*
 * Evaluates an expression while reading it, by recursive descent. ReadOperations folds each
 * operand into a running value, so 2+3*4 gives 20, and ReadPrimary goes back through
 * ReadExpression for what stands in parentheses. Each step is computed in 64 bits and cut to 32
 * before the next. A nonzero return ends the evaluation at every level, and PPArith turns it into
 * an empty result.
 */
#include "preproc/arithmetic.h"

#include "framework/text/strings.h"
#include "preproc/indexes.h"
#include "preproc/reader/reader.h"
#include "preproc/report.h"

namespace zq::preproc {
namespace {

int ReadOperations(ZQPPVARS& pp, std::size_t parentheses, std::int32_t& value);
int ReadOperand(ZQPPVARS& pp, std::size_t parentheses, std::int32_t& value);

int IndexValue(ZQPPVARS& pp, const PPIndex& index, std::int32_t& value) {
  if (!index.number) return PPFail(pp, ScriptError::IndexNotSet, "In arithmetic");
  value = *index.number;
  return 0;
}

// number := digit {digit}
int ReadNumber(ZQPPVARS& pp, std::int32_t& value) {
  for (value = 0; IsDigit(Current(pp));) {
    // Wrapping at each digit keeps the 64-bit sum in range however long the number is; 4294967297
    // reads as 1.
    value = Wrapped(std::int64_t{value} * 10 + (Current(pp) - '0'));
    if (PPGetChar(pp) != 0) return -1;
  }
  return 0;
}

// expression := operand operations
int ReadExpression(ZQPPVARS& pp, std::size_t parentheses, std::int32_t& value) {
  if (ReadOperand(pp, parentheses, value) != 0) return -1;
  return ReadOperations(pp, parentheses, value);
}

// primary := name | number | "(" expression ")"
int ReadPrimary(ZQPPVARS& pp, std::size_t parentheses, std::int32_t& value) {
  if (IsDigit(Current(pp))) return ReadNumber(pp, value);
  if (PPAtLetter(pp)) {
    const PPIndex* index = PPAddName(pp, Purpose::Plain);
    return index ? IndexValue(pp, *index, value) : -1;
  }
  if (PPMatchWord(pp, "(") != 0) return -1;
  // The depth counts the parentheses already open, so the limit also bounds the recursion.
  if (parentheses >= kMaxParentheses.most) return PPFailLimit(pp, kMaxParentheses);
  if (ReadExpression(pp, parentheses + 1, value) != 0) return -1;
  return PPMatchChar(pp, ')') ? 0 : PPFail(pp, ScriptError::FaultyParentheses);
}

// operand := {"-"} primary
int ReadOperand(ZQPPVARS& pp, std::size_t parentheses, std::int32_t& value) {
  bool negate = false;
  // Each minus flips the sign, so --5 is 5 and ---5 is -5.
  for (;; negate = !negate) {
    if (PPExpandNested(pp) != 0) return -1;
    if (!PPMatchChar(pp, '-')) break;
  }
  if (ReadPrimary(pp, parentheses, value) != 0) return -1;
  // Widened before negation, because -2147483648 has no positive counterpart in 32 bits; it wraps
  // back to itself.
  if (negate) value = Wrapped(-std::int64_t{value});
  return 0;
}

std::optional<std::int64_t> Apply(char operation, std::int64_t left, std::int64_t right) {
  if (operation == '+') return left + right;
  if (operation == '-') return left - right;
  if (operation == '*') return left * right;
  // A zero on the left is settled before the divisor is looked at, so 0/0 is 0 and only a nonzero
  // value divided by zero fails.
  if (left == 0) return 0;
  if (right == 0) return std::nullopt;
  return left / right;
}

// operations := {("+" | "-" | "*" | "/") operand}
int ReadOperations(ZQPPVARS& pp, std::size_t parentheses, std::int32_t& value) {
  while (AtOperator(pp)) {
    const char operation = Current(pp);
    std::int32_t operand = 0;
    if (PPGetChar(pp) != 0 || ReadOperand(pp, parentheses, operand) != 0) return -1;
    const std::optional<std::int64_t> result = Apply(operation, value, operand);
    if (!result) return PPFail(pp, ScriptError::FaultyArithmetic, "Division by zero");
    value = Wrapped(*result);
  }
  return 0;
}

}  // namespace

bool AtOperator(const ZQPPVARS& pp) {
  return At(pp, '+') || At(pp, '-') || At(pp, '*') || At(pp, '/');
}

std::optional<std::int32_t> PPArith(ZQPPVARS& pp, const PPIndex* first) {
  std::int32_t value = 0;
  // With `first` the reader already stands behind the first operand, so only its value is fetched
  // and reading goes on at the operators.
  if ((first ? IndexValue(pp, *first, value) : ReadOperand(pp, 0, value)) != 0) return std::nullopt;
  if (ReadOperations(pp, 0, value) != 0) return std::nullopt;
  return value;
}

}  // namespace zq::preproc
