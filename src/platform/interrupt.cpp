#include "platform/interrupt.h"

#include <signal.h>

namespace zq::platform {

void CatchInterrupts() {
  struct sigaction action {};
  action.sa_handler = [](int) { interruptRequested.store(true, std::memory_order_relaxed); };
  // Calls are not restarted, so a question that is waiting for its answer ends too.
  sigaction(SIGINT, &action, nullptr);
}

}  // namespace zq::platform
