// Comparisons such as $A.GT.$B. The left side has been loaded; it is put aside, in register B, the
// saved value or the second text register, before the right side is loaded.

#include <string_view>
#include <utility>

#include "compiler/code/emitter.h"
#include "compiler/conditions/tests.h"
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

// A wider field is compared with a real constant.
constexpr std::int32_t kMaxWidthForIntegerConstant = 9;

// The instructions that compare integers, reals and texts.
struct Comparison {
  Opcode integers;
  Opcode reals;
  Opcode texts;
};
constexpr Comparison kEqual{Opcode::OP_BEQA, Opcode::OP_VEQS, Opcode::OP_TXTEQ};
constexpr Comparison kGreater{Opcode::OP_BGTA, Opcode::OP_VGTS, Opcode::OP_TXTGT};
constexpr Comparison kLess{Opcode::OP_BLTA, Opcode::OP_VLTS, Opcode::OP_TXTLT};

// The engine has tests for equal, greater and less only; the other three relations are these with
// negated set. "LE." is "GT." negated: for 3.LE.3 the test 3 > 3 is false, and the negation makes
// it true.
struct Relation {
  std::string_view keyword;
  Comparison comparison;
  bool negated;

  // Holds for "NE." as well as "EQ.", since it looks at the instruction and not at the negation.
  bool IsEquality() const { return comparison.integers == kEqual.integers; }
};

// Each keyword has its closing dot but not the opening one, which ReadRelation steps over before
// it compares.
constexpr Relation kRelations[] = {
    {"EQ.", kEqual, false}, {"GT.", kGreater, false}, {"LT.", kLess, false},
    {"NE.", kEqual, true},  {"LE.", kGreater, true},  {"GE.", kLess, true},
};

const Relation* ReadRelation(COMRTI& rt) {
  rtgetc(rt);
  for (const Relation& relation : kRelations) {
    // The pointer is into the constant table, so it stays valid after the return. Null means that
    // no keyword matched, and Compare reports that.
    if (rtkeywd(rt, relation.keyword)) return &relation;
  }
  return nullptr;
}

// The negation goes out ahead of the test that it applies to. The result is always 0, so that a
// caller can end with this call as its own success.
template <typename... Operands>
int EmitTest(COMRTI& rt, const Relation& relation, Opcode opcode, const Operands&... operands) {
  if (relation.negated) OBJECT(rt, Opcode::OP_LNOT);
  OBJECT(rt, opcode, operands...);
  return 0;
}

// A field counts both as text and as a number, a multi as neither. CompareWithVariable relies on
// this overlap when it chooses how to compare.
bool IsText(const Variable& operand) {
  return HasType(operand, {VarType::Character, VarType::Column, VarType::Field});
}

bool IsNumber(const Variable& operand) {
  return !HasType(operand, {VarType::Multi, VarType::Character, VarType::Column});
}

bool IsWiderThan(const Variable& operand, std::int32_t width) {
  return operand.type == VarType::Field && operand.locationWidth > width;
}

// The saved value is a real, so an integer in register A is converted first. LoadsInteger must
// therefore agree with how the left side was loaded.
int SaveValue(COMRTI& rt, const Variable& left) {
  if (!IsNumber(left) || IsWiderThan(left, kMaxNumberFieldWidth)) {
    return Fail(rt, RunMessage::VariableWrongType);
  }
  if (LoadsInteger(left)) OBJECT(rt, Opcode::OP_AFLOAT);
  OBJECT(rt, Opcode::OP_SAVEV);
  return 0;
}

int CompareWithNumber(COMRTI& rt, const Variable& left, const Relation& relation) {
  // A field of 10 columns takes the real path even if it was loaded as an integer; SaveValue then
  // converts it.
  if (LoadsInteger(left) && !IsWiderThan(left, kMaxWidthForIntegerConstant)) {
    const auto number = rtint64(rt);
    if (!number) return -1;
    OBJECT(rt, Opcode::OP_BSETA);
    OBJECTINT3(rt, *number);
    return EmitTest(rt, relation, relation.comparison.integers);
  }
  if (SaveValue(rt, left) != 0) return -1;
  const auto number = rtreal(rt);
  if (!number) return -1;
  OBJECT(rt, Opcode::OP_KF64, *number);
  return EmitTest(rt, relation, relation.comparison.reals);
}

int CheckText(COMRTI& rt, const Subject& text) {
  if (!IsText(text.variable)) return Fail(rt, RunMessage::VariableWrongType);
  // A substring whose length is not known while compiling has an empty Length(), which never
  // compares greater, so it passes here.
  const bool tooLong = text.substring.Length() > kMaxLiteralLength;
  return tooLong ? Fail(rt, RunMessage::LiteralOrCvarTooLong) : 0;
}

int CompareWithLiteral(Condition& condition, const Subject& left, const Relation& relation) {
  COMRTI& rt = condition.rt;
  if (CheckText(rt, left) != 0) return -1;
  LoadComparedText(condition, left);
  const auto length = rtlit(rt);
  if (!length) return -1;
  // Three characters against 'AB' are refused unless shortCharTest is set. An unknown length takes
  // that of the literal and so agrees with it.
  if (left.substring.Length().value_or(*length) != *length && !rt.run.shortCharTest) {
    return Fail(rt, RunMessage::WrongCharacterCount);
  }
  return EmitTest(rt, relation, relation.comparison.texts);
}

int CompareTexts(Condition& condition, const Subject& left, const Relation& relation,
                 const Variable& operand) {
  COMRTI& rt = condition.rt;
  if (IsColumnOrField(left.variable) && IsColumnOrField(operand)) {
    const std::int32_t width = ColumnsOf(operand);
    // The widths must agree for every relation, not just for equality: 3 columns against 4 are
    // refused with "GT." too.
    if (ColumnsOf(left.variable) != width) return Fail(rt, RunMessage::WrongCharacterCount);
    // Equality of two data locations is tested in place, without the text registers. Greater and
    // less have no such instruction here and go on to the general path.
    if (relation.IsEquality()) {
      return EmitTest(rt, relation, Opcode::OP_FIELDEQ, Long{left.variable.location},
                      Long{operand.location}, Long{width});
    }
  }
  const auto right = ReadTextOperand(rt, operand);
  if (!right || CheckText(rt, left) != 0) return -1;
  // The left text passes through the first text register on its way to the second, so the right
  // one has to be loaded after it.
  LoadComparedText(condition, left);
  LoadText(rt, *right);
  return EmitTest(rt, relation, relation.comparison.texts);
}

int CompareNumbers(Condition& condition, const Variable& left, const Relation& relation,
                   const Variable& right) {
  COMRTI& rt = condition.rt;
  // One real side makes the whole comparison real, which also admits wider fields. Two fields
  // never get here, as CompareWithVariable takes them as texts.
  const bool reals = left.type == VarType::Real || right.type == VarType::Real;
  const std::int32_t widest = reals ? kMaxNumberFieldWidth : kMaxIntegerFieldWidth;
  if (IsWiderThan(left, widest) || IsWiderThan(right, widest)) {
    return Fail(rt, RunMessage::TooManyDataLocations);
  }
  if (!reals) OBJECT(rt, Opcode::OP_BSETA);
  // The left side is put aside before ReadSubject, because a right operand that is an array
  // element has its index compiled there.
  if ((reals && SaveValue(rt, left) != 0) || !ReadSubject(condition, right)) return -1;
  (reals ? LoadValue : LoadInteger)(rt, right);
  return EmitTest(rt, relation, reals ? relation.comparison.reals : relation.comparison.integers);
}

// The two lists are borrowed from the definition that may be under way.
int CompareCodes(Condition& condition, const Variable& left, const Relation& relation,
                 const Variable& right) {
  COMRTI& rt = condition.rt;
  // The engine addresses one array element at a time.
  if (left.IsArray() && right.IsArray()) return Fail(rt, RunMessage::VariableWrongType);
  if (!ReadSubject(condition, right)) return -1;
  // From here to OP_LISTREST there must be no early return, or the lists of the definition would
  // not be put back.
  OBJECT(rt, Opcode::OP_LISTSAVE);
  OBJECT(rt, Opcode::OP_LISTA);
  ListAllCodes(rt, left);
  OBJECT(rt, Opcode::OP_LISTBA);
  OBJECT(rt, Opcode::OP_LISTA);
  ListAllCodes(rt, right);
  // Only "EQ." and "NE." get here, as Compare refuses the others for a multi; the negation tells
  // the two apart.
  EmitTest(rt, relation, Opcode::OP_LISTEQ);
  OBJECT(rt, Opcode::OP_LISTREST);
  return 0;
}

int CompareWithVariable(Condition& condition, const Subject& left, const Relation& relation) {
  COMRTI& rt = condition.rt;
  if (rtvarref(rt) != 0) return -1;
  // This is a copy, since compiling an index of the operand may read further operands into the
  // same place.
  const Variable right = rt.statement.operand;
  if (!HasStorage(right)) return Fail(rt, RunMessage::FaultyVariableSelfReference);

  // Texts are tried first, so two fields are compared as texts, while a field against an integer
  // falls to the numbers below.
  if (IsText(left.variable) && IsText(right)) return CompareTexts(condition, left, relation, right);
  if (IsNumber(left.variable) && IsNumber(right)) {
    return CompareNumbers(condition, left.variable, relation, right);
  }
  if (left.variable.type == VarType::Multi && right.type == VarType::Multi) {
    return CompareCodes(condition, left.variable, relation, right);
  }
  return Fail(rt, RunMessage::VariableWrongType);
}

int Compare(Condition& condition, const Subject& left) {
  COMRTI& rt = condition.rt;
  const Relation* relation = ReadRelation(rt);
  if (relation == nullptr) return Fail(rt, RunMessage::ExpectedRelationalOperator);
  // A repeated field has no single value to compare, so every relation refuses it. A multi has no
  // order, so it allows equality only.
  if (left.variable.repeat > 0 ||
      (left.variable.type == VarType::Multi && !relation->IsEquality())) {
    return Fail(rt, RunMessage::VariableWrongType);
  }

  if (AtNumber(rt)) return CompareWithNumber(rt, left.variable, *relation);
  if (Current(rt) == '\'') return CompareWithLiteral(condition, left, *relation);
  if (Current(rt) == '$') return CompareWithVariable(condition, left, *relation);
  if (Current(rt) != '#') return Fail(rt, RunMessage::UnexpectedCharacterInTest);
  // Whatever follows "#" is compared as a real, so the left side is saved as one even when it was
  // loaded as an integer.
  if (SaveValue(rt, left.variable) != 0 || rttcel(rt) != 0) return -1;
  return EmitTest(rt, *relation, relation->comparison.reals);
}

}  // namespace

Outcome CompileRelation(Condition& condition) {
  // The caller must have set a subject. It is taken out of the condition, so a later test cannot
  // go on using it after the comparison has overwritten the registers.
  const Subject left = *std::exchange(condition.subject, std::nullopt);
  return Compare(condition, left) == 0 ? Outcome::Truth : Outcome::Failed;
}

// Loads the text only if the second text register does not hold it already, so that
// $A.EQ.'X'+$A.EQ.'Y' loads $A once. The identity leaves out the index of an array element;
// ReadSubject clears comparedText for arrays, or two elements of one array would pass for the same
// text.
void LoadComparedText(Condition& condition, const Subject& subject) {
  const Variable& text = subject.variable;
  Words identity = Pack(Long{text.recordWord}, Long{text.location}, subject.substring.from,
                        subject.substring.to);
  if (identity == condition.comparedText) return;
  condition.comparedText = std::move(identity);
  LoadText(condition.rt, {text, subject.substring});
  OBJECT(condition.rt, Opcode::OP_TXTCOPY);
}

}  // namespace zq::compiler
