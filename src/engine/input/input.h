// Raw data input and output, as the rest of the engine sees it.
#pragma once

#include "engine/core/work_area.h"

namespace zq::engine {

// Renews the inputs and punch files for a stage whose header, variables and raw record are in
// place. No file is opened before it is used.
[[nodiscard]] int TX_PrepareInput(COMTXI& tx);

// Forgets which cards the record just ended was made of.
inline void StartInputRecord(Inputs& inputs) {
  inputs.cardsSeen.reset();
  inputs.movedOn = false;
  for (Input& input : inputs.inputs) input.hasCards = false;
}

// Whether the stage reads, but only with READ NEXT and REWIND, which take no line: then a record
// that comes no further through the data than those before it shows that no later one will.
bool TX_ReadsWithoutTaking(const COMTXI& tx);

// At the end of a record of such a stage: true, after a report that ends the stage, when the record
// has come no further.
bool TX_InputStoodStill(COMTXI& tx);

// The handlers of READ, PUNCH and the CSV fields; null for any other instruction.
Handler InputOutputHandler(Opcode opcode);

}  // namespace zq::engine
