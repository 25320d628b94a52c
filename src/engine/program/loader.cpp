/*
 * Turns raw code words into a list of instructions, each with its handler, and indexes them by
 * position. LoadProgram decodes from position 1 up to OP_END, then builds the index, and last adds
 * the shortcuts if they are enabled. It returns 0, or -1 after reporting the first faulty
 * instruction.
 */
#include "engine/program/loader.h"

#include "engine/data_file/data_file_writer.h"
#include "engine/display/display_opcodes.h"
#include "engine/faults.h"
#include "engine/input/input.h"
#include "engine/interpreter/arithmetic.h"
#include "engine/interpreter/array_temporaries.h"
#include "engine/interpreter/code_list_opcodes.h"
#include "engine/interpreter/conditions.h"
#include "engine/interpreter/control_opcodes.h"
#include "engine/interpreter/register_opcodes.h"
#include "engine/interpreter/text_opcodes.h"
#include "engine/manip/manip_opcodes.h"
#include "engine/program/operand_checks.h"
#include "engine/raw_fields/raw_field_opcodes.h"
#include "engine/shortcuts/shortcut_finders.h"
#include "engine/shortcuts/shortcut_switch.h"
#include "engine/tables/table_counting.h"

namespace zq::engine {
namespace {

// Null for an opcode that no stage executes.
Handler HandlerOf(Opcode opcode) {
  constexpr Handler (*kFamilies[])(Opcode) = {
      ControlHandler, ConditionHandler, CodeListHandler,   RegisterHandler, ArithmeticHandler,
      ArrayHandler,   TextHandler,      CountingHandler,   ManipHandler,    RawFieldHandler,
      WriteHandler,   DisplayHandler,   InputOutputHandler};
  // The first family that knows the opcode supplies the handler, so the order matters only if two
  // families claim the same one.
  for (const auto family : kFamilies) {
    if (const Handler handler = family(opcode)) return handler;
  }
  return nullptr;
}

// The instruction at that position; nothing when it is faulty or the code has ended.
std::optional<Instruction> TX_LoadInstruction(const COMTXI& tx, std::uint32_t position) {
  // Positions count from 1, so position 1 is the first word.
  const auto words = std::span(tx.program.code).subspan(position - 1);
  const auto length = static_cast<std::uint32_t>(InstructionLength(words));
  // Tested before words[0] is read, since the span is empty once the code has ended.
  if (length == 0) return std::nullopt;
  const auto opcode = static_cast<Opcode>(words[0]);
  const Instruction in{.handler = HandlerOf(opcode),
                       .words = words.data(),
                       .position = position,
                       .length = length,
                       .opcode = opcode};
  if (in.handler == nullptr || !IsSound(tx, in)) return std::nullopt;
  return in;
}

}  // namespace

int LoadProgram(COMTXI& tx, std::vector<std::uint16_t> code) {
  Program& program = tx.program;
  // The code is moved in before decoding because the instructions point into it.
  program.code = std::move(code);
  for (std::uint32_t position = 1;;) {
    const std::optional<Instruction> in = TX_LoadInstruction(tx, position);
    if (!in) {
      // A position beyond the end has no word to show, so 0 is reported, as when the code lacks an
      // OP_END.
      const std::uint16_t word = position <= program.code.size() ? program.code[position - 1] : 0;
      ReportFaultyCode(tx.run, tx.errors, position, static_cast<std::int16_t>(word));
      return -1;
    }
    program.instructions.push_back(*in);
    if (in->opcode == Opcode::OP_END) break;
    position = in->NextPosition();
  }

  // The position after OP_END is the size, so every instruction's position is a valid index. With
  // OP_END at 5 and the next position 6, the slots are 0 to 5; those where no instruction starts
  // stay null.
  program.starts.resize(program.instructions.back().NextPosition());
  for (const Instruction& in : program.instructions) {
    // These pointers are taken in a second pass because the list may move while it grows. It must
    // not grow afterwards either.
    program.starts[in.position] = &in;
    if (in.opcode == Opcode::OP_FORMAT) program.formats.push_back(&in);
  }
  // Added last, when the list, the starts and the formats are complete.
  if (ShortcutsEnabled()) {
    AddDefinitionShortcuts(tx);
    AddTableShortcuts(tx);
    AddAssignmentShortcuts(tx);
  }
  return 0;
}

}  // namespace zq::engine
