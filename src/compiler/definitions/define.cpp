// DEFINE, and its values that are numbers, texts or fields.

#include "compiler/code/emitter.h"
#include "compiler/definitions/definitions.h"
#include "compiler/directory/variables.h"
#include "compiler/expressions/expression.h"
#include "compiler/expressions/functions.h"
#include "compiler/expressions/literals.h"
#include "compiler/expressions/loads.h"
#include "compiler/expressions/table_parts.h"
#include "compiler/expressions/variable_syntax.h"
#include "compiler/listing/diagnostics.h"
#include "compiler/reader/constants.h"
#include "compiler/reader/statement_reader.h"
#include "compiler/work_area.h"

namespace zq::compiler {
namespace {

// A table cell taken as a text.
constexpr int kCellCharacters = 8;

// CompileField passes an operand that it has already read as the beginning of the expression;
// otherwise the expression is read from its start.
int CompileAssignment(COMRTI& rt, const std::optional<Variable>& first = std::nullopt) {
  const Variable& target = Target(rt);
  const bool real = target.type == VarType::Real;
  // The option has no effect on real targets, which keep their fraction.
  const bool truncating = !real && rt.run.opt.IsOn(Opt::TRU);
  if (rtexpr(rt, truncating ? Arithmetic::Truncating : Arithmetic::Real, first) != 0) return -1;
  OBJECT(rt, Opcode::OP_AEND);

  // Arrays come before the types, because an array of numbers also has a number type but is stored
  // through its element access. Elements that are not real are rounded first.
  if (target.IsArray()) {
    if (!real) OBJECT(rt, Opcode::OP_AROUND);
    OBJECT(rt, Opcode::OP_ARRLS, ArrayAccess::Store);
  } else if (real) {
    OBJECT(rt, Opcode::OP_STOREW, Long{target.recordWord});
  } else if (target.type == VarType::Field) {
    EmitOnLocation(rt, Opcode::OP_STOREFIELD, target);
  } else {
    OBJECT(rt, Opcode::OP_STOREI, Long{target.recordWord}, target.type);
  }
  return 0;
}

// The text register goes into the data location being defined.
int StoreInLocation(COMRTI& rt) {
  // The caller has already filled the text register. Reading the target as a text operand gives
  // the place and extent for the store.
  const auto target = ReadTextOperand(rt, Target(rt));
  if (!target) return -1;
  StoreText(rt, *target);
  return 0;
}

int CompileLiteralForLocation(COMRTI& rt) {
  const auto length = rtlit(rt);
  if (!length) return -1;
  // A column must be filled exactly, and so must a field unless short texts are allowed.
  const bool mayBeShort = Target(rt).type == VarType::Field && rt.run.shortCharTest;
  const std::int32_t width = ColumnsOf(Target(rt));
  // For a field of five columns, six characters are refused in either case, and three pass if
  // short texts are allowed.
  if (*length > width || (*length < width && !mayBeShort)) {
    return Fail(rt, RunMessage::WrongCharacterCount);
  }
  return StoreInLocation(rt);
}

// The codes of an M variable, written out as numbers.
int CompileRepeatedField(COMRTI& rt) {
  if (Current(rt) != '$') return Fail(rt, RunMessage::VariableWrongType);
  const auto source = ReadOperand(rt, {VarType::Multi});
  if (!source) return -1;
  // The M variable must be the whole value, so the comma has to follow it directly.
  if (Current(rt) != ',') return Fail(rt, RunMessage::VariableWrongType);
  const Variable& target = Target(rt);
  OBJECT(rt, Opcode::OP_LISTA);
  ListAllCodes(rt, *source);
  // The list is checked after it is filled and before its codes are written out in fields of the
  // target's width.
  OBJECT(rt, Opcode::OP_LISTCHECK);
  OBJECT(rt, Opcode::OP_LISTFIELD, Long{target.location}, Long{target.locationWidth},
         target.repeat);
  return 0;
}

// Passes the width of the target alone. A source with a width of its own must therefore be
// compared before the call, as CompileField does for fields.
void EmitTransfer(COMRTI& rt, Opcode opcode, const Variable& source) {
  const Variable& target = Target(rt);
  OBJECT(rt, opcode, Long{source.location}, Long{target.location}, Long{target.locationWidth});
}

// literal | "EXP(" column ")" | field | C variable [substring] | expression
int CompileField(COMRTI& rt) {
  // Repeated fields are sorted out first, since they take an M variable and none of the forms
  // below.
  if (Target(rt).repeat > 0) return CompileRepeatedField(rt);
  if (Current(rt) == '\'') return CompileLiteralForLocation(rt);
  if (rtkeywd(rt, "EXP(")) {
    const auto column = ReadOperand(rt, {VarType::Column});
    if (!column) return -1;
    EmitTransfer(rt, Opcode::OP_EXPAND, *column);
    return CloseBracket(rt);
  }
  if (Current(rt) != '$') return CompileAssignment(rt);

  if (rtvarref(rt) != 0) return -1;
  // A copy, because reading the rest of the value may replace the operand of the statement.
  const Variable source = rt.statement.operand;
  if (source.type == VarType::Character) {
    const auto text = ReadTextOperand(rt, source);
    if (!text) return -1;
    LoadText(rt, *text);
    return StoreInLocation(rt);
  }
  // A field followed by the last comma is moved column by column. Anything after it, such as an
  // operator, makes it the first operand of an expression.
  if (source.type != VarType::Field || Current(rt) != ',') return CompileAssignment(rt, source);
  if (source.locationWidth != Target(rt).locationWidth) {
    return Fail(rt, RunMessage::WrongCharacterCount);
  }
  EmitTransfer(rt, Opcode::OP_MOVECOLS, source);
  return 0;
}

// "%STR(" (reference | integer) ")"
int CompileTextFunction(COMRTI& rt) {
  const auto function = rtfunc(rt);
  if (!function) return -1;
  if (*function != Function::STR) return Fail(rt, RunMessage::FaultyFunctionPutdown);
  // The function does not tell how long its text will be, so the variable must have its length
  // already.
  if (Target(rt).length == 0) return Fail(rt, RunMessage::CvarNeedsLength);

  if (Current(rt) == '$') {
    const auto number =
        ReadOperand(rt, {VarType::Single, VarType::Integer, VarType::Long, VarType::Field});
    if (!number) return -1;
    // A number is taken from a limited number of columns, so wider fields are refused before the
    // load.
    if (ColumnsOf(*number) > kMaxNumberFieldWidth) {
      return Fail(rt, RunMessage::TooManyDataLocations);
    }
    LoadInteger(rt, *number);
  } else {
    const auto number = rtint64(rt);
    if (!number) return -1;
    OBJECTINT3(rt, *number);
  }
  OBJECT(rt, Opcode::OP_STRFN, *function);
  return CloseBracket(rt);
}

// A length that only the data will tell is of no use for a first definition.
std::optional<int> UnknownLength(COMRTI& rt) {
  if (Target(rt).length == 0) return Refuse(rt, RunMessage::CvarNeedsLength);
  // The zero does not shorten anything: a target with a length of its own makes
  // CompileConcatenation ignore the sum.
  return 0;
}

// literal | table cell | data location | CSV field | C variable [substring]. Returns its length.
std::optional<int> CompileTextItem(COMRTI& rt) {
  if (Current(rt) == '\'') return rtlit(rt);
  if (Current(rt) == '#') {
    if (rttcel(rt) != 0) return std::nullopt;
    OBJECT(rt, Opcode::OP_TXTTO8);
    return kCellCharacters;
  }
  if (rtvarref(rt, Repeat::Refused, CsvField::Allowed) != 0) return std::nullopt;
  const Variable& operand = rt.statement.operand;
  if (!HasType(operand, {VarType::Character, VarType::Column, VarType::Field})) {
    return Refuse(rt, RunMessage::VariableWrongType);
  }
  // CSV fields have their own load and must not reach ReadTextOperand. Their length depends on the
  // data.
  if (operand.IsCsvField()) {
    LoadCsvField(rt, VarType::Character);
    return UnknownLength(rt);
  }
  const auto text = ReadTextOperand(rt, operand);
  if (!text) return std::nullopt;
  LoadText(rt, *text);
  // A substring of known length adds to the sum; otherwise the target must have a length already.
  return text->substring.Length() ? text->substring.Length() : UnknownLength(rt);
}

// item { "//" item }. Gives a variable that has no length yet the length of the whole.
int CompileConcatenation(COMRTI& rt) {
  const auto first = CompileTextItem(rt);
  if (!first) return -1;
  // Summed in 64 bits and compared with the limit before it is narrowed for rtvspace.
  std::int64_t length = *first;
  // The first text is copied away before the next item is loaded over it. A single item needs no
  // copy.
  if (LookingAt(rt, "//")) OBJECT(rt, Opcode::OP_TXTCOPY);
  while (rtkeywd(rt, "//")) {
    const auto more = CompileTextItem(rt);
    if (!more) return -1;
    OBJECT(rt, Opcode::OP_TXTCAT);
    length += *more;
  }

  // The sum matters for a first definition alone. There, a literal of 3 characters and a table
  // cell make a variable of 3 + 8 = 11.
  if (Target(rt).length > 0) return 0;
  if (length == 0) return Fail(rt, RunMessage::CvarNeedsLength);
  if (length > kMaxTextVariableLength) return Fail(rt, RunMessage::LiteralOrCvarTooLong);
  return rtvspace(rt, Target(rt), static_cast<int>(length));
}

// [substring] "=" (function | concatenation)
int CompileTextDefinition(COMRTI& rt) {
  std::optional<Substring> part;
  // The substring is read just when a bracket follows the name, and an empty result then means an
  // error that has been reported.
  if (Current(rt) == '(' && !(part = rtsubsc(rt, Target(rt)))) return -1;
  if (rtexpect(rt, '=', RunMessage::ExpectedEquals) != 0) return -1;
  if ((Current(rt) == '%' ? CompileTextFunction(rt) : CompileConcatenation(rt)) != 0) return -1;
  // The default substring uses the length of the target, which a first definition receives while
  // its value is compiled. The store must therefore come last.
  StoreText(rt, {Target(rt), part.value_or(Substring{1, Target(rt).length})});
  return 0;
}

int CheckOrDefine(COMRTI& rt) {
  if (!HasType(Target(rt), {VarType::Multi, VarType::Column})) {
    return Fail(rt, RunMessage::FaultyVariableRedefinition);
  }
  // Reported without giving up: the statement is still compiled.
  if (!Target(rt).existing) rterror(rt, RunMessage::OrdefineUsedOnFirstDefinition);
  return 0;
}

}  // namespace

// Refers to the entry in the statement itself, so a length or storage given by one step is seen by
// the steps after it.
Variable& Target(COMRTI& rt) { return rt.statement.definition.entry; }

int CompileDefine(COMRTI& rt) {
  if (rtvardef(rt, Repeat::Allowed, InlineTexts::Allowed) != 0) return -1;
  const Variable& target = Target(rt);
  // With the option on, a definition in the tables stage is reported, but compilation goes on.
  if (rt.stage.type == StageType::Tables && rt.run.opt.IsOn(Opt::WVT)) {
    rterror(rt, RunMessage::VariableDefinitionInTablesStage);
  }
  if (rt.statementCode == Statement::OrDefine && CheckOrDefine(rt) != 0) return -1;

  // A new name with nothing but the comma after it is a declaration without a value. A variable
  // with codes must then state its length, since there are no values to count.
  if (!target.existing && Current(rt) == ',') {
    return target.HasCodes() && target.length == 0 ? Fail(rt, RunMessage::VariableWrongLength) : 0;
  }
  // Texts branch off before the "=" is read, because a substring may stand in front of it.
  if (target.type == VarType::Character) return CompileTextDefinition(rt);
  if (rtexpect(rt, '=', RunMessage::ExpectedEquals) != 0) return -1;
  if (target.type == VarType::Field) return CompileField(rt);
  // A quote after the "=" fills the column with a character; other values for a column are punches
  // and are compiled as codes.
  if (target.type == VarType::Column && Current(rt) == '\'') return CompileLiteralForLocation(rt);
  if (target.type == VarType::Column || target.HasCodes()) return CompileCodeDefinition(rt);
  return CompileAssignment(rt);
}

}  // namespace zq::compiler
