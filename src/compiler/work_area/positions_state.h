// The targets of jumps: positions, which the script names, and the compiler's own labels, with the
// jumps that wait for them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "compiler/work_area/cross_reference_state.h"

namespace zq::compiler {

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

}  // namespace zq::compiler
