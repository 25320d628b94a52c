// The targets of jumps: positions, which the script names, and the compiler's own labels. Both
// belong to one stage, whose end writes the targets into the jumps.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "compiler/listing/cross_reference.h"
#include "formats/code/instruction_set.h"

namespace zq::compiler {

struct COMRTI;

struct Position {
  std::string name;
  std::int64_t word = 0;  // 0 until it is set.
  LineList lines;         // Of the jumps to it, under XREF.
};

// A two-word operand that waits for its target, a position or label by index.
struct Jump {
  std::int64_t operandWord;
  std::size_t target;
};

struct Positions {
  std::vector<Position> list;  // In order of first mention.
  std::unordered_map<std::string, std::size_t> byName;
  std::vector<Jump> jumps;
};

// What the log has been told, once in a compile each: that positions are kept, and that a stage
// has more positions, or jumps to them, than the store keeps in memory.
struct PositionStoreLog {
  bool kept = false;
  bool onDisk = false;
};

// Each of these reads a position's name, with or without its "@".

// Emits the jump instruction with the position as its operand.
[[nodiscard]] int rtposnJump(COMRTI& rt, Opcode opcode);
// Emits only the two words of the operand.
[[nodiscard]] int rtposnOperand(COMRTI& rt);
// Sets the position at the next code word.
[[nodiscard]] int rtposnDefine(COMRTI& rt);

// Sets the position FINISH, which every stage has at its end.
void rtposnFinish(COMRTI& rt);

enum class Label {
  OneStatement,  // After the statement that an IF without THEN governs; the classifier places it.
  Check,
  Filter,
  BlockElse,  // The next branch of the innermost block IF.
  BlockEnd,   // Its ENDIF.
};

inline constexpr std::size_t kMaxBlockDepth = 16;

// A label is known by its number, from 1; 0 is none.
struct InternalLabels {
  struct Block {
    std::size_t elseLabel = 0;
    std::size_t endLabel = 0;
  };
  std::vector<Block> blocks;  // The open block IFs, outermost first.
  std::size_t oneStatement = 0;
  std::size_t check = 0;
  std::size_t filter = 0;
  std::vector<std::int64_t> destinations;  // 0 until placed.
  std::vector<Jump> jumps;
};

// Emits a jump, taken when the condition just compiled is false, to the label.
[[nodiscard]] int rtposiJump(COMRTI& rt, Label label);
// Places the label at the next code word, if a jump waits for it.
void rtposiPlace(COMRTI& rt, Label label);
bool IsPending(COMRTI& rt, Label label);

// THEN opens a block, and ENDIF closes it and places its labels. The block labels and CloseBlockIf
// need an open block.
[[nodiscard]] int OpenBlockIf(COMRTI& rt);
void CloseBlockIf(COMRTI& rt);
bool InBlockIf(const COMRTI& rt);

// Each writes the targets into its jumps, and reports those that have none.
void ResolvePositionJumps(COMRTI& rt);
void ResolveLabelJumps(COMRTI& rt);

}  // namespace zq::compiler
