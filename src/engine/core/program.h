// A stage's code, held in memory as checked instructions, and the state of its control flow.
//
// A DATA stage runs the code once for each record, and a MANIP stage runs it once. A TABLES stage
// reads its records in batches, as many as PlanBatches fits in memory (TX_ReadIdfBatch), and runs
// the code once for each batch (RunTablesStage). Its code is a series of blocks, from OP_BLOCK to
// OP_BLOCKEND, each of which touches only a short stretch of the table data. A block runs for each
// record of the batch in turn before the next block begins: `Control::block` is the block that is
// looping, and `Records::index` the record that it runs for (StartBlock, EndBlock, ResumeBlock).
//
// Each record's RecordProgress says where it stands in the code. A record that follows the code
// goes through the block to its OP_BLOCKEND, and the block goes on with the next record. A record
// that jumps out of the block waits at the jump's target while the block goes on with the others;
// the block that holds the target takes it up there, with the format options that are in force
// there. When the code ends, the records that followed it to the end are done for the batch. A
// record that waits in an earlier block (after GO BACK, or a jump backwards) has the batch run
// through the code again, until none waits (RunBatch); a run in which no waiting record goes on is
// a fault, since what they wait for lies in no block. Each record keeps its own GO BACK position,
// so GO OUT does not nest.
//
// Under NOLOOP a batch is one record, and the blocks do not loop.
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
