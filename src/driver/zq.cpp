/*
 * Lets a C host run a command line; either pointer may be null.
 */
#include "zq/zq.h"

#include "driver/entry.h"

int32_t ZQRunNowInC(const char* commandLine, HostStatus* status) {
  HostStatus unwatched{};
  return zq::RunCommandLine(commandLine ? commandLine : "", status ? *status : unwatched);
}
