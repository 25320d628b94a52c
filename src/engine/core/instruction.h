// One loaded instruction, and the form of the functions that execute it.
//
// The loader has checked that the instruction is whole, that it is allowed in the stage, and the
// operands listed in program/operand_checks.cpp. A handler checks any other index itself.
#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "formats/code/instruction_set.h"
#include "formats/data_file/record_fields.h"

namespace zq::engine {

struct COMTXI;
struct Instruction;

// How execution goes on after an instruction.
enum class Flow {
  Next,       // With the following instruction.
  Jump,       // At the position given to JumpTo.
  Resume,     // At `Control::resume`, within the same record and without a jump's rules.
  NextBatch,  // TABLES: with the next batch of records.
  EndRecord,  // DATA: with a new, empty record.
  EndStage,   // Not at all: the stage has ended, well or not.
  Fault,      // Not at all: the code is faulty, which the run loop reports.
};

using Handler = Flow (*)(COMTXI& tx, const Instruction& in);

// The instructions of a program stand side by side, in the order of the code, and handlers rely
// on it: `(&in)[1]` is the instruction that follows `in`. Only the last, the OP_END, has none.
struct Instruction {
  Handler handler = nullptr;
  const std::uint16_t* words = nullptr;  // The opcode, then the operands from word 1.
  std::uint32_t position = 0;            // Of the opcode within the stage's code, from 1.
  std::uint32_t length = 0;              // In words, with the opcode.
  std::uint32_t shortcut = 0;            // For the handler of a shortcut: its place in `Shortcuts`.
  Opcode opcode{};

  // The operand that begins at word n.
  std::uint16_t Word(std::size_t n) const { return words[n]; }
  std::int16_t I16(std::size_t n) const { return static_cast<std::int16_t>(words[n]); }
  std::uint32_t U32(std::size_t n) const { return OperandU32(words + n); }
  std::int32_t I32(std::size_t n) const { return OperandI32(words + n); }
  std::int64_t I64(std::size_t n) const { return OperandI64(words + n); }
  double F64(std::size_t n) const { return OperandF64(words + n); }
  std::span<const std::uint16_t> WordsFrom(std::size_t n) const { return {words + n, length - n}; }

  // Of an instruction that begins var32, bit offset, 16 - bit count.
  unsigned SingleCodeIn(std::uint16_t word) const {
    return GetSingleCode(word, Word(3), kWordBits - Word(4));
  }

  // In an instruction that is a length and a list: the word at which the item of that number (from
  // 1) begins, when the list has it.
  std::optional<std::size_t> ListItem(std::int64_t number, std::size_t itemBytes) const {
    constexpr std::size_t kFirstItem = 2;
    const std::size_t itemWords = itemBytes / sizeof *words;
    const auto items = static_cast<std::int64_t>((length - kFirstItem) / itemWords);
    if (number < 1 || number > items) return std::nullopt;
    return kFirstItem + static_cast<std::size_t>(number - 1) * itemWords;
  }

  std::uint32_t NextPosition() const { return position + length; }
};

}  // namespace zq::engine
