// MAKE sets single codes, or after an "N" clears them, and leaves the other codes alone.

#include <bit>

#include "compiler/code/emitter.h"
#include "compiler/definitions/definitions.h"
#include "compiler/expressions/expression.h"
#include "compiler/expressions/literals.h"
#include "compiler/expressions/loads.h"
#include "compiler/listing/diagnostics.h"
#include "compiler/reader/constants.h"
#include "compiler/reader/statement_reader.h"
#include "compiler/work_area.h"

namespace zq::compiler {
namespace {

// The characters that stand for the punches in data that is text.
constexpr std::string_view kPunchCharacters = "+-0123456789";

// In binary data, an AND with 0 removes all punches of the column; in text data the column is
// written as a blank.
int MakeBlankColumn(COMRTI& rt, const Variable& column) {
  if (rt.run.binaryData) {
    OBJECT(rt, Opcode::OP_COLAND, Long{column.location}, 0);
  } else {
    EmitOnLocation(rt, Opcode::OP_BLANKFIELD, column);
  }
  return 0;
}

// "B" | punches
int MakePunches(COMRTI& rt, const Variable& column, bool negated) {
  if (rtaccept(rt, 'B')) {
    // Not blank says nothing about which punches to set, so "N" before "B" is refused.
    return negated ? Fail(rt, RunMessage::FaultyUseOfShorters) : MakeBlankColumn(rt, column);
  }
  const auto mask = rtpunch(rt);
  if (!mask) return -1;
  // Setting ORs the mask in, and clearing ANDs with its complement, so the other punches of the
  // column stay.
  if (rt.run.binaryData) {
    OBJECT(rt, negated ? Opcode::OP_COLAND : Opcode::OP_COLOR, Long{column.location},
           negated ? ~*mask : *mask);
    return 0;
  }
  // A character cannot hold two punches, nor lose one.
  if (negated) return Fail(rt, RunMessage::PunchTestOnWrongType);
  // Exactly one punch is allowed. This also keeps the count of leading zeros below within the row
  // of characters.
  if (!std::has_single_bit(*mask)) return Fail(rt, RunMessage::ExpectedCode);
  // The highest bit is the first character: no leading zeros give "+", two give "0" and five give
  // "3".
  EmitLiteral(rt, kPunchCharacters.substr(static_cast<std::size_t>(std::countl_zero(*mask)), 1));
  EmitOnLocation(rt, Opcode::OP_FIELDTEXT, column);
  return 0;
}

// expression ")"
int MakeComputedCode(COMRTI& rt, const Variable& multi, bool negated) {
  // The opening bracket has already been read by MakeCode, which is why just the closing one is
  // asked for at the end.
  if (multi.type != VarType::Multi) return Fail(rt, RunMessage::VariableWrongType);
  if (rtexprList(rt, 1) != 0) return -1;
  OBJECT(rt, Opcode::OP_AEND);
  // The code is not known until the program runs, so the instruction gets the place and number of
  // all the bits instead of a finished mask.
  OBJECT(rt, Opcode::OP_BITSET, Long{multi.recordWord}, multi.bitOffset, multi.bitCount, negated);
  return CloseBracket(rt);
}

void MakeMultiCode(COMRTI& rt, const Variable& multi, int code, bool negated) {
  // Code 0 means blank. It concerns all the codes, so the whole variable is stored anew from a
  // list instead of changing one bit.
  if (code == 0) {
    OBJECT(rt, Opcode::OP_LISTA);
    OBJECT(rt, Opcode::OP_CONSTCODE, 0, multi.length);
    return EmitOnCodes(rt, Opcode::OP_MSTORE, multi);
  }
  const CodeBit bit = BitOfCode(multi, code);
  // One bit of one word changes: an OR sets it, an AND with the inverted mask clears it.
  OBJECT(rt, negated ? Opcode::OP_WORDAND : Opcode::OP_WORDOR, bit.word,
         negated ? ~bit.Mask() : bit.Mask());
}

void MakeSingleCode(COMRTI& rt, const Variable& single, int code, bool negated) {
  const Long word{single.recordWord};
  if (negated) {
    // Clearing depends on the present value: the variable is loaded and cleared if it holds this
    // code. If it holds 3, N2 leaves it alone.
    LoadInteger(rt, single);
    OBJECT(rt, Opcode::OP_CLEARIF, word, OtherBits(single), code);
  } else {
    // An S variable holds one code, so setting a code replaces the earlier one. Code 0 makes it
    // blank.
    OBJECT(rt, Opcode::OP_SETFIELD, word, CodeShift(single), OtherBits(single), code);
  }
}

// ["N"] (punches | "B" | number | "(" expression ")")
int MakeCode(COMRTI& rt, const Variable& target) {
  // "N" comes before every form of code, so it is read first and passed on.
  const bool negated = rtaccept(rt, 'N');
  if (!target.HasCodes()) return MakePunches(rt, target, negated);
  if (rtaccept(rt, '(')) return MakeComputedCode(rt, target, negated);

  // "B" is another way to write code 0.
  const auto code = rtaccept(rt, 'B') ? 0 : rtint16(rt);
  if (!code) return -1;
  if (*code < 0 || *code > target.length) return Fail(rt, RunMessage::ValueOutOfRange);
  // Clearing code 0 has no meaning, so MakeMultiCode and MakeSingleCode can ignore the negation
  // when the code is 0.
  if (*code == 0 && negated) return Fail(rt, RunMessage::FaultyUseOfShorters);
  (target.type == VarType::Multi ? MakeMultiCode : MakeSingleCode)(rt, target, *code, negated);
  return 0;
}

// reference "/"
std::optional<Variable> ReadTarget(COMRTI& rt) {
  auto target = ReadOperand(rt, {VarType::Single, VarType::Multi, VarType::Column, VarType::Field});
  if (!target) return std::nullopt;
  // In text data a field of one column is as good as a column; wider fields, and all fields in
  // binary data, are refused.
  const bool characterColumn = !rt.run.binaryData && target->locationWidth == 1;
  if (target->IsBinary() || (target->type == VarType::Field && !characterColumn)) {
    return Refuse(rt, RunMessage::VariableWrongType);
  }
  if (rtexpect(rt, '/', RunMessage::ExpectedSlash) != 0) return std::nullopt;
  return target;
}

}  // namespace

// target code { "." [target] code }
int CompileMake(COMRTI& rt) {
  std::optional<Variable> target;
  do {
    // A code without a new reference belongs to the target before it, so "/1.N2" sets code 1 and
    // clears code 2 of the same variable.
    if (!target || Current(rt) == '$') target = ReadTarget(rt);
    if (!target || MakeCode(rt, *target) != 0) return -1;
  } while (rtaccept(rt, '.'));
  return 0;
}

}  // namespace zq::compiler
