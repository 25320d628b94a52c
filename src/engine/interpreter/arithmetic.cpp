/*
 * Evaluates an expression as its instructions arrive, with two stacks in tx.arith: values, and
 * tokens for the operations still waiting. An operator is queued before its right operand, and
 * completing an operand, by a push or a closing bracket, makes TX_Arith apply what waits for it.
 * The first operand of an expression or bracket needs a Bracket token to stop at, as running out
 * of tokens is a program error. EndExpression moves the one value left to the value register.
 */
#include "engine/interpreter/arithmetic.h"

#include <cmath>
#include <functional>

#include "engine/faults.h"
#include "engine/interpreter/array_temporaries.h"
#include "engine/interpreter/numeric_functions.h"
#include "engine/report/data_report.h"
#include "framework/undefined.h"

namespace zq::engine {
namespace {

using Operator = Arithmetic::Operator;

constexpr std::string_view kMissingToken = "ARITH 1902 A";
constexpr std::string_view kMissingOperand = "ARITH 1902 B";
constexpr std::string_view kFaultyCall = "ARITH 1902 %";

double Pop(std::vector<double>& stack) {
  const double top = stack.back();
  stack.pop_back();
  return top;
}

// What an operation on an undefined operand gives.
double UndefinedResult(const COMTXI& tx) { return tx.run.opt.IsOn(Opt::UZA) ? 0 : kUndefinedReal; }

double Divide(COMTXI& tx, double a, double b) {
  // Zero divided by anything is 0, so 0/0 gives 0 without a report. 5/0 is reported and gives
  // undefined or, with UZA on, gives 0 unreported.
  if (a == 0) return 0;
  if (b != 0) return a / b;
  if (!tx.run.opt.IsOn(Opt::UZA)) {
    ReportValueError(tx, RunMessage::VariableDivideByZero, BuiltIn::XERRDZ);
  }
  return UndefinedResult(tx);
}

double Combine(COMTXI& tx, Operator op, double a, double b) {
  // The undefined value is an ordinary number to the processor, so it has to be caught before it
  // is calculated with. With UZA on, undefined + 5 is 5 and undefined * 5 is 0; with it off, both
  // are undefined.
  if (a == kUndefinedReal || b == kUndefinedReal) {
    const bool additive = op == Operator::Add || op == Operator::Subtract;
    if (!additive || !tx.run.opt.IsOn(Opt::UZA)) return UndefinedResult(tx);
    if (a == kUndefinedReal) a = 0;
    if (b == kUndefinedReal) b = 0;
  }
  switch (op) {
    case Operator::Add:
      return a + b;
    case Operator::Subtract:
      return a - b;
    case Operator::Multiply:
      return a * b;
    default:
      return Divide(tx, a, b);
  }
}

template <typename Beats>
void KeepExtreme(double& best, double next) {
  // An undefined value never replaces a defined one, so the result is undefined only if both are.
  if (next != kUndefinedReal && (best == kUndefinedReal || Beats{}(next, best))) best = next;
}

// Each argument is a category, and list A holds those that reach the extreme.
template <typename Beats>
void ListExtreme(CodeLists& lists, double& best, double next) {
  if (next != kUndefinedReal) {
    // The list is emptied while best is still the old extreme; then best is renewed, so that the
    // test for equality takes in both a new extreme and a tie. For the maximum of 4, 9, 9 with
    // codes 1, 2, 3 the list goes from {1} to {2} to {2, 3}.
    if (best != kUndefinedReal && Beats{}(next, best)) lists.a.Clear();
    KeepExtreme<Beats>(best, next);
    if (best == next) lists.a.Append(lists.runningCode);
  }
  // An undefined argument uses up its code too, so that the codes of those after it still match
  // their places.
  ++lists.runningCode;
}

void StartExtremeList(CodeLists& lists, double first) {
  if (first != kUndefinedReal) {
    lists.a.Clear();
    lists.a.Append(lists.runningCode);
  }
  // Moves on even if the first argument is undefined, as ListExtreme does for the others.
  ++lists.runningCode;
}

// These stand between their arguments, like operators.
bool IsInfix(Function function) {
  using enum Function;
  return function == MAX || function == MIN || function == WMAX || function == WMIN;
}

// 0 for a function that expressions cannot call.
std::size_t ArgumentCount(Function function) {
  if (IsFunctionOfOneNumber(function) || function == Function::FirstOfList) return 1;
  if (IsInfix(function)) return 2;
  if (function == Function::SIGI) return 3;
  return function == Function::SIGD || function == Function::SIGE ? 4 : 0;
}

// Leaves the result in the first argument.
void Evaluate(COMTXI& tx, Function function, std::span<double> x) {
  switch (function) {
    case Function::MAX:
      return KeepExtreme<std::greater<>>(x[0], x[1]);
    case Function::MIN:
      return KeepExtreme<std::less<>>(x[0], x[1]);
    case Function::WMAX:
      return ListExtreme<std::greater<>>(tx.lists, x[0], x[1]);
    case Function::WMIN:
      return ListExtreme<std::less<>>(tx.lists, x[0], x[1]);
    case Function::FirstOfList:
      return StartExtremeList(tx.lists, x[0]);
    case Function::SIGD:
      x[0] = TX_ProportionTestWithin({x[0], x[1]}, {x[2], x[3]});
      return;
    case Function::SIGE:
      x[0] = TX_ProportionTest({x[0], x[1]}, {x[2], x[3]});
      return;
    case Function::SIGI:
      x[0] = TX_ProportionMargin(x[0], {x[1], x[2]});
      return;
    default:
      x[0] = ApplyUnaryFunction(function, x[0], tx.randomSeed);
  }
}

Flow Call(COMTXI& tx, Function function) {
  std::vector<double>& stack = tx.arith.stack;
  const std::size_t arguments = ArgumentCount(function);
  // A count of 0 marks a function that cannot be called here. The other test makes sure that
  // Evaluate finds all its arguments on the stack.
  if (arguments == 0 || arguments > stack.size()) return ProgramError(tx.run, kFaultyCall);
  Evaluate(tx, function, std::span(stack).last(arguments));
  // Drops every argument but the first, which now holds the result: three arguments shorten the
  // stack by two.
  stack.resize(stack.size() - arguments + 1);
  return Flow::Next;
}

// Applies whatever waits for the operand that has just been completed: any number of prefixes,
// then a bracket or an operator.
Flow TX_Arith(COMTXI& tx) {
  auto& [tokens, stack] = tx.arith;
  while (!tokens.empty()) {
    const Arithmetic::Token token = tokens.back();
    tokens.pop_back();
    // The bracket is used up by the first operand within it. Whatever was queued before the
    // bracket stays until CloseBracket comes here again.
    if (token.op == Operator::Bracket) return Flow::Next;
    if (stack.empty()) return ProgramError(tx.run, kMissingOperand);

    if (token.op == Operator::Negate) {
      stack.back() = stack.back() == kUndefinedReal ? UndefinedResult(tx) : -stack.back();
    } else if (token.op == Operator::Call) {
      const auto function = static_cast<Function>(token.detail);
      // A function between its arguments ends the work as an operator does, since its left
      // argument had its own tokens applied earlier. One in front of its argument is a prefix, and
      // the loop goes on to what waits before it.
      if (const Flow flow = Call(tx, function); flow != Flow::Next || IsInfix(function))
        return flow;
    } else if (token.op == Operator::Element) {
      // The detail is the position of the instruction that describes the array. The subscripts on
      // the stack give way to the element's value, which is then the operand for the next token.
      if (const Flow flow = FetchElement(tx, *tx.program.At(token.detail)); flow != Flow::Next)
        return flow;
    } else {
      // The right operand is on top and must be taken off first, or subtraction and division would
      // be turned round.
      const double right = Pop(stack);
      if (stack.empty()) return ProgramError(tx.run, kMissingOperand);
      stack.back() = Combine(tx, token.op, stack.back(), right);
      return Flow::Next;
    }
  }
  return ProgramError(tx.run, kMissingToken);
}

template <Operator op>
Flow Queue(COMTXI& tx, const Instruction&) {
  tx.arith.tokens.push_back({op});
  return Flow::Next;
}

Flow QueueCall(COMTXI& tx, const Instruction& in) {
  tx.arith.tokens.push_back({Operator::Call, in.Word(1)});
  return Flow::Next;
}

Flow PushValue(COMTXI& tx, const Instruction&) {
  tx.arith.stack.push_back(tx.reg.value);
  // In 1+2*3 the push of 1 uses up the bracket, the push of 2 applies the waiting addition and
  // leaves 3, and the push of 3 multiplies that to 9.
  return TX_Arith(tx);
}

// In 1+(2*3) the stack holds 1 and 6 when the bracket closes. The addition queued before the
// bracket is now on top of the tokens and makes them 7.
Flow CloseBracket(COMTXI& tx, const Instruction&) { return TX_Arith(tx); }

Flow Truncate(COMTXI& tx, const Instruction&) {
  std::vector<double>& stack = tx.arith.stack;
  if (stack.empty()) return ProgramError(tx.run, kMissingOperand);
  // Cuts towards zero, so -2.7 becomes -2. It acts at once on the top value and leaves the tokens
  // alone.
  stack.back() = std::trunc(stack.back());
  return Flow::Next;
}

Flow EndExpression(COMTXI& tx, const Instruction&) {
  // More than one value means that an operand was never combined, and none that nothing was
  // pushed.
  if (tx.arith.stack.size() != 1) return ProgramError(tx.run, "ARITH 181");
  tx.reg.value = tx.arith.stack[0];
  tx.arith.Rest();
  return Flow::Next;
}

}  // namespace

Handler ArithmeticHandler(Opcode opcode) {
  using enum Opcode;
  // clang-format off
  switch (opcode) {
    case OP_APAREN: return Queue<Operator::Bracket>;
    case OP_ANEG:   return Queue<Operator::Negate>;
    case OP_AADD:   return Queue<Operator::Add>;
    case OP_ASUB:   return Queue<Operator::Subtract>;
    case OP_AMUL:   return Queue<Operator::Multiply>;
    case OP_ADIV:   return Queue<Operator::Divide>;
    case OP_AFUNC:  return QueueCall;
    case OP_APUSH:  return PushValue;
    case OP_ACLOSE: return CloseBracket;
    case OP_AINT:   return Truncate;
    case OP_AEND:   return EndExpression;
    default:        return nullptr;
  }
  // clang-format on
}

}  // namespace zq::engine
