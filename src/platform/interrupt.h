// Ctrl-C as a request to stop, noticed by the run at its next safe point.
#pragma once

#include <atomic>

namespace zq::platform {

inline std::atomic<bool> interruptRequested{false};

inline bool InterruptRequested() { return interruptRequested.load(std::memory_order_relaxed); }

// From now on Ctrl-C sets the flag in place of ending the process. For a host to call.
void CatchInterrupts();

}  // namespace zq::platform
