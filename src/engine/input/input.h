// Raw data input and output, as the rest of the engine sees it.
#pragma once

#include "engine/work_area.h"

namespace zq::engine {

// Renews the inputs and punch files for a stage whose header, variables and raw record are in
// place. No file is opened before it is used.
[[nodiscard]] int TX_PrepareInput(COMTXI& tx);

// Forgets which cards the record just ended was made of.
inline void StartInputRecord(COMTXI& tx) {
  tx.input.cardsSeen.reset();
  for (Input& input : tx.input.inputs) input.hasCards = false;
}

// The handlers of READ, PUNCH and the CSV fields; null for any other instruction.
Handler InputOutputHandler(Opcode opcode);

}  // namespace zq::engine
