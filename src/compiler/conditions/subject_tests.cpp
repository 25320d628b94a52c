// The tests that follow a "/", each compiled as the subject's type demands.

#include <bit>
#include <cmath>
#include <utility>

#include "compiler/code/emitter.h"
#include "compiler/conditions/tests.h"
#include "compiler/expressions/literals.h"
#include "compiler/expressions/loads.h"
#include "compiler/listing/diagnostics.h"
#include "compiler/reader/constants.h"
#include "compiler/reader/statement_reader.h"
#include "compiler/work_area.h"
#include "framework/text/strings.h"
#include "framework/undefined.h"

namespace zq::compiler {
namespace {

constexpr std::int64_t kMaxShortBound = 32000;
constexpr std::int64_t kMaxByteBound = 127;
constexpr std::int64_t kMaxCsvCode = 99998;

// What the numbers of a test are compared with.
enum class Measure { Value, Count };

// n, n..m (any of them) or the shorter n-m (a code for each of them).
struct Numbers {
  // With One, last equals first, so the checks of both ends work for all three forms.
  enum class Form { One, Range, Shorter };
  Form form;
  std::int64_t first;
  std::int64_t last;
};

bool IsRepeated(const Variable& operand) { return operand.repeat > 0; }

bool IsPlainField(const Variable& operand) {
  return operand.type == VarType::Field && !IsRepeated(operand);
}

// Goes by type alone; LoadCount refuses arrays and operands without storage separately.
bool IsCountable(const Variable& operand) {
  return HasType(operand, {VarType::Multi, VarType::Column, VarType::Field});
}

std::optional<Numbers> ReadNumbers(COMRTI& rt) {
  const auto first = rtint64(rt);
  if (!first) return std::nullopt;
  const bool range = rtkeywd(rt, "..");
  // The order of the two numbers is not checked here, as the forms differ: 5..3 is refused later,
  // whereas 5-3 can be a valid backward list.
  if (!range && !rtaccept(rt, '-')) return Numbers{Numbers::Form::One, *first, *first};
  const auto last = rtint64(rt);
  if (!last) return std::nullopt;
  return Numbers{range ? Numbers::Form::Range : Numbers::Form::Shorter, *first, *last};
}

bool FieldCanHold(const COMRTI& rt, const Variable& field, std::int64_t value) {
  if (IsRepeated(field) && value < 0) return false;
  if (field.IsCsvField()) return value <= kMaxCsvCode;
  // A field of 2 columns holds values below 10 to the power 2, so 99 passes and 100 does not,
  // unless it is the number set by option IFB or IFF. The comparison is made in doubles because
  // the power outgrows 64-bit integers from 19 columns on.
  return static_cast<double>(value) < std::pow(10.0, field.locationWidth) ||
         value == rt.run.opt.Number(Opt::IFB) || value == rt.run.opt.Number(Opt::IFF);
}

bool IsPossible(const COMRTI& rt, const Subject& subject, Measure measure, std::int64_t value) {
  const VarType type = subject.variable.type;
  // A count and a single code may be 0, but the codes of a multi start at 1. For a multi of 5
  // codes, C0 and C5 are possible, and so are 1 and 5 as codes, but not 0 or 6. Integers and longs
  // have no limit here.
  if (measure == Measure::Count || type == VarType::Single) {
    return value >= 0 && value <= subject.codes;
  }
  if (type == VarType::Multi) return value >= 1 && value <= subject.codes;
  return type != VarType::Field || FieldCanHold(rt, subject.variable, value);
}

int LoadCount(Condition& condition) {
  COMRTI& rt = condition.rt;
  Subject& subject = *condition.subject;
  if (!IsCountable(subject.variable)) return Fail(rt, RunMessage::VariableWrongType);
  if (!subject.stored || subject.variable.IsArray()) {
    return Fail(rt, RunMessage::FaultyVariableSelfReference);
  }
  // Successive count tests share one load: in M+C3 the count is computed for the M only.
  // RestoreValue clears the flag when it brings the value back.
  if (std::exchange(subject.countLoaded, true)) return 0;
  if (IsRepeated(subject.variable)) {
    // LoadSubject has already gathered the codes of a repeated field, so they are counted from
    // there and not from the data.
    OBJECT(rt, Opcode::OP_BCOUNT);
  } else {
    // AddCount adds to register A, so the register has to start from zero.
    OBJECT(rt, Opcode::OP_AZERO);
    AddCount(rt, subject.variable);
  }
  return 0;
}

// A count may have taken the place of a field's value in register A.
int RestoreValue(Condition& condition) {
  Subject& subject = *condition.subject;
  // Only a plain field is tested in register A both by value and by count. Multis and columns are
  // tested where they are stored, and the codes of a repeated field are not kept in register A.
  if (!IsPlainField(subject.variable)) return 0;
  if (!LoadsInteger(subject.variable)) return Fail(condition.rt, RunMessage::TooManyDataLocations);
  // In C2+5 the count replaces the field's value, so the value is loaded again before the 5 is
  // tested. Clearing the flag makes a later count test load its count afresh.
  if (std::exchange(subject.countLoaded, false)) LoadInteger(condition.rt, subject.variable);
  return 0;
}

// Takes the shortest form that holds both bounds: 1..12 fits the byte form, 5..500 the 16-bit one,
// and -3..5 or 1..40000 needs 64 bits. CompileCodes has already made sure that low is not above
// high.
void EmitIntegerTest(COMRTI& rt, const Numbers& numbers) {
  const auto [form, low, high] = numbers;
  if (form == Numbers::Form::One) {
    OBJECTINT(rt, low);
  } else if (low < 0 || high > kMaxShortBound) {
    OBJECT(rt, Opcode::OP_AIN64, Quad{low}, Quad{high});
  } else if (high > kMaxByteBound) {
    OBJECT(rt, Opcode::OP_AIN16, low, high);
  } else {
    // Both bounds share one operand, the low one in the upper byte: 1..12 becomes 256 + 12 = 268.
    // With neither bound above 127 the result is at most 32639.
    OBJECT(rt, Opcode::OP_AIN8, low << 8 | high);
  }
}

void EmitMultiTest(COMRTI& rt, const Variable& multi, const Numbers& numbers) {
  const bool one = numbers.form == Numbers::Form::One;
  // Both ends are included, so 3..7 covers 5 codes. IsPossible has already held the numbers to the
  // codes that the multi has.
  const std::int64_t count = numbers.last - numbers.first + 1;
  const CodeBit start = BitOfCode(multi, static_cast<int>(numbers.first));
  if (multi.IsArray()) {
    // The place of an array element is known only when the engine runs, so the instruction gets
    // code numbers and not a word and bit.
    OBJECT(rt, Opcode::OP_ARRCODES, one ? ArrayCodes::TestOne : ArrayCodes::TestRange,
           numbers.first, count);
  } else if (one && multi.recordWord != 0) {
    // One code of a multi in the record needs a single mask on its word; a range, or a multi
    // elsewhere, goes through the general instruction with a count of bits.
    OBJECT(rt, Opcode::OP_TESTMASK, start.word, start.Mask());
  } else {
    OBJECT(rt, Opcode::OP_MTEST, start.word, start.bit, count);
  }
}

void EmitRepeatedFieldTest(COMRTI& rt, const Numbers& numbers) {
  if (numbers.form == Numbers::Form::One) {
    // The test asks whether the number is among the codes of the field, as a repeated field can
    // hold several at once.
    OBJECT(rt, Opcode::OP_BHAS, Long{numbers.first});
  } else {
    OBJECT(rt, Opcode::OP_BHASRANGE, Long{numbers.first}, Long{numbers.last});
  }
}

Outcome CompileShorter(Condition& condition, Measure measure, const Numbers& numbers) {
  COMRTI& rt = condition.rt;
  const Variable& operand = condition.subject->variable;
  const auto [form, first, last] = numbers;
  // A list of codes is not a truth value, so joiners and "N" cannot be applied to it and it has to
  // be the whole item.
  if (RequireWholeItem(condition) != 0) return Outcome::Failed;
  // The instructions below take 32-bit numbers, and the casts to int depend on this check too.
  if (!std::in_range<std::int32_t>(first) || !std::in_range<std::int32_t>(last)) {
    return FailTest(rt, RunMessage::NumberTooBig);
  }

  // The size is the same in both directions: 1-5 and 5-1 each give 5 codes. After the check above,
  // the subtraction cannot overflow in 64 bits.
  const std::int64_t count = std::abs(last - first) + 1;
  if (measure == Measure::Value && operand.type == VarType::Multi) {
    // The codes of a multi are listed from a start and a count, which leaves no way to express a
    // descending list. The other branches pass both ends and so allow one.
    if (last < first) return FailTest(rt, RunMessage::BackwardShorterTest);
    ListCodes(rt, operand, static_cast<int>(first), static_cast<int>(count));
  } else if (operand.type == VarType::Single && std::max(first, last) <= kMaxDefinedCodes) {
    // A single code is never negative here, so only the upper end decides whether the 16-bit form
    // will do.
    OBJECT(rt, Opcode::OP_ARANGE16, first, last);
  } else {
    const Opcode opcode = IsRepeated(operand) ? Opcode::OP_BRANGE : Opcode::OP_ARANGE32;
    OBJECT(rt, opcode, Long{first}, Long{last});
  }
  return CodesListed(rt, count);
}

Outcome CompileCodes(Condition& condition, Measure measure) {
  COMRTI& rt = condition.rt;
  const Subject& subject = *condition.subject;
  // An earlier count test may have left a count in register A, so the value is brought back before
  // any code for this test goes out.
  if (measure == Measure::Value && RestoreValue(condition) != 0) return Outcome::Failed;
  const auto numbers = ReadNumbers(rt);
  if (!numbers) return Outcome::Failed;
  if (!IsPossible(rt, subject, measure, numbers->first) ||
      !IsPossible(rt, subject, measure, numbers->last)) {
    return FailTest(rt, RunMessage::ValueOutOfRange);
  }
  // Shorters leave before the check for backward ranges, as CompileShorter decides for itself
  // which operands may run backward.
  if (numbers->form == Numbers::Form::Shorter) return CompileShorter(condition, measure, *numbers);
  if (numbers->last < numbers->first) return FailTest(rt, RunMessage::BackwardRangeTest);

  // A count of a multi's codes is an ordinary integer in register A, so only a test by value looks
  // at the bits.
  if (measure == Measure::Value && subject.variable.type == VarType::Multi) {
    EmitMultiTest(rt, subject.variable, *numbers);
  } else if (IsRepeated(subject.variable)) {
    EmitRepeatedFieldTest(rt, *numbers);
  } else {
    EmitIntegerTest(rt, *numbers);
  }
  return Outcome::Truth;
}

Outcome CompileReals(COMRTI& rt) {
  const auto low = rtreal(rt);
  if (!low) return Outcome::Failed;
  // A shorter gives a code to each number between its ends, which reals do not have, so the "-"
  // gets a message of its own.
  if (Current(rt) == '-') return FailTest(rt, RunMessage::FaultyUseOfShorters);
  if (!rtkeywd(rt, "..")) {
    OBJECT(rt, Opcode::OP_VEQK, *low);
    return Outcome::Truth;
  }
  const auto high = rtreal(rt);
  if (!high) return Outcome::Failed;
  if (*high < *low) return FailTest(rt, RunMessage::BackwardRangeTest);
  OBJECT(rt, Opcode::OP_VINK, *low, *high);
  return Outcome::Truth;
}

// ("<" | ">") number
Outcome CompileLimit(Condition& condition, Measure measure) {
  COMRTI& rt = condition.rt;
  const Variable& operand = condition.subject->variable;
  const bool below = Current(rt) == '<';
  rtgetc(rt);
  // Reals have to be dealt with first, since the LoadsInteger check below would refuse them.
  if (operand.type == VarType::Real) {
    const auto limit = rtreal(rt);
    if (!limit) return Outcome::Failed;
    OBJECT(rt, below ? Opcode::OP_VLTK : Opcode::OP_VGTK, *limit);
    return Outcome::Truth;
  }
  if (measure == Measure::Value) {
    if (RestoreValue(condition) != 0) return Outcome::Failed;
    // RestoreValue does nothing for operands other than plain fields, so this is what refuses
    // multis, columns, texts and repeated fields.
    if (!LoadsInteger(operand)) return FailTest(rt, RunMessage::VariableWrongType);
  }
  const auto limit = rtint64(rt);
  if (!limit) return Outcome::Failed;
  (below ? OBJECTINT4 : OBJECTINT2)(rt, *limit);
  return Outcome::Truth;
}

void EmitPunchTest(Condition& condition, PunchWord mask) {
  const std::int32_t column = condition.subject->variable.location;
  // When the engine is already at this column, the shorter instruction without a column will do.
  // Two tests in a row on column 12 send the 12 once. Code that moves the engine to another column
  // must update punchColumn or set it to 0, or the next test would look at the wrong column.
  if (std::exchange(condition.punchColumn, column) == column) {
    OBJECT(condition.rt, Opcode::OP_COLTEST, mask);
  } else {
    OBJECT(condition.rt, Opcode::OP_COLTEST2, Long{column}, mask);
  }
}

// A code for each punch from one place in the stage's punch order to another.
Outcome ListPunches(Condition& condition, int first, int last) {
  COMRTI& rt = condition.rt;
  const PunchSequence& order = rt.stage.layout.order;
  const int count = std::abs(last - first) + 1;
  if (order == kNaturalPunchOrder) {
    // In the natural order one instruction lists all the punches, and a negative count marks a
    // descending list: places 5 to 3 give -3.
    OBJECT(rt, Opcode::OP_COLCODES, Long{condition.subject->variable.location}, first,
           Long{last < first ? -count : count});
    return CodesListed(rt, count);
  }
  // Any other order needs a separate test for each punch, emitted by a loop that only goes upward.
  if (last < first) return FailTest(rt, RunMessage::BackwardShorterTest);
  for (int place = first; place <= last; ++place) {
    const int punch = order[static_cast<std::size_t>(place)];
    EmitPunchTest(condition, RowBit(static_cast<std::size_t>(punch)));
    // Turns the truth value of the test just emitted into a code, so it has to follow each test
    // directly.
    OBJECT(rt, Opcode::OP_CONDCODE);
  }
  return CodesListed(rt, count);
}

// punches | punch "-" punch
Outcome CompilePunches(Condition& condition) {
  COMRTI& rt = condition.rt;
  const auto mask = rtpunch(rt);
  if (!mask) return Outcome::Failed;
  if (!rtaccept(rt, '-')) {
    EmitPunchTest(condition, *mask);
    return Outcome::Truth;
  }
  if (RequireWholeItem(condition) != 0) return Outcome::Failed;
  const auto last = rtpunch(rt);
  if (!last) return Outcome::Failed;
  // A mask may name several punches, but each end of a shorter must be exactly one.
  if (!std::has_single_bit(*mask) || !std::has_single_bit(*last)) {
    return FailTest(rt, RunMessage::ShorterTestWithMask);
  }
  // Row 0 is the highest bit, so the number of leading zeros in a one-bit mask is its row.
  // OrderOfPunch then gives the place of that punch in the stage's order, which is what
  // ListPunches counts in.
  return ListPunches(condition, OrderOfPunch(rt, std::countl_zero(*mask)),
                     OrderOfPunch(rt, std::countl_zero(*last)));
}

// Zero for a number or a single code, and otherwise empty.
Outcome CompileBlank(Condition& condition) {
  COMRTI& rt = condition.rt;
  const Subject& subject = *condition.subject;
  if (!subject.stored) return FailTest(rt, RunMessage::FaultyVariableSelfReference);
  if (subject.variable.type == VarType::Real) {
    OBJECT(rt, Opcode::OP_VEQK, 0.0);
  } else if (subject.variable.type == VarType::Character) {
    LoadComparedText(condition, subject);
    EmitLiteral(rt, "");
    OBJECT(rt, Opcode::OP_TXTEQ);
  } else {
    // A field is countable, so blank means that its count is 0 and not that its value is 0. The
    // count displaces the value of a plain field in register A, and the next test by value
    // restores it.
    if (IsCountable(subject.variable) && LoadCount(condition) != 0) return Outcome::Failed;
    OBJECTINT(rt, 0);
  }
  return Outcome::Truth;
}

// "M" for more than one code, "S" for exactly one, and "C" with a test of their number.
Outcome CompileCountTest(Condition& condition) {
  COMRTI& rt = condition.rt;
  const char letter = Current(rt);
  rtgetc(rt);
  // "M" and "S" remain allowed for a repeated field. CompileCodes relies on the refusal of "C": it
  // takes a repeated field to be tested by its codes.
  if (letter == 'C' && IsRepeated(condition.subject->variable)) {
    return FailTest(rt, RunMessage::VariableWrongType);
  }
  if (LoadCount(condition) != 0) return Outcome::Failed;
  // Both letters compare the count with 1: "M" asks for more than 1 and "S" for exactly 1.
  if (letter != 'C') {
    (letter == 'M' ? OBJECTINT2 : OBJECTINT)(rt, 1);
    return Outcome::Truth;
  }
  const bool limit = Current(rt) == '<' || Current(rt) == '>';
  return (limit ? CompileLimit : CompileCodes)(condition, Measure::Count);
}

Outcome CompileNumberTest(Condition& condition) {
  COMRTI& rt = condition.rt;
  const Variable& operand = condition.subject->variable;
  // A repeated field is left out although its type is Field, as its codes cannot be negative.
  const bool canBeNegative =
      IsPlainField(operand) || HasType(operand, {VarType::Real, VarType::Integer, VarType::Long});
  if ((Current(rt) == '-' || Current(rt) == 'U') && !canBeNegative) {
    return FailTest(rt, RunMessage::NegativeTestOnWrongType);
  }
  if (operand.type == VarType::Character) return FailTest(rt, RunMessage::VariableWrongType);
  // On a column, digits name punches and not a value, so they are read as a mask.
  if (operand.type == VarType::Column) return CompilePunches(condition);
  if (operand.type == VarType::Real) return CompileReals(rt);
  return CompileCodes(condition, Measure::Value);
}

}  // namespace

std::optional<Subject> ReadSubject(Condition& condition, Variable operand) {
  COMRTI& rt = condition.rt;
  // The substring starts as the whole operand and is narrowed only for a text that is not an
  // array. For a field, the highest count is its width in columns.
  Subject subject{.variable = operand,
                  .substring = {1, ColumnsOf(operand)},
                  .codes = operand.type == VarType::Field ? operand.locationWidth : operand.length,
                  .stored = HasStorage(operand)};
  if (operand.IsArray()) {
    condition.comparedText.clear();  // An index may use the text registers.
    if (CompileElement(rt, operand, ElementUse::Test) != 0) return std::nullopt;
  } else if (operand.type == VarType::Character) {
    const auto substring = rtsubsc(rt, operand);
    if (!substring) return std::nullopt;
    subject.substring = *substring;
  } else if (!subject.stored && operand.type != VarType::Multi) {
    // A multi without storage is let through, since its codes can still be tested. The tests that
    // need stored data look at subject.stored and refuse it themselves.
    return Refuse(rt, RunMessage::FaultyVariableSelfReference);
  }
  return subject;
}

// Tells whether LoadSubject leaves an integer in register A. SaveValue, RestoreValue and
// CompileLimit choose their code by it, so a change here must go together with one in LoadSubject.
bool LoadsInteger(const Variable& operand) {
  return HasType(operand, {VarType::Single, VarType::Integer, VarType::Long}) ||
         (IsPlainField(operand) && operand.locationWidth <= kMaxIntegerFieldWidth);
}

// Emits nothing for multis, texts and columns, which their tests read for themselves. The order of
// the branches matters: repeated fields are of type Field too and must be caught before the
// branches for wide fields and reals.
void LoadSubject(COMRTI& rt, const Variable& operand) {
  if (LoadsInteger(operand)) {
    LoadInteger(rt, operand);
  } else if (IsRepeated(operand) && operand.IsCsvField()) {
    LoadCsvField(rt, VarType::Multi);
  } else if (IsRepeated(operand)) {
    OBJECT(rt, Opcode::OP_FIELDCODES, Long{operand.location}, Long{operand.locationWidth},
           operand.repeat);
  } else if (operand.type == VarType::Field && operand.locationWidth > kMaxNumberFieldWidth) {
    // A field too wide for a number gets the undefined value, so that the register does not keep
    // what an earlier operand left there.
    OBJECT(rt, Opcode::OP_KF64, kUndefinedReal);
  } else if (HasType(operand, {VarType::Real, VarType::Field})) {
    LoadValue(rt, operand);
  }
}

Outcome CompileSubjectTest(Condition& condition) {
  COMRTI& rt = condition.rt;
  switch (Current(rt)) {
    case 'B':
      // Only the "B" is consumed here. The other functions look at the current character
      // themselves, to tell "M" from "S" or "<" from ">".
      rtgetc(rt);
      return CompileBlank(condition);
    case 'M':
    case 'S':
    case 'C':
      return CompileCountTest(condition);
    case '<':
    case '>':
      return CompileLimit(condition, Measure::Value);
    case 'V':
    case 'X':
      if (condition.subject->variable.type == VarType::Column) return CompilePunches(condition);
      return FailTest(rt, RunMessage::PunchTestOnWrongType);
    default:
      if (AtNumber(rt)) return CompileNumberTest(condition);
      return FailTest(rt, RunMessage::UnexpectedCharacterInTest);
  }
}

Outcome CompileCodeList(Condition& condition) {
  COMRTI& rt = condition.rt;
  const Variable& operand = condition.subject->variable;
  // For a multi definition, the columns of a plain field serve as flags, one code for each: a
  // field of 4 columns gives codes 1 to 4.
  const bool flags = IsPlainField(operand) && rt.statement.definition.entry.type == VarType::Multi;
  if (!flags && !HasType(operand, {VarType::Single, VarType::Multi, VarType::Column})) {
    return FailTest(rt, RunMessage::VariableWrongType);
  }
  if (operand.HasCodes()) {
    // Works as if the whole list had been written out: an operand with 5 codes is compiled as 1-5.
    // CompileShorter makes its own check for a whole item, so the one below is only for the
    // remaining cases.
    return CompileShorter(condition, Measure::Value, {Numbers::Form::Shorter, 1, operand.length});
  }
  if (RequireWholeItem(condition) != 0) return Outcome::Failed;
  // A column gives a code for each of its rows, in the punch order of the stage.
  if (!flags) return ListPunches(condition, 0, kPunchRows - 1);
  ListCodes(rt, operand, 1, operand.locationWidth);
  return CodesListed(rt, operand.locationWidth);
}

Outcome CompileCodeNumberTest(Condition& condition) {
  COMRTI& rt = condition.rt;
  // The subject is used up by this test, so a following one has to name its operand again.
  const Subject subject = *std::exchange(condition.subject, std::nullopt);
  if (!subject.stored) return FailTest(rt, RunMessage::FaultyVariableSelfReference);
  const auto number = ReadOperand(rt, {VarType::Integer, VarType::Long});
  if (!number) return Outcome::Failed;
  // The code number is known only when the engine runs, so IsPossible cannot check it here. It
  // goes into register A, where the instruction below finds it.
  LoadInteger(rt, *number);
  if (subject.variable.IsArray()) {
    OBJECT(rt, Opcode::OP_ARRCODES, ArrayCodes::TestNumbered, subject.variable.length, 1);
  } else {
    EmitOnCodes(rt, Opcode::OP_BITTEST, subject.variable);
  }
  return Outcome::Truth;
}

}  // namespace zq::compiler
