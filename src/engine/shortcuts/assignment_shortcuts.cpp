#include "engine/core/shortcuts.h"
#include "engine/input/input.h"
#include "engine/interpreter/register_opcodes.h"
#include "engine/raw_fields/raw_field_opcodes.h"
#include "engine/shortcuts/shortcut_finders.h"

namespace zq::engine {
namespace {

using enum Opcode;

// The handler that the loader gives an instruction that loads a value and always goes on with the
// next one; null for any other.
Handler PlainLoadHandler(Opcode opcode) {
  switch (opcode) {
    case OP_FIELDVAL:
      return RawFieldHandler(opcode);
    case OP_TEXTNUM:
      return InputOutputHandler(opcode);
    case OP_LOADW:
    case OP_LOADIV:
      return RegisterHandler(opcode);
    default:
      return nullptr;
  }
}

// With nothing waiting in the arithmetic, an expression of one value ends with that value in the
// value register, and the arithmetic at rest again.
bool IsAtRest(const Arithmetic& arith) {
  return arith.stack.empty() && arith.tokens.size() == 1 &&
         arith.tokens.front().op == Arithmetic::Operator::Bracket;
}

Flow AssignLoneValue(COMTXI& tx, const Instruction& in) {
  const LoneValue& lone = tx.shortcuts.loneValues[in.shortcut];
  const Flow flow = lone.load(tx, in);
  if (flow != Flow::Next || !IsAtRest(tx.arith)) return flow;
  for (const Instruction* next = &in + 1; next != lone.push; ++next) next->handler(tx, *next);
  tx.arith.tokens.front() = {};  // As the end of the expression leaves it.
  tx.control.resume = lone.push + 2;
  return Flow::Resume;
}

// The OP_APUSH of an expression of one value that `in` loads, perhaps made real by an OP_AFLOAT;
// null where the expression is any other.
const Instruction* LonePush(const Instruction& in) {
  if (PlainLoadHandler(in.opcode) == nullptr || in.handler != PlainLoadHandler(in.opcode)) {
    return nullptr;
  }
  const Instruction* push = &in + 1;
  if (push->opcode == OP_AFLOAT) ++push;
  return push->opcode == OP_APUSH && push[1].opcode == OP_AEND ? push : nullptr;
}

}  // namespace

void AddAssignmentShortcuts(COMTXI& tx) {
  std::vector<LoneValue>& loneValues = tx.shortcuts.loneValues;
  for (Instruction& in : tx.program.instructions) {
    const Instruction* const push = LonePush(in);
    if (push == nullptr) continue;
    loneValues.push_back({in.handler, push});
    in.handler = AssignLoneValue;
    in.shortcut = static_cast<std::uint32_t>(loneValues.size() - 1);
  }
}

}  // namespace zq::engine
