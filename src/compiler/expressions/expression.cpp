/*
 * Compiles arithmetic by recursive descent, emitting instructions while it reads. CompileChain
 * alternates operands and operators, and CompileOperand picks the kind of operand by its first
 * character. Simple operands are loaded into the value register and then pushed, while brackets
 * and calls on numbers open a bracket on the engine's side and go back to CompileChain. An
 * Expression travels by reference through the whole recursion, so the bracket depth and the
 * truncating mode are shared by all levels. A failure is passed up as -1 or an empty optional, and
 * what was emitted before it stays in the stream.
 */
#include "compiler/expressions/expression.h"

#include <cmath>
#include <limits>

#include "compiler/code/emitter.h"
#include "compiler/directory/tables.h"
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

// Whole numbers of smaller magnitude fit the 16-bit operand: 12 becomes an OP_KI16, while 12.5 and
// 40000 each become an OP_KF64.
constexpr double kShortConstantLimit = 32000;
constexpr int kWordsPerValue = 4;

struct Expression {
  COMRTI& rt;
  // Once cleared it stays cleared for the rest of the expression, even after the bracket or call
  // that cleared it has ended.
  bool truncating = false;
  int depth = 0;  // Of open brackets, which bounds the recursion.
};

int CompileChain(Expression& expression, const std::optional<Variable>& first = std::nullopt);

// Expects the written "(" to have been read already. The depth is counted before the check, so the
// bracket numbered kMaxBracketDepth + 1 is the first to be refused.
int Open(Expression& expression) {
  if (++expression.depth > kMaxBracketDepth) {
    return Fail(expression.rt, RunMessage::ExpectedParenthesis);
  }
  OBJECT(expression.rt, Opcode::OP_APAREN);
  return 0;
}

// Ends the engine's bracket without reading a character, for arguments that end at a comma; Close
// also demands the written ")".
void Leave(Expression& expression) {
  --expression.depth;
  OBJECT(expression.rt, Opcode::OP_ACLOSE);
}

int Close(Expression& expression) {
  Leave(expression);
  return CloseBracket(expression.rt);
}

// The value register becomes an operand.
int Push(Expression& expression) {
  OBJECT(expression.rt, Opcode::OP_APUSH);
  // This is decided at each push, so operands pushed before the mode is cleared keep their
  // truncation.
  if (expression.truncating) OBJECT(expression.rt, Opcode::OP_AINT);
  return 0;
}

// chain ")"
int CompileBracket(Expression& expression) {
  if (Open(expression) != 0 || CompileChain(expression) != 0) return -1;
  return Close(expression);
}

// chain { "," chain } ")"
int CompileArguments(Expression& expression, int count) {
  COMRTI& rt = expression.rt;
  if (Open(expression) != 0 || CompileChain(expression) != 0) return -1;
  // Each comma uses up one of the count, so three arguments bring it from 3 to 1. The extra
  // OP_APAREN is not counted in the depth, because the arguments follow one another and do not
  // nest the recursion.
  for (; rtaccept(rt, ','); --count) {
    OBJECT(rt, Opcode::OP_APAREN);
    if (CompileChain(expression) != 0) return -1;
  }
  // The count is judged only at a ")"; any other character is left for Close to refuse as a
  // missing bracket.
  if (Current(rt) == ')' && count != 1) return Fail(rt, RunMessage::WrongArgumentCount);
  return Close(expression);
}

// A function of any number of arguments is applied to each in turn: f(a,b,c) becomes
// ( start(a) f(b) f(c) ). Returns the number of arguments.
std::optional<int> CompileFold(Expression& expression, Function start, Function function) {
  COMRTI& rt = expression.rt;
  if (Open(expression) != 0) return std::nullopt;
  int arguments = 0;
  do {
    // Each argument has a bracket of its own inside the outer one, so %MAX(3,8) becomes ( VALUE(3)
    // MAX(8) ) and its arguments lie two levels deeper.
    OBJECT(rt, Opcode::OP_AFUNC, arguments++ == 0 ? start : function);
    if (Open(expression) != 0 || CompileChain(expression) != 0) return std::nullopt;
    Leave(expression);
  } while (rtaccept(rt, ','));
  if (Close(expression) != 0) return std::nullopt;
  return arguments;
}

// Works only while an M variable or a column is being defined, since each argument stands for a
// code of it. With 2 codes so far, a call with 3 arguments brings codeCount to 5.
int CompileWhichFunction(Expression& expression, Function function) {
  Definition& definition = expression.rt.statement.definition;
  if (!HasType(definition.entry, {VarType::Multi, VarType::Column})) {
    return Fail(expression.rt, RunMessage::FaultyFunctionPickup);
  }
  const auto arguments = CompileFold(expression, Function::FirstOfList, function);
  if (!arguments) return -1;
  definition.codeCount += *arguments;
  return 0;
}

int CompileCall(Expression& expression) {
  COMRTI& rt = expression.rt;
  // Cleared before the arguments are compiled, so that they and everything after the call are
  // computed with fractions.
  expression.truncating = false;
  const auto function = rtfunc(rt);
  if (!function) return -1;

  if (IsFunctionOfOneNumber(*function)) {
    OBJECT(rt, Opcode::OP_AFUNC, *function);
    return CompileBracket(expression);
  }
  // Table aggregates and text measures leave their result in the value register and need a Push.
  // The calls on numbers end with a closing bracket instead, which makes them operands already.
  if (IsTableAggregate(*function)) {
    return CompileTableAggregate(rt, *function) != 0 ? -1 : Push(expression);
  }
  switch (*function) {
    case Function::MAX:
    case Function::MIN:
      return CompileFold(expression, Function::VALUE, *function) ? 0 : -1;
    case Function::WMAX:
    case Function::WMIN:
      return CompileWhichFunction(expression, *function);
    case Function::SIGD:
    case Function::SIGE:
    case Function::SIGI:
      OBJECT(rt, Opcode::OP_AFUNC, *function);
      return CompileArguments(expression, *function == Function::SIGI ? 3 : 4);
    case Function::CLEN:
    case Function::INDEX:
      return CompileTextMeasure(rt, *function) != 0 ? -1 : Push(expression);
    default:
      // rtfunc knows names by spelling alone, so a function that no branch above takes is refused
      // only here.
      return Fail(rt, RunMessage::FaultyFunctionPutdown);
  }
}

int CompileConstant(COMRTI& rt) {
  const auto value = rtreal(rt);
  if (!value) return -1;
  if (std::abs(*value) < kShortConstantLimit && *value == std::trunc(*value)) {
    OBJECT(rt, Opcode::OP_KI16, static_cast<int>(*value));
  } else {
    OBJECT(rt, Opcode::OP_KF64, *value);
  }
  return 0;
}

// value { "," value } ")", one for each code, as the operands of the instruction.
int CompileValues(COMRTI& rt, Opcode opcode, int codes) {
  // The length goes out ahead of the values, so it comes from the number of codes, and the values
  // must then match it: 5 codes give 4 * 5 + 1 = 21 words. The 16-bit limit allows 8191 codes, or
  // 32765 words.
  const int words = kWordsPerValue * codes + 1;
  if (words > std::numeric_limits<std::int16_t>::max()) {
    return Fail(rt, RunMessage::VariableWrongLength);
  }
  OBJECT(rt, opcode, words);
  int values = 0;
  do {
    const auto value = rtreal(rt);
    if (!value) return -1;
    OBJECTN(rt, Pack(*value));
    ++values;
  } while (rtaccept(rt, ','));
  if (values != codes) return Fail(rt, RunMessage::WrongValueCount);
  return CloseBracket(rt);
}

// "#" name ")": the code in register A chooses a cell of the table's body.
int CompileCellByCode(COMRTI& rt, int codes) {
  const auto table = rttabref(rt);
  if (!table) return -1;
  if (table->kind != TableKind::Counts) return Fail(rt, RunMessage::TableWrongType);
  // The codes run over all cells of the body, so a variable of 6 codes needs a body of exactly 6
  // cells.
  if (TableBody(*table).Cells() != codes) return Fail(rt, RunMessage::TableWrongSize);
  // The last operand packs two values: the cell kind in the low 8 bits and sigColumns above them.
  OBJECT(rt, Opcode::OP_VELEM, Long{table->itfPosition}, RowLength(*table), table->rows,
         static_cast<int>(table->cellKind) | table->sigColumns << 8);
  return CloseBracket(rt);
}

// The value that stands for the code of an S variable, or for the first code of an M variable.
int CompileScore(COMRTI& rt, const Variable& variable) {
  // An S variable has one code, loaded into register A, which picks from a table or from the
  // written values. An M variable has its codes gathered in a list first, and takes only written
  // values.
  if (variable.type == VarType::Single) {
    LoadInteger(rt, variable);
    if (Current(rt) == '#') return CompileCellByCode(rt, variable.length);
    return CompileValues(rt, Opcode::OP_VINDEX, variable.length);
  }
  // The definition of a coded variable is gathering its own codes in the same list.
  const bool listInUse =
      HasType(rt.statement.definition.entry, {VarType::Single, VarType::Multi, VarType::Column});
  // Without the save and the matching restore, the codes gathered here would mix with those of the
  // definition under way.
  if (listInUse) OBJECT(rt, Opcode::OP_LISTSAVE);
  OBJECT(rt, Opcode::OP_LISTA);
  ListAllCodes(rt, variable);
  OBJECT(rt, Opcode::OP_LISTCHECK);
  if (CompileValues(rt, Opcode::OP_VLIST, variable.length) != 0) return -1;
  if (listInUse) OBJECT(rt, Opcode::OP_LISTREST);
  return 0;
}

// True for a variable used inside its own first definition, when it has no value yet. A
// redefinition may refer to itself, as `existing` is then set.
bool IsBeingFirstDefined(const COMRTI& rt, const Variable& variable) {
  const Variable& defined = rt.statement.definition.entry;
  return !defined.existing && variable.operandKind == OperandKind::Variable &&
         variable.number == defined.number;
}

int CompileVariable(Expression& expression, const Variable& variable) {
  COMRTI& rt = expression.rt;
  const bool field = variable.type == VarType::Field;
  // Reals, and fields too wide for an integer, end the truncating mode before anything of the
  // operand is emitted.
  if (variable.type == VarType::Real || (field && variable.locationWidth > kMaxIntegerFieldWidth)) {
    expression.truncating = false;
  }
  if (variable.IsArray()) {
    if (OpenBracket(rt) != 0) return -1;
    // The address goes out before the indexes, which are compiled like the arguments of a call,
    // one for each dimension.
    EmitElementAddress(rt, variable, ElementUse::Arithmetic);
    return CompileArguments(expression, variable.dimCount);
  }
  if (IsBeingFirstDefined(rt, variable) || !HasStorage(variable)) {
    return Fail(rt, RunMessage::VariableReferencedBeforeDefinition);
  }
  // A "(" behind a coded variable starts a list of scores. This must come before the type check
  // below, which refuses an M variable that has no scores.
  if (variable.HasCodes() && rtaccept(rt, '(')) {
    return CompileScore(rt, variable) != 0 ? -1 : Push(expression);
  }
  if (HasType(variable, {VarType::Multi, VarType::Column, VarType::Character}) ||
      (field && variable.IsCsvField())) {
    return Fail(rt, RunMessage::VariableWrongType);
  }
  if (field && variable.locationWidth > kMaxNumberFieldWidth) {
    return Fail(rt, RunMessage::TooManyDataLocations);
  }
  LoadValue(rt, variable);
  return Push(expression);
}

// { "-" } ( "(" chain ")" | call | number | reference | table cell | "CT(" items ")" )
int CompileOperand(Expression& expression) {
  COMRTI& rt = expression.rt;
  while (rtaccept(rt, '-')) OBJECT(rt, Opcode::OP_ANEG);

  if (rtaccept(rt, '(')) {
    expression.truncating = false;
    return CompileBracket(expression);
  }
  if (Current(rt) == '%') return CompileCall(expression);
  if (Current(rt) == '$') {
    if (rtvarref(rt, Repeat::Refused, CsvField::Allowed) != 0) return -1;
    // The operand is copied because indexes or an inner reference are read into the same
    // statement.operand and would overwrite it while it is still needed.
    return CompileVariable(expression, Variable(rt.statement.operand));
  }
  if (Current(rt) == '#') {
    expression.truncating = false;
    return rttcel(rt) != 0 ? -1 : Push(expression);
  }
  if (rtkeywd(rt, "CT(")) {
    if (!rtcount(rt)) return -1;
    // The count is an integer in register A and has to become a real before it is pushed.
    OBJECT(rt, Opcode::OP_AFLOAT);
    return Push(expression);
  }
  // Only "-" may be a sign, so 1-+2 is refused here before the number reader sees the plus.
  if (Current(rt) == '+') return Fail(rt, RunMessage::ExpectedNumber);
  return CompileConstant(rt) != 0 ? -1 : Push(expression);
}

std::optional<Opcode> OperatorFor(char sign) {
  switch (sign) {
    case '+':
      return Opcode::OP_AADD;
    case '-':
      return Opcode::OP_ASUB;
    case '*':
      return Opcode::OP_AMUL;
    case '/':
      return Opcode::OP_ADIV;
    default:
      return std::nullopt;
  }
}

// operand { operator operand }
int CompileChain(Expression& expression, const std::optional<Variable>& first) {
  COMRTI& rt = expression.rt;
  if ((first ? CompileVariable(expression, *first) : CompileOperand(expression)) != 0) return -1;
  // The sign is only looked at here and read inside the loop, so whatever ends the chain stays
  // current for the caller.
  while (const auto opcode = OperatorFor(Current(rt))) {
    rtgetc(rt);
    // The message does not leave the loop: the division is still emitted and its right operand
    // compiled.
    if (opcode == Opcode::OP_ADIV && expression.truncating) rterror(rt, RunMessage::ObsoleteSyntax);
    OBJECT(rt, *opcode);
    if (CompileOperand(expression) != 0) return -1;
  }
  return 0;
}

}  // namespace

int rtexpr(COMRTI& rt, Arithmetic arithmetic, const std::optional<Variable>& first) {
  Expression expression{rt, arithmetic == Arithmetic::Truncating};
  if (CompileChain(expression, first) != 0) return -1;
  // Each bracket opened inside has been closed by now, so a ")" here has no partner, as in 1+2).
  // Any other character is left to the caller.
  return Current(rt) == ')' ? Fail(rt, RunMessage::ExpectedParenthesis) : 0;
}

int rtexprList(COMRTI& rt, int count) {
  Expression expression{rt};
  for (;;) {
    if (CompileChain(expression) != 0) return -1;
    // Tested after an expression, so at least one is compiled. For a count of 2 the stream is the
    // first expression, OP_APAREN, then the second.
    if (--count <= 0) return 0;
    // A ")" this early means too few expressions, which deserves a clearer message than a missing
    // comma would give.
    if (Current(rt) == ')') return Fail(rt, RunMessage::WrongArgumentCount);
    if (rtexpect(rt, ',', RunMessage::ExpectedParenthesis) != 0) return -1;
    OBJECT(rt, Opcode::OP_APAREN);
  }
}

}  // namespace zq::compiler
