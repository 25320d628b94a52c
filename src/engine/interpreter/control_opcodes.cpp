/*
 * Decides which instruction runs next: plain and listed jumps, GO OUT and GO BACK, blocks repeated
 * for the loaded records, and the end of the code. Jumps set the position in tx.control, while
 * blocks set control.resume and select the record that goes on. StartBlock and EndBlock both hand
 * over to ResumeBlock, which looks for the next record with work in the block. The options in
 * tx.run.opt are shared by all records, so a record that comes back to a position must have the
 * format in force there restored.
 */
#include "engine/interpreter/control_opcodes.h"

#include <algorithm>
#include <utility>

#include "engine/core/work_area.h"
#include "engine/faults.h"
#include "framework/messages/log.h"
#include "framework/messages/reports.h"

namespace zq::engine {
namespace {

// Twenty returns may be pending at once; one more GO OUT halts the stage, which also stops a
// subroutine that keeps calling itself.
constexpr std::size_t kMaxGoOutDepth = 20;

Flow Halt(COMTXI& tx, RunMessage reason) {
  RunMessageLog(tx.run, reason);
  RunMessageLog(tx.run, RunMessage::ExecutionHalted);
  RaiseErrorLevel(tx.errors, Severity::Abort);
  CountFault(tx.run, tx.errors);
  return Flow::EndStage;
}

Flow SetFormat(COMTXI& tx, const Instruction& in) {
  // formatSet holds the number of the format in force, so meeting the same one again costs
  // nothing.
  if (tx.control.formatSet != in.Word(2)) ApplyFormat(tx, in);
  return Flow::Next;
}

// The options of a format that another follows at once are never read: the second sets every one
// of them afresh. Records that pass both then leave the options alone.
Flow SetFormatUnlessFollowed(COMTXI& tx, const Instruction& in) {
  if ((&in)[1].opcode == Opcode::OP_FORMAT) return Flow::Next;
  return SetFormat(tx, in);
}

// Brings back the options that the script has in force at a position, for a record that arrives
// there after a subroutine or another record has set others.
void RestoreFormat(COMTXI& tx, std::uint32_t position) {
  const auto& formats = tx.program.formats;
  // Needs the formats in ascending order of position. With formats at 10 and 40, position 25 gets
  // the one at 10 and position 40 the one at 40. Before position 10 the options stay as they are.
  const auto next = std::ranges::upper_bound(formats, position, {}, &Instruction::position);
  if (next != formats.begin()) SetFormat(tx, *next[-1]);
}

// Where the record holds its one return position, GO OUT does not nest. Null where it does.
std::uint32_t* ReturnInRecord(COMTXI& tx) {
  if (!tx.control.loopsBlocks && tx.stage.type != StageType::Manip) return nullptr;
  return &tx.records.progress[tx.records.index].returnTo;
}

Flow GoOutTo(COMTXI& tx, const Instruction& in, std::uint32_t target) {
  if (std::uint32_t* returnTo = ReturnInRecord(tx)) {
    // 0 means that no return is pending. It cannot be a real return, since the position after an
    // instruction is never the start of the program.
    if (*returnTo != 0) return Halt(tx, RunMessage::IllegalGoOut);
    *returnTo = in.NextPosition();
  } else {
    if (tx.control.goOutStack.size() == kMaxGoOutDepth) return Halt(tx, RunMessage::IllegalGoOut);
    tx.control.goOutStack.push_back(in.NextPosition());
  }
  return JumpTo(tx.control, target);
}

Flow GoBack(COMTXI& tx, const Instruction&) {
  std::uint32_t target = 0;
  if (std::uint32_t* returnTo = ReturnInRecord(tx)) {
    // Taking the position also clears it, which lets the record go out again later.
    std::swap(target, *returnTo);
  } else if (!tx.control.goOutStack.empty()) {
    target = tx.control.goOutStack.back();
    tx.control.goOutStack.pop_back();
  }
  if (target == 0) return Halt(tx, RunMessage::IllegalGoBack);
  // The subroutine may have set a format of its own, so the options are put back before the code
  // after the GO OUT runs.
  RestoreFormat(tx, target);
  return JumpTo(tx.control, target);
}

Flow GoTo(COMTXI& tx, const Instruction& in) { return JumpTo(tx.control, in.U32(1)); }
Flow GoOut(COMTXI& tx, const Instruction& in) { return GoOutTo(tx, in, in.U32(1)); }

Flow GoToTargetA(COMTXI& tx, const Instruction& in) {
  const std::optional<std::size_t> word = in.ListItem(tx.reg.regA, sizeof(std::uint32_t));
  // When regA picks no target from the list, control falls through to the next instruction.
  return word ? JumpTo(tx.control, in.U32(*word)) : Flow::Next;
}

Flow GoOutToTargetA(COMTXI& tx, const Instruction& in) {
  // Tested ahead of the list, so a GO OUT within a GO OUT halts even when regA picks no target.
  if (const std::uint32_t* returnTo = ReturnInRecord(tx); returnTo != nullptr && *returnTo != 0) {
    return Halt(tx, RunMessage::IllegalGoOut);
  }
  const std::optional<std::size_t> word = in.ListItem(tx.reg.regA, sizeof(std::uint32_t));
  return word ? GoOutTo(tx, in, in.U32(*word)) : Flow::Next;
}

Flow DoNothing(COMTXI&, const Instruction&) { return Flow::Next; }

Flow Stop(COMTXI& tx, const Instruction&) {
  RunMessageLog(tx.run, RunMessage::HaltedByStop);
  return Flow::EndStage;
}

Flow Checkpoint(COMTXI& tx, const Instruction& in) {
  tx.control.checkpoint = in.NextPosition();
  return Flow::Next;
}

Flow StartBlock(COMTXI& tx, const Instruction& in) {
  PumpMessages(tx.run);
  if (!tx.control.loopsBlocks) return Flow::Next;
  // The start marker gives the distance to its end marker. Anything else found at that place is a
  // fault.
  const Instruction* last = tx.program.At(std::int64_t{in.position} + in.U32(1));
  if (last == nullptr || last->opcode != Opcode::OP_BLOCKEND) return Flow::Fault;
  tx.control.block = Block{&in + 1, last};
  return ResumeBlock(tx, 0);
}

Flow EndBlock(COMTXI& tx, const Instruction& in) {
  if (!tx.control.loopsBlocks) return Flow::Next;
  // Reaching an end marker without having started its own block is a fault.
  if (!tx.control.block || tx.control.block->last != &in) return Flow::Fault;
  return ResumeBlock(tx, tx.records.index + 1);
}

Flow EndCode(COMTXI& tx, const Instruction&) {
  if (tx.stage.type == StageType::Tables) return Flow::NextBatch;
  if (tx.stage.type != StageType::Data) return Flow::EndStage;
  // With a maxRec of 3 the third record ends the stage. A maxRec of 0 sets no limit, because the
  // count is already 1 at the first comparison.
  if (++tx.control.recordsDone != tx.run.maxRec) return Flow::EndRecord;
  ReportRunMessage(tx.run, RunMessage::HaltedByMaxRec);
  return Flow::EndStage;
}

}  // namespace

void ApplyFormat(COMTXI& tx, const Instruction& in) {
  tx.control.formatSet = in.Word(2);
  // Starts from the saved options, so nothing set by the previous format remains.
  tx.run.opt = tx.savedOptions;
  // Option number and value alternate from word 3 on: a length of 7 holds two pairs. An incomplete
  // last pair and unknown option numbers are skipped.
  for (std::size_t word = 3; word + 1 < in.length; word += 2) {
    if (const std::optional<Opt> option = OptionFromNumber(in.Word(word))) {
      tx.run.opt.Set(*option, in.I16(word + 1));
    }
  }
}

Flow ResumeBlock(COMTXI& tx, std::uint32_t record) {
  Control& control = tx.control;
  // Requires control.block to be set. The copy stays valid after the reset at the end.
  const Block block = *control.block;
  for (; record < tx.records.loaded; ++record) {
    RecordProgress& progress = tx.records.progress[record];
    if (progress.state == RecordProgress::State::Following) {
      control.resume = block.first;
    } else if (progress.state == RecordProgress::State::Waiting && block.Holds(progress.waitsAt)) {
      control.resume = tx.program.At(progress.waitsAt);
      // A format instruction at that position will set the options itself.
      if (control.resume->opcode != Opcode::OP_FORMAT) RestoreFormat(tx, progress.waitsAt);
      progress.state = RecordProgress::State::Following;
      control.recordResumed = true;
    } else {
      continue;
    }
    tx.records.Select(record);
    return Flow::Resume;
  }
  // No record from here on has work in the block, so control goes on behind the end marker with no
  // block open.
  control.resume = block.last + 1;
  control.block.reset();
  return Flow::Resume;
}

Handler ControlHandler(Opcode opcode) {
  using enum Opcode;
  // clang-format off
  switch (opcode) {
    case OP_NOP:
    case OP_NOP99:      return DoNothing;
    case OP_GOTO:       return GoTo;
    case OP_GOOUT:      return GoOut;
    case OP_GOBACK:     return GoBack;
    case OP_GOTOA:      return GoToTargetA;
    case OP_GOOUTA:     return GoOutToTargetA;
    case OP_STOP:       return Stop;
    case OP_CHECKPOINT: return Checkpoint;
    case OP_BLOCK:      return StartBlock;
    case OP_BLOCKEND:   return EndBlock;
    case OP_END:        return EndCode;
    case OP_FORMAT:     return SetFormatUnlessFollowed;
    default:            return nullptr;
  }
  // clang-format on
}

}  // namespace zq::engine
