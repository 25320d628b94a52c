/*
 * Evaluates conditions strictly from left to right on two stacks in tx.condition, one of waiting
 * tokens and one of truths. Joiners, NOT and opening brackets are queued as tokens. Each test
 * computes a truth from registers, lists or the record and passes it through TestResult to Reduce,
 * which applies what was waiting for it. A closer then takes the one truth that is left, rests the
 * condition for the next one, and either adds a category or decides a jump.
 */
#include "engine/interpreter/conditions.h"

#include <algorithm>
#include <functional>

#include "engine/faults.h"
#include "engine/report/data_report.h"
#include "framework/text/strings.h"
#include "platform/code_page.h"

namespace zq::engine {
namespace {

using Token = Condition::Token;

// Both operands have been evaluated by now, so a test is never skipped because the other side
// already settles the outcome.
bool Combine(Token joiner, bool left, bool right) {
  switch (joiner) {
    case Token::Or:
      return left || right;
    case Token::And:
      return left && right;
    case Token::Eor:
      return left != right;
    default:
      // Only Eqv arrives here, because Reduce deals with brackets and NOT itself.
      return left == right;
  }
}

// Applies whatever waits for the operand that has just been completed.
Flow Reduce(COMTXI& tx) {
  auto& [tokens, truths] = tx.condition;
  // Every operand must find a bracket or a joiner waiting, the first one of a condition included.
  // Running out of tokens ends in the program error below.
  while (!tokens.empty() && !truths.empty()) {
    const Token token = tokens.back();
    tokens.pop_back();
    // A bracket waiting on top means that this operand has no left neighbour inside it, so its
    // truth simply stays on the stack.
    if (token == Token::Bracket) return Flow::Next;
    if (token == Token::Not) {
      truths.back() = !truths.back();
      // NOT completes nothing by itself: the inverted operand still has to meet the bracket or
      // joiner below.
      continue;
    }
    if (truths.size() < 2) break;
    const bool right = truths.back();
    truths.pop_back();
    truths.back() = Combine(token, truths.back(), right);
    return Flow::Next;
  }
  return ProgramError(tx.run, "LOGIC 28");
}

template <Token token>
Flow Queue(COMTXI& tx, const Instruction&) {
  tx.condition.tokens.push_back(token);
  return Flow::Next;
}

// The bracketed group now counts as one completed operand. In P OR (Q AND R), Q removes the
// bracket, R is joined to Q by AND, and the closing bracket applies the OR that was left waiting.
Flow CloseBracket(COMTXI& tx, const Instruction&) { return Reduce(tx); }

// Inverts the truth of the whole condition so far, whereas Token::Not is queued ahead of a single
// operand. It therefore needs exactly one truth on the stack.
Flow Invert(COMTXI& tx, const Instruction&) {
  auto& truths = tx.condition.truths;
  if (truths.size() != 1) return ProgramError(tx.run, "LOGIC NOT");
  truths[0] = !truths[0];
  return Flow::Next;
}

// Nothing when the condition is not complete.
std::optional<bool> TakeResult(Condition& condition) {
  if (condition.truths.size() != 1) return std::nullopt;
  const bool result = condition.truths[0];
  condition.Rest();
  return result;
}

Flow CloseCategory(COMTXI& tx, const Instruction&) {
  const std::optional<bool> result = TakeResult(tx.condition);
  if (!result) return ProgramError(tx.run, "LOGIC 21");
  if (*result) tx.lists.Active().Append(tx.lists.runningCode);
  // Moves on for a false condition too, so that each category keeps its number whatever the
  // earlier ones gave.
  ++tx.lists.runningCode;
  return Flow::Next;
}

Flow CloseIf(COMTXI& tx, const Instruction& in) {
  const std::optional<bool> result = TakeResult(tx.condition);
  if (!result) return ProgramError(tx.run, "LOGIC 56");
  if (*result) return Flow::Next;
  // Instructions lie next to each other in memory, so the one that the condition governs directly
  // follows this one.
  const Instruction& governed = (&in)[1];
  if (governed.opcode == Opcode::OP_DISPLAY && !tx.run.noLsum) CountFailedTest(tx.report, governed);
  // The distance counts from the word after this instruction's first: at position 100 a distance
  // of 12 leads to 113. The sum is made in 64 bits so that it cannot overflow.
  return JumpTo(tx.control, std::int64_t{in.position} + 1 + in.I32(1));
}

using Predicate = bool (*)(COMTXI& tx, const Instruction& in);

// Makes a handler of a plain predicate. The predicate runs in full, side effects included, before
// its truth is pushed.
template <Predicate holds>
Flow Test(COMTXI& tx, const Instruction& in) {
  return TestResult(tx, holds(tx, in));
}

// For a test that needs the record as punches.
template <Predicate holds>
Flow TestPunches(COMTXI& tx, const Instruction& in) {
  // Checked before the predicate runs, because that reads raw.codes, the form of the record used
  // in Binary mode. On failure no truth is pushed.
  if (tx.raw.mode != RawMode::Binary) return NotColumnBinary(tx.run);
  return TestResult(tx, holds(tx, in));
}

using Equal = std::equal_to<>;
using Greater = std::greater<>;
using Less = std::less<>;

template <bool truth>
bool Constant(COMTXI&, const Instruction&) {
  return truth;
}

template <typename Compare>
bool AWithShort(COMTXI& tx, const Instruction& in) {
  return Compare{}(tx.reg.regA, in.I16(1));
}

template <typename Compare>
bool AWithLong(COMTXI& tx, const Instruction& in) {
  return Compare{}(tx.reg.regA, in.I64(1));
}

// Register B is the left operand, so OP_BGTA holds when B is greater than A.
template <typename Compare>
bool BWithA(COMTXI& tx, const Instruction&) {
  return Compare{}(tx.reg.regB, tx.reg.regA);
}

// Compares exactly, with no tolerance for rounding.
template <typename Compare>
bool ValueWithConstant(COMTXI& tx, const Instruction& in) {
  return Compare{}(tx.reg.value, in.F64(1));
}

// The saved value is the left operand: OP_VGTS holds when it exceeds the current value.
template <typename Compare>
bool SavedWithValue(COMTXI& tx, const Instruction&) {
  return Compare{}(tx.reg.savedValue, tx.reg.value);
}

// The left operand is in text register B.
template <typename Compare>
bool TextBWithA(COMTXI& tx, const Instruction&) {
  const std::u16string_view left = RTrimW(tx.reg.textB);
  const std::u16string_view right = RTrimW(tx.reg.textA);
  // Both sides are right-trimmed in either case. Without the option the comparison is by character
  // value and sees case.
  if (!tx.run.opt.IsOn(Opt::ICC)) return Compare{}(left.compare(right), 0);
  const auto order = std::lexicographical_compare_three_way(
      left.begin(), left.end(), right.begin(), right.end(),
      [](char16_t first, char16_t second) { return WideToLower(first) <=> WideToLower(second); });
  // Turns the ordering into -1, 0 or 1, so that the same Compare against 0 serves both branches.
  // "ab" against "AC" gives -1, and only Less holds.
  return Compare{}((order > 0) - (order < 0), 0);
}

// Both bounds count and the lower must come first: from 5 to 3 nothing is within, unlike in the
// range categories of code lists.
template <typename Number>
bool Within(Number value, Number low, Number high) {
  return low <= value && value <= high;
}

bool AWithinBytes(COMTXI& tx, const Instruction& in) {
  // One word carries both bounds, the low one in its upper byte: 0x0105 means 1 to 5.
  return Within<std::int64_t>(tx.reg.regA, in.Word(1) >> 8, in.Word(1) & 0xFF);
}

bool AWithinShorts(COMTXI& tx, const Instruction& in) {
  return Within<std::int64_t>(tx.reg.regA, in.I16(1), in.I16(2));
}

// A 64-bit operand fills four words, so the second bound begins at word 5.
bool AWithinLongs(COMTXI& tx, const Instruction& in) {
  return Within(tx.reg.regA, in.I64(1), in.I64(5));
}

bool ValueWithin(COMTXI& tx, const Instruction& in) {
  return Within(tx.reg.value, in.F64(1), in.F64(5));
}

// One matching bit is enough; the mask need not be covered whole.
bool WordHasBits(COMTXI& tx, const Instruction& in) {
  return (*tx.records.At(in.U32(1)) & in.Word(3)) != 0;
}

bool HasCodeWithin(std::span<const Code> codes, std::int64_t low, std::int64_t high) {
  return std::ranges::any_of(codes,
                             [&](Code code) { return Within<std::int64_t>(code, low, high); });
}

// Without a record word the test is of the codes that the statement has given so far.
bool FieldHasCode(COMTXI& tx, const Instruction& in) {
  const std::uint32_t first = in.Word(3);
  const std::uint32_t count = in.Word(4);
  if (in.I32(1) <= 0) {
    // With first 3 and count 2 the codes tested are 3 and 4. Signed 64-bit arithmetic lets a count
    // of 0 give an empty range instead of wrapping round.
    return HasCodeWithin(tx.lists.a.Working(), first, std::int64_t{first} + count - 1);
  }
  const std::uint16_t* words = tx.records.At(in.U32(1));
  unsigned found = 0;
  // The mask keeps out bits of neighbouring fields that share a word.
  ForEachFieldWord(first, count,
                   [&](std::uint32_t word, std::uint16_t mask) { found |= words[word] & mask; });
  return found != 0;
}

bool FieldHasCodeA(COMTXI& tx, const Instruction& in) {
  const std::int64_t code = tx.reg.regA;
  // A code outside the field would address a bit of another one. It is reported and counts as
  // false, so the condition still gets its truth.
  if (!Within<std::int64_t>(code, 1, in.Word(4))) {
    ReportValueError(tx, RunMessage::ValueOutOfRange, BuiltIn::XERRMK);
    return false;
  }
  return GetBit(tx.records.At(in.U32(1)), static_cast<std::uint32_t>(in.Word(3) + code - 1));
}

bool ListIsEmpty(COMTXI& tx, const Instruction&) { return tx.lists.Active().length == 0; }

// List B must have been settled beforehand, here and in the range test below. An empty list gives
// false.
bool ListBHas(COMTXI& tx, const Instruction& in) {
  return HasCodeWithin(tx.lists.b.Settled(), in.I32(1), in.I32(1));
}

bool ListBHasWithin(COMTXI& tx, const Instruction& in) {
  return HasCodeWithin(tx.lists.b.Settled(), in.I32(1), in.I32(3));
}

bool ListsAreEqual(COMTXI& tx, const Instruction&) {
  // List A may still be as it was appended. Only settled lists can be compared place by place.
  tx.lists.a.Settle();
  return std::ranges::equal(tx.lists.a.Settled(), tx.lists.b.Settled());
}

// The fields start at U32(1) and U32(3) and share the length U32(5); a length of 0 counts as
// equal. The record is held in one of three forms, and the comparison reads the one that its mode
// names.
bool FieldsAreEqual(COMTXI& tx, const Instruction& in) {
  const auto equalIn = [&](const auto* columns) {
    return std::equal(columns + in.U32(1), columns + in.U32(1) + in.U32(5), columns + in.U32(3));
  };
  const RawRecord& raw = tx.raw;
  if (raw.mode == RawMode::Binary) return equalIn(raw.codes.data());
  return raw.mode == RawMode::Bytes ? equalIn(raw.bytes.data()) : equalIn(raw.wide.data());
}

// Uses the column that the last ColumnHasPunches left in the register, so an OP_COLTEST2 has to
// set it for this test.
bool SameColumnHasPunches(COMTXI& tx, const Instruction& in) {
  return (tx.raw.codes[tx.reg.column] & in.Word(1)) != 0;
}

bool ColumnHasPunches(COMTXI& tx, const Instruction& in) {
  tx.reg.column = in.U32(1);
  return (tx.raw.codes[tx.reg.column] & in.Word(3)) != 0;
}

bool ColumnsHaveAnyPunch(COMTXI& tx, const Instruction& in) {
  const PunchWord* columns = &tx.raw.codes[in.U32(1)];
  const int end = in.Word(3) + in.Word(4);
  // Rows count from 0 and run on into the next column. With twelve rows to a column, start 10 and
  // count 4 test rows 10 and 11 of the first column and rows 0 and 1 of the second.
  for (int row = in.Word(3); row < end; ++row) {
    if (columns[row / kPunchRows] & RowBit(row % kPunchRows)) return true;
  }
  return false;
}

}  // namespace

Flow TestResult(COMTXI& tx, bool truth) {
  // Pushed first, because Reduce takes the topmost truth as the operand just completed.
  tx.condition.truths.push_back(truth);
  return Reduce(tx);
}

Handler ConditionHandler(Opcode opcode) {
  using enum Opcode;
  // clang-format off
  switch (opcode) {
    case OP_LPAREN:    return Queue<Token::Bracket>;
    case OP_LNOT:      return Queue<Token::Not>;
    case OP_LOR:       return Queue<Token::Or>;
    case OP_LAND:      return Queue<Token::And>;
    case OP_LEOR:      return Queue<Token::Eor>;
    case OP_LEQV:      return Queue<Token::Eqv>;
    case OP_RPAREN:    return CloseBracket;
    case OP_INVERT:    return Invert;
    case OP_CONDCODE:  return CloseCategory;
    case OP_IFJUMP:    return CloseIf;
    case OP_TRUE:      return Test<Constant<true>>;
    case OP_FALSE:     return Test<Constant<false>>;
    case OP_AEQ16:     return Test<AWithShort<Equal>>;
    case OP_AGT16:     return Test<AWithShort<Greater>>;
    case OP_ALT16:     return Test<AWithShort<Less>>;
    case OP_AEQ64:     return Test<AWithLong<Equal>>;
    case OP_AGT64:     return Test<AWithLong<Greater>>;
    case OP_ALT64:     return Test<AWithLong<Less>>;
    case OP_BEQA:      return Test<BWithA<Equal>>;
    case OP_BGTA:      return Test<BWithA<Greater>>;
    case OP_BLTA:      return Test<BWithA<Less>>;
    case OP_VEQK:      return Test<ValueWithConstant<Equal>>;
    case OP_VGTK:      return Test<ValueWithConstant<Greater>>;
    case OP_VLTK:      return Test<ValueWithConstant<Less>>;
    case OP_VEQS:      return Test<SavedWithValue<Equal>>;
    case OP_VGTS:      return Test<SavedWithValue<Greater>>;
    case OP_VLTS:      return Test<SavedWithValue<Less>>;
    case OP_TXTEQ:     return Test<TextBWithA<Equal>>;
    case OP_TXTGT:     return Test<TextBWithA<Greater>>;
    case OP_TXTLT:     return Test<TextBWithA<Less>>;
    case OP_AIN8:      return Test<AWithinBytes>;
    case OP_AIN16:     return Test<AWithinShorts>;
    case OP_AIN64:     return Test<AWithinLongs>;
    case OP_VINK:      return Test<ValueWithin>;
    case OP_TESTMASK:  return Test<WordHasBits>;
    case OP_MTEST:     return Test<FieldHasCode>;
    case OP_BITTEST:   return Test<FieldHasCodeA>;
    case OP_LISTEMPTY: return Test<ListIsEmpty>;
    case OP_BHAS:      return Test<ListBHas>;
    case OP_BHASRANGE: return Test<ListBHasWithin>;
    case OP_LISTEQ:    return Test<ListsAreEqual>;
    case OP_FIELDEQ:   return Test<FieldsAreEqual>;
    case OP_COLTEST:   return TestPunches<SameColumnHasPunches>;
    case OP_COLTEST2:  return TestPunches<ColumnHasPunches>;
    case OP_PUNCHANY:  return TestPunches<ColumnsHaveAnyPunch>;
    default:           return nullptr;
  }
  // clang-format on
}

}  // namespace zq::engine
