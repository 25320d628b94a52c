// The targets of jumps: positions, which the script names, and the compiler's own labels. Both
// belong to one stage, whose end writes the targets into the jumps.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "compiler/work_area/positions_state.h"
#include "formats/code/instruction_set.h"

namespace zq::compiler {

struct COMRTI;

// Each of these reads a position's name, with or without its "@".

// Emits the jump instruction with the position as its operand.
[[nodiscard]] int rtposnJump(COMRTI& rt, Opcode opcode);
// Emits only the two words of the operand.
[[nodiscard]] int rtposnOperand(COMRTI& rt);
// Sets the position at the next code word.
[[nodiscard]] int rtposnDefine(COMRTI& rt);

// Sets the position FINISH, which every stage has at its end.
void rtposnFinish(COMRTI& rt);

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
