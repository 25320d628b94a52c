// The statements that talk to the user. HOLD takes commands that show and edit the raw record and
// say how the run goes on; REPLY and ACCEPT ask for the value of the current item.
#pragma once

#include <cstdint>

#include "engine/core/work_area.h"

namespace zq::engine {

enum class HoldState {
  AskAgain,
  Repeat,  // The whole statement.
  Continue,
  BackToCheckpoint,
  CountError,  // And continue.
  EndStage,
  Escape,  // The user cancelled the question.
};

// Asks for one line of HOLD commands and carries them out.
HoldState AskHoldCommands(COMTXI& tx);

HoldState AskReply(COMTXI& tx);
HoldState AskAccept(COMTXI& tx);

inline std::uint32_t CurrentLocation(const Display& display) {
  return display.card * static_cast<std::uint32_t>(kCardStride) + display.column;
}

}  // namespace zq::engine
