// The one way into the stage's code. Code words are numbered from 1 within the stage.
//
// Emitting cannot fail a statement: a code file that cannot be written aborts the run.
#pragma once

#include <concepts>
#include <cstdint>
#include <span>
#include <string_view>
#include <type_traits>
#include <vector>

#include "formats/code/instruction_set.h"
#include "formats/labels/labels_file.h"
#include "framework/files/paged_files.h"

namespace zq::compiler {

struct COMRTI;

// An integer, truth value or enumerator is a one-word operand and a double a four-word one. These
// mark the wider integers.
struct Long {
  std::int64_t value;  // Signed or unsigned, in two words.
};
struct Quad {
  std::int64_t value;
};

template <typename T>
requires std::integral<T> || std::is_enum_v<T>
void AppendOperand(Words& words, T value) { words.push_back(static_cast<std::uint16_t>(value)); }
void AppendOperand(Words& words, Long operand);
void AppendOperand(Words& words, Quad operand);
void AppendOperand(Words& words, double value);
void AppendOperand(Words& words, std::span<const OptionPair> pairs);
void AppendOperand(Words& words, std::span<const std::uint16_t> more);
// Two bytes a word; an odd byte is followed by a zero.
void AppendOperand(Words& words, std::string_view text);

template <typename... Operands>
Words Pack(const Operands&... operands) {
  Words words;
  (AppendOperand(words, operands), ...);
  return words;
}

// Writes and lists an instruction, or the head of one.
void OBJECTWR(COMRTI& rt, std::span<const std::uint16_t> words);

// OBJECT(rt, Opcode::OP_TESTMASK, Long{word}, mask);
template <typename... Operands>
void OBJECT(COMRTI& rt, Opcode opcode, const Operands&... operands) {
  OBJECTWR(rt, Pack(opcode, operands...));
}

// Writes and lists the tail of an instruction: OBJECTN(rt, Pack(value));
void OBJECTN(COMRTI& rt, std::span<const std::uint16_t> words);

// Instructions with an integer constant, each in its short form when the constant allows.
void OBJECTINT(COMRTI& rt, std::int64_t value);   // A = value?
void OBJECTINT2(COMRTI& rt, std::int64_t value);  // A > value?
void OBJECTINT3(COMRTI& rt, std::int64_t value);  // A becomes the value.
void OBJECTINT4(COMRTI& rt, std::int64_t value);  // A < value?

// Writes at the end of the code file, and over what it holds at the position.
void AppendToCodeFile(COMRTI& rt, std::span<const std::uint8_t> bytes);
void RewriteCodeFile(COMRTI& rt, FilePosition position, std::span<const std::uint8_t> bytes);

// Overwrites code already written, from that word on.
void PatchCode(COMRTI& rt, std::int64_t word, std::span<const std::uint16_t> words);

// The code of a TABLES stage is a series of blocks, each of which runs over a batch of records.
void rtblockOpen(COMRTI& rt);
void rtblockClose(COMRTI& rt);

// The current statement's code begins with the next word.
void MarkStatementStart(COMRTI& rt);

}  // namespace zq::compiler
