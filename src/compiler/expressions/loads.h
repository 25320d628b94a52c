// The instructions that take a variable or data location to the engine's registers and lists,
// chosen by its type. The caller has checked that the type suits, and has addressed the element of
// an array.
#pragma once

#include <algorithm>
#include <cstdint>
#include <initializer_list>

#include "compiler/code/emitter.h"
#include "compiler/expressions/operands.h"

namespace zq::compiler {

// The widest fields that are read as an integer, and as a number at all.
inline constexpr std::int32_t kMaxIntegerFieldWidth = 15;
inline constexpr std::int32_t kMaxNumberFieldWidth = 99;

inline bool HasType(const Variable& variable, std::initializer_list<VarType> types) {
  return std::ranges::find(types, variable.type) != types.end();
}

inline bool IsColumnOrField(const Variable& variable) {
  return HasType(variable, {VarType::Column, VarType::Field});
}

// False for "$$", and for a variable whose first definition is still under way.
inline bool HasStorage(const Variable& variable) {
  return variable.recordWord != 0 || variable.IsArray() ||
         variable.operandKind != OperandKind::Variable;
}

// The columns of the raw record that a data location covers.
inline std::int32_t ColumnsOf(const Variable& location) {
  return location.type == VarType::Field ? location.locationWidth : 1;
}

// Emits an instruction whose operands are the start and the columns of the data location.
void EmitOnLocation(COMRTI& rt, Opcode opcode, const Variable& location);

// Emits an instruction whose operands are the word, first bit and codes of the M variable.
void EmitOnCodes(COMRTI& rt, Opcode opcode, const Variable& multi);

// Where a code of an M variable is kept. For "$$" the word is 0 and the bit is the code itself.
struct CodeBit {
  Long word;
  int bit;

  std::uint16_t Mask() const { return static_cast<std::uint16_t>(0x8000U >> bit); }
};
CodeBit BitOfCode(const Variable& multi, int code);

// How far a code is shifted within the word of an S variable, and the word's other bits.
int CodeShift(const Variable& single);
std::uint16_t OtherBits(const Variable& single);

// Register A becomes the S, I, J or F operand.
void LoadInteger(COMRTI& rt, const Variable& operand);

// The value register becomes the S, W, I, J or F operand.
void LoadValue(COMRTI& rt, const Variable& operand);

// The text register becomes the operand, and the other way round.
void LoadText(COMRTI& rt, const TextOperand& text);
void StoreText(COMRTI& rt, const TextOperand& text);

// The CSV field of the variable being defined is converted to that type.
void LoadCsvField(COMRTI& rt, VarType type);

// Of `count` codes of the S, M, L or F operand, from `first` on, those that are set join the list.
// A field has a code for each column, which a "1" sets.
void ListCodes(COMRTI& rt, const Variable& operand, int first, int count);
void ListAllCodes(COMRTI& rt, const Variable& operand);

// Register A grows by the number of codes, punches or characters in the M, L or F operand.
void AddCount(COMRTI& rt, const Variable& operand);

}  // namespace zq::compiler
