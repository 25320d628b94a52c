/*
 * Turns an operand that has already been read into engine instructions, choosing the opcode and
 * its operands by the operand's type and by whether it is an array element or a CSV field.
 * LoadValue builds on LoadInteger and adds a conversion where no direct load is chosen. Texts,
 * code lists and counts share the small emitters that lay out a data location or a run of codes.
 * No source text is read here; the CSV load alone looks at the definition under way.
 */
#include "compiler/expressions/loads.h"

#include "compiler/code/emitter.h"
#include "compiler/work_area.h"

namespace zq::compiler {
namespace {

void EmitOnText(COMRTI& rt, Opcode onVariable, Opcode onLocation, const TextOperand& text) {
  const auto& [variable, substring] = text;
  // For a data location the substring is ignored: its start and columns say all.
  if (variable.type != VarType::Character) return EmitOnLocation(rt, onLocation, variable);
  OBJECT(rt, onVariable, Long{variable.recordWord}, substring.from, substring.to, variable.length);
}

}  // namespace

void EmitOnLocation(COMRTI& rt, Opcode opcode, const Variable& location) {
  OBJECT(rt, opcode, Long{location.location}, Long{ColumnsOf(location)});
}

void EmitOnCodes(COMRTI& rt, Opcode opcode, const Variable& multi) {
  OBJECT(rt, opcode, Long{multi.recordWord}, multi.bitOffset, multi.length);
}

CodeBit BitOfCode(const Variable& multi, int code) {
  if (multi.recordWord == 0) return {Long{0}, code};
  // Codes count from 1 and bits from 0. In 16-bit words, bitOffset 3 and code 14 give 16, which is
  // bit 0 of the next word.
  const int bit = multi.bitOffset + code - 1;
  return {Long{multi.recordWord + bit / kWordBits}, bit % kWordBits};
}

// Bits count from the high end, so the shift is what lies to the right of the code: offset 4 and 5
// bits in a 16-bit word leave 7.
int CodeShift(const Variable& single) { return kWordBits - single.bitOffset - single.bitCount; }

std::uint16_t OtherBits(const Variable& single) {
  // With offset 4 and 5 bits, 0x1F moves to 0x0F80 and the result is 0xF07F, which keeps the
  // neighbours sharing the word.
  return static_cast<std::uint16_t>(~(((1U << single.bitCount) - 1) << CodeShift(single)));
}

void LoadInteger(COMRTI& rt, const Variable& operand) {
  // Array and CSV operands are recognised before the type counts, because their value is not at a
  // record word.
  if (operand.IsArray()) {
    OBJECT(rt, Opcode::OP_ARRLS, ArrayAccess::Load);
  } else if (operand.IsCsvField()) {
    LoadCsvField(rt, VarType::Long);
  } else if (operand.IsBinary()) {
    OBJECT(rt, Opcode::OP_COLHIGH, Long{operand.location});
  } else if (operand.type == VarType::Single) {
    OBJECT(rt, Opcode::OP_SBITS, Long{operand.recordWord}, operand.bitOffset,
           kWordBits - operand.bitCount);
  } else if (operand.type == VarType::Field) {
    EmitOnLocation(rt, Opcode::OP_FIELDINT, operand);
  } else {
    OBJECT(rt, Opcode::OP_LOADI, Long{operand.recordWord}, operand.type);
  }
}

void LoadValue(COMRTI& rt, const Variable& operand) {
  const bool inRecord = !operand.IsArray() && !operand.IsCsvField();
  if (operand.type == VarType::Real) {
    if (operand.IsArray()) OBJECT(rt, Opcode::OP_ARRLS, ArrayAccess::Load);
    if (operand.IsCsvField()) LoadCsvField(rt, VarType::Real);
    if (inRecord) OBJECT(rt, Opcode::OP_LOADW, Long{operand.recordWord});
  } else if (operand.type == VarType::Field) {
    EmitOnLocation(rt, Opcode::OP_FIELDVAL, operand);
  } else if (operand.type != VarType::Single && inRecord) {
    OBJECT(rt, Opcode::OP_LOADIV, Long{operand.recordWord}, operand.type);
  } else {
    LoadInteger(rt, operand);
    OBJECT(rt, Opcode::OP_AFLOAT);
  }
}

void LoadText(COMRTI& rt, const TextOperand& text) {
  EmitOnText(rt, Opcode::OP_SUBSTR, Opcode::OP_TEXTFIELD, text);
}

void StoreText(COMRTI& rt, const TextOperand& text) {
  EmitOnText(rt, Opcode::OP_SUBSTRSET, Opcode::OP_FIELDTEXT, text);
}

void LoadCsvField(COMRTI& rt, VarType type) {
  // The number comes from the entry being defined and not from an operand, so this works just
  // during that definition.
  OBJECT(rt, Opcode::OP_TEXTNUM, rt.statement.definition.entry.number, type);
}

void ListCodes(COMRTI& rt, const Variable& operand, int first, int count) {
  if (operand.type == VarType::Single) {
    LoadInteger(rt, operand);
    OBJECT(rt, Opcode::OP_ARANGE16, first, first + count - 1);
  } else if (operand.type == VarType::Column) {
    // This instruction counts its first code from 0, while OP_ARANGE16 above takes both end codes:
    // first 3 and count 4 give 2 and 4 here, 3 and 6 there.
    OBJECT(rt, Opcode::OP_COLCODES, Long{operand.location}, first - 1, Long{count});
  } else if (operand.type == VarType::Field) {
    OBJECT(rt, Opcode::OP_FLAGCOLS, Long{operand.location + first - 1}, Long{count});
  } else if (operand.IsArray()) {
    OBJECT(rt, Opcode::OP_ARRCODES, ArrayCodes::List, first, count);
  } else {
    const CodeBit start = BitOfCode(operand, first);
    OBJECT(rt, Opcode::OP_MCODESL, start.word, start.bit, count);
  }
}

void ListAllCodes(COMRTI& rt, const Variable& operand) {
  // The single instruction below needs a record word, so an S operand without one goes the general
  // way.
  if (operand.type != VarType::Single || operand.recordWord == 0) {
    return ListCodes(rt, operand, 1, operand.length);
  }
  OBJECT(rt, Opcode::OP_SCODE2, Long{operand.recordWord}, operand.bitOffset,
         kWordBits - operand.bitCount, operand.length);
}

void AddCount(COMRTI& rt, const Variable& operand) {
  if (operand.type == VarType::Multi) return EmitOnCodes(rt, Opcode::OP_CTBITS, operand);
  EmitOnLocation(rt, Opcode::OP_CTFIELD, operand);
}

}  // namespace zq::compiler
