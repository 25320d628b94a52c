/*
 * Compiles logical conditions into test instructions, both for conditional statements (rttest) and
 * for the items of a definition (rttestItem). CompileTerms joins terms with operators, and
 * CompileTerm reads each one as prefixes, a subject and a test. Condition carries the state
 * between them: open brackets, whether something was joined, and the last subject, which a later
 * test may use without naming it. Outcome tells the caller how to finish: Truth leaves a truth
 * value to be joined or made into a code, Codes means that the codes are already listed and
 * counted, and Failed follows a report.
 */
#include "compiler/conditions/condition.h"

#include "compiler/code/emitter.h"
#include "compiler/conditions/tests.h"
#include "compiler/expressions/expression.h"
#include "compiler/expressions/functions.h"
#include "compiler/expressions/loads.h"
#include "compiler/expressions/table_parts.h"
#include "compiler/expressions/variable_syntax.h"
#include "compiler/listing/diagnostics.h"
#include "compiler/reader/constants.h"
#include "compiler/reader/statement_reader.h"
#include "compiler/work_area.h"
#include "framework/text/strings.h"

namespace zq::compiler {
namespace {

bool AtItemEnd(const COMRTI& rt) { return IsOneOf(Current(rt), ",:;"); }

// Tests and statements share their first letters; two characters tell them apart.
bool BeginsStatement(char first, char second, bool defining) {
  // For example, GP begins a test but G with another letter a statement, and "T," is a constant
  // test while "TA" begins a statement. V and X count only inside a definition.
  switch (first) {
    case 'B':
      return second == 'T';
    case 'C':
      return IsOneOf(second, "AHKOP");
    case 'E':
    case 'U':
      return IsOneOf(second, "LN");
    case 'G':
      return second != 'P';
    case 'M':
      return IsOneOf(second, "A$T");
    case 'R':
      return second == 'E';
    case 'S':
      return IsOneOf(second, "EHLT#");
    case 'T':
    case 'F':
      return !IsOneOf(second, "*,:;");
    case 'V':
    case 'X':
      return defining && IsOneOf(second, "#$%IT");
    default:
      return IsOneOf(first, "%+@ADHILOPWZ");
  }
}

bool AtStatement(Condition& condition) {
  return BeginsStatement(Current(condition.rt), Peek(condition.rt), condition.defining);
}

// A statement begins where a test should.
Outcome FailAtStatement(Condition& condition) {
  COMRTI& rt = condition.rt;
  // The state tells which report fits: an operator or slash still waiting for its test, then an
  // open bracket, then no test at all.
  if (condition.joined || condition.afterSlash) return FailTest(rt, RunMessage::IncompleteTest);
  if (condition.depth > 0) return FailTest(rt, RunMessage::ExpectedParenthesis);
  return FailTest(rt,
                  condition.defining ? RunMessage::IncompleteTest : RunMessage::ConditionExpected);
}

// ("T" | "F") ["*" repeat]: codes that are always, or never, true.
Outcome CompileConstantCodes(Condition& condition) {
  COMRTI& rt = condition.rt;
  // The shorthand can stand for several codes, so it cannot be part of a larger expression.
  if (RequireWholeItem(condition) != 0) return Outcome::Failed;
  const Opcode truth = Current(rt) == 'T' ? Opcode::OP_TRUE : Opcode::OP_FALSE;
  rtgetc(rt);
  const auto repeat = rtaccept(rt, '*') ? rtint16(rt) : 1;
  if (!repeat) return Outcome::Failed;
  // T*0 is accepted as an item that lists no codes.
  if (*repeat == 0 && AtItemEnd(rt)) return Outcome::Codes;
  if (*repeat < 1) return FailTest(rt, RunMessage::FaultyUseOfShorters);

  // The last code is left out because rttestItem adds and counts it. For T*3, two codes are
  // counted and emitted here, and the third truth value is returned.
  if (CountCodes(rt, *repeat - 1) != 0) return Outcome::Failed;
  for (int code = 1; code < *repeat; ++code) {
    OBJECT(rt, truth);
    OBJECT(rt, Opcode::OP_CONDCODE);
  }
  OBJECT(rt, truth);
  return Outcome::Truth;
}

// "R" is true when no code so far is; "E" takes the records that get no code in the end.
Outcome CompileRemainder(Condition& condition) {
  COMRTI& rt = condition.rt;
  if (!condition.defining) return FailTest(rt, RunMessage::FaultyUseOfShorters);
  if (rtaccept(rt, 'R')) {
    OBJECT(rt, Opcode::OP_LISTEMPTY);
    return Outcome::Truth;
  }
  // A definition may hold only one E, and elseGiven is never cleared here.
  if (condition.elseGiven) return FailTest(rt, RunMessage::FaultyUseOfElse);
  rtgetc(rt);
  condition.elseGiven = true;
  rt.statement.definition.selfReference = false;
  OBJECT(rt, Opcode::OP_FALSE);
  OBJECT(rt, Opcode::OP_ELSECODE);
  return Outcome::Truth;
}

// After "GP", n: true when one of the previous n codes is.
Outcome CompileGroup(Condition& condition) {
  COMRTI& rt = condition.rt;
  const auto count = rtint16(rt);
  if (!count) return Outcome::Failed;
  const int codes = rt.statement.definition.codeCount;
  // Only codes already defined can be tested. After 7 codes, GP3 tests 3 codes from number 5 on (7
  // - 3 + 1), while GP8 is refused.
  if (*count < 1 || *count > codes) return FailTest(rt, RunMessage::ValueOutOfRange);
  OBJECT(rt, Opcode::OP_MTEST, Long{0}, codes - *count + 1, *count);
  return Outcome::Truth;
}

// A test that does not begin with an operand.
Outcome CompileBareTest(Condition& condition) {
  COMRTI& rt = condition.rt;
  // Must come first, because T, F, R and E can also begin a statement.
  if (AtStatement(condition)) return FailAtStatement(condition);
  if (rtkeywd(rt, "GP")) return CompileGroup(condition);
  if (IsOneOf(Current(rt), "TFRE")) {
    // These tests use no subject, and the old one is dropped: the next item must name its own.
    condition.subject.reset();
    return IsOneOf(Current(rt), "TF") ? CompileConstantCodes(condition)
                                      : CompileRemainder(condition);
  }
  // Without a new subject the test applies to the last one, so there must be one.
  if (!condition.subject) return FailTest(rt, RunMessage::UnexpectedCharacterInTest);
  return CompileSubjectTest(condition);
}

int TakeVariable(Condition& condition, const Variable& operand) {
  condition.subject = ReadSubject(condition, operand);
  if (!condition.subject) return -1;
  LoadSubject(condition.rt, condition.subject->variable);
  return 0;
}

// Describes a subject that is no variable by its type alone. Only a table cell, which is Real,
// counts as stored, so CompileWithoutSlash refuses a CT( count that has no slash after it.
void TakeComputed(Condition& condition, VarType type, std::int64_t codes) {
  Subject& subject = condition.subject.emplace();
  subject.variable.type = type;
  subject.codes = codes;
  subject.stored = type == VarType::Real;
}

// reference | table cell | "CT(" items ")"
int TakeSubject(Condition& condition) {
  COMRTI& rt = condition.rt;
  if (Current(rt) == '$') {
    // CSV fields are accepted only while a variable is being defined.
    const CsvField csv = condition.defining ? CsvField::Allowed : CsvField::Refused;
    return rtvarref(rt, Repeat::Allowed, csv) != 0 ? -1
                                                   : TakeVariable(condition, rt.statement.operand);
  }
  if (rtkeywd(rt, "CT(")) {
    const auto most = rtcount(rt);
    if (most) TakeComputed(condition, VarType::Single, *most);
    return most ? 0 : -1;
  }
  TakeComputed(condition, VarType::Real, 0);
  return rttcel(rt);
}

// What follows a subject in place of "/" and a test.
Outcome CompileWithoutSlash(Condition& condition) {
  COMRTI& rt = condition.rt;
  // A relation can follow a stored value in either kind of condition, but a subject standing alone
  // makes a code list only in a definition.
  if (condition.subject->stored && !condition.subject->variable.IsCsvField()) {
    if (Current(rt) == '.') return CompileRelation(condition);
    if (condition.defining && AtItemEnd(rt)) return CompileCodeList(condition);
  }
  return FailTest(rt, RunMessage::ExpectedSlash);
}

// { "N" | "(" }
int CompilePrefixes(Condition& condition) {
  COMRTI& rt = condition.rt;
  for (;;) {
    if (rtaccept(rt, 'N')) {
      // Marks the item as more than a single test, so RequireWholeItem refuses a shorthand after
      // N. A bracket has the same effect through depth.
      condition.joined = true;
      OBJECT(rt, Opcode::OP_LNOT);
    } else if (rtaccept(rt, '(')) {
      if (++condition.depth > kMaxBracketDepth) return Fail(rt, RunMessage::ExpectedParenthesis);
      OBJECT(rt, Opcode::OP_LPAREN);
    } else {
      return 0;
    }
  }
}

bool AtSubject(COMRTI& rt) { return IsOneOf(Current(rt), "$#") || LookingAt(rt, "CT("); }

// prefixes ( subject ("/" prefixes test | relation) | test )
Outcome CompileTerm(Condition& condition, const std::optional<Variable>& first) {
  COMRTI& rt = condition.rt;
  condition.afterSlash = false;
  // When the caller has already read the first operand, the place for prefixes is past.
  if (!first && CompilePrefixes(condition) != 0) return Outcome::Failed;
  if (!first && !AtSubject(rt)) return CompileBareTest(condition);

  if ((first ? TakeVariable(condition, *first) : TakeSubject(condition)) != 0) {
    return Outcome::Failed;
  }
  if (!rtaccept(rt, '/')) return CompileWithoutSlash(condition);
  condition.afterSlash = true;
  if (CompilePrefixes(condition) != 0) return Outcome::Failed;
  if (!AtSubject(rt)) return CompileBareTest(condition);
  // A second subject after the slash is accepted only if it is a variable and the first subject is
  // of type Multi.
  if (Current(rt) != '$' || condition.subject->variable.type != VarType::Multi) {
    return FailTest(rt, RunMessage::IncompleteTest);
  }
  return CompileCodeNumberTest(condition);
}

std::optional<Opcode> JoinerFor(char sign) {
  switch (sign) {
    case '+':
      return Opcode::OP_LOR;
    case '.':
      return Opcode::OP_LAND;
    case '*':
      return Opcode::OP_LEOR;
    case '=':
      return Opcode::OP_LEQV;
    default:
      return std::nullopt;
  }
}

// term { ")" } { joiner term { ")" } }
Outcome CompileTerms(Condition& condition, const std::optional<Variable>& first) {
  COMRTI& rt = condition.rt;
  // The subject and elseGiven are left alone, so they can carry over from one item to the next in
  // the same Condition.
  condition.joined = false;
  Outcome outcome = CompileTerm(condition, first);
  while (outcome == Outcome::Truth) {
    // A closing bracket is taken only while one is open.
    for (; condition.depth > 0 && rtaccept(rt, ')'); --condition.depth) {
      OBJECT(rt, Opcode::OP_RPAREN);
    }
    if (AtItemEnd(rt) && condition.depth == 0) break;
    // Catches both mismatches: the item ends with a bracket still open, or a closing bracket has
    // no partner.
    if (AtItemEnd(rt) || Current(rt) == ')') return FailTest(rt, RunMessage::ExpectedParenthesis);

    const auto joiner = JoinerFor(Current(rt));
    if (!joiner) {
      const bool ranOn = !condition.defining && AtStatement(condition);
      return FailTest(rt,
                      ranOn ? RunMessage::ConditionExpected : RunMessage::ExpectedLogicalOperator);
    }
    rtgetc(rt);
    // Operators go out between their operands in the order written, with brackets as instructions
    // of their own; no precedence is worked out here.
    OBJECT(rt, *joiner);
    condition.joined = true;
    outcome = CompileTerm(condition, std::nullopt);
  }
  return outcome;
}

}  // namespace

int rttest(COMRTI& rt) {
  Condition condition{rt};
  return CompileTerms(condition, std::nullopt) == Outcome::Failed ? -1 : 0;
}

int rttestItem(Condition& condition, const std::optional<Variable>& first) {
  const Outcome outcome = CompileTerms(condition, first);
  // Code lists have counted their own codes, so only a truth value still needs an OP_CONDCODE and
  // a count of one.
  if (outcome != Outcome::Truth) return outcome == Outcome::Codes ? 0 : -1;
  OBJECT(condition.rt, Opcode::OP_CONDCODE);
  return CountCodes(condition.rt, 1);
}

// Looks past the current character. V= or X= gives the text of the current item and so counts as
// following, though BeginsStatement would not accept it; the end of the input counts too.
bool StatementFollows(COMRTI& rt) {
  const char first = Peek(rt, 1);
  const char second = Peek(rt, 2);
  const bool textOfCurrentItem = IsOneOf(first, "VX") && second == '=';
  return first == 0 || textOfCurrentItem || BeginsStatement(first, second, true);
}

int CountCodes(COMRTI& rt, std::int64_t codes) {
  int& count = rt.statement.definition.codeCount;
  // Comparing with the room left avoids overflow from a large `codes`, and a refused number leaves
  // the count unchanged.
  if (codes > kMaxDefinedCodes - count) return Fail(rt, RunMessage::VariableDefinitionTooLong);
  count += static_cast<int>(codes);
  return 0;
}

int RequireWholeItem(Condition& condition) {
  if (!condition.defining || condition.joined) {
    return Fail(condition.rt, RunMessage::FaultyUseOfShorters);
  }
  return condition.depth > 0 ? Fail(condition.rt, RunMessage::ExpectedParenthesis) : 0;
}

// Lets a test report and return in one step, since Fail gives an int and not an Outcome.
Outcome FailTest(COMRTI& rt, RunMessage diagnostic) {
  Fail(rt, diagnostic);
  return Outcome::Failed;
}

Outcome CodesListed(COMRTI& rt, std::int64_t codes) {
  return CountCodes(rt, codes) == 0 ? Outcome::Codes : Outcome::Failed;
}

}  // namespace zq::compiler
