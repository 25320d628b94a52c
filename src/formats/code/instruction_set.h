// The instruction set, shared by the emitter, the listing and the loaders. An instruction is an
// opcode word followed by its operand words; opcodes.def lists them all.
#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <span>

namespace zq {

enum class Opcode : std::uint16_t {
#define ZQ_OPCODE(name, number, length) name = number,
#include "formats/code/opcodes.def"
#undef ZQ_OPCODE
};

inline constexpr std::size_t kOpcodeLimit = static_cast<std::size_t>(Opcode::PT) + 1;

// An instruction has `base` words, and `perCount` more for each unit of its count operand.
struct LengthRule {
  std::uint8_t base = 0;  // 0: no such opcode.
  std::uint8_t countOperand = 0;
  std::uint8_t perCount = 0;
};

inline constexpr std::array<LengthRule, kOpcodeLimit> kLengthRules = [] {
  constexpr auto Fixed = [](std::uint8_t words) { return LengthRule{words, 0, 0}; };
  constexpr auto Counted = [](std::uint8_t base, std::uint8_t operand, std::uint8_t perCount) {
    return LengthRule{base, operand, perCount};
  };
  std::array<LengthRule, kOpcodeLimit> rules{};
#define ZQ_OPCODE(name, number, length) rules[number] = length;
#include "formats/code/opcodes.def"
#undef ZQ_OPCODE
  return rules;
}();

// The words of the instruction that `code` begins with; 0 when its opcode does not exist or it
// runs past the end. A count is signed, and one that is too small adds nothing.
constexpr std::size_t InstructionLength(std::span<const std::uint16_t> code) {
  if (code.empty() || code[0] >= kOpcodeLimit) return 0;
  const LengthRule rule = kLengthRules[code[0]];
  if (rule.base == 0 || rule.countOperand >= code.size()) return 0;
  const int count = static_cast<std::int16_t>(code[rule.countOperand]);
  const int counted = rule.base + rule.perCount * (count > 0 ? count : 0);
  const auto length =
      static_cast<std::size_t>(counted > rule.countOperand ? counted : rule.countOperand + 1);
  return length <= code.size() ? length : 0;
}

// Operands of more than one word, lowest word first.
constexpr std::uint32_t OperandU32(const std::uint16_t* words) {
  return words[0] | static_cast<std::uint32_t>(words[1]) << 16;
}
constexpr std::int32_t OperandI32(const std::uint16_t* words) {
  return static_cast<std::int32_t>(OperandU32(words));
}
constexpr std::int64_t OperandI64(const std::uint16_t* words) {
  return static_cast<std::int64_t>(OperandU32(words) |
                                   static_cast<std::uint64_t>(OperandU32(words + 2)) << 32);
}
constexpr double OperandF64(const std::uint16_t* words) {
  return std::bit_cast<double>(OperandI64(words));
}

// The words of a 2-, 4- or 8-byte value as an operand holds them.
template <typename T>
constexpr std::array<std::uint16_t, sizeof(T) / 2> OperandWords(T value) {
  static_assert(std::endian::native == std::endian::little);
  return std::bit_cast<std::array<std::uint16_t, sizeof(T) / 2>>(value);
}

}  // namespace zq
