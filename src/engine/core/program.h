// A stage's code, held in memory as checked instructions, and the state of its control flow.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "engine/core/instruction.h"

namespace zq::engine {

struct Program {
  std::vector<std::uint16_t> code;
  // In the order of the code; the last one is the only OP_END.
  std::vector<Instruction> instructions;
  // By position: the instruction that begins there, else null.
  std::vector<const Instruction*> starts;
  std::vector<const Instruction*> formats;  // Each OP_FORMAT, in the order of the code.

  const Instruction* At(std::int64_t position) const {
    return position >= 0 && position < std::ssize(starts) ? starts[position] : nullptr;
  }
};

// A stretch of TABLES code that runs for each record of the batch in turn.
struct Block {
  const Instruction* first = nullptr;
  const Instruction* last = nullptr;  // Its OP_BLOCKEND.

  bool Holds(std::int64_t position) const {
    return position >= first->position && position <= last->position;
  }
};

struct Control {
  const Instruction* executing = nullptr;
  const Instruction* resume = nullptr;  // For Flow::Resume.
  std::int64_t jumpTarget = 0;          // For Flow::Jump.

  bool loopsBlocks = false;    // TABLES without NOLOOP.
  std::optional<Block> block;  // While a block is looping over the batch.
  bool recordResumed = false;  // A waiting record has gone on in this run through the code.

  std::vector<std::uint32_t> goOutStack;   // Return positions, where the record does not hold them.
  std::uint32_t checkpoint = 0;            // Behind this record's latest CHECKPOINT; 0 for none.
  std::optional<std::uint16_t> formatSet;  // The set of format options in force.
  std::int64_t recordsDone = 0;            // DATA records that reached the end of the code.
};

}  // namespace zq::engine
