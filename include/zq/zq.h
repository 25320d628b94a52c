/* The public interface of the ZQ tabulation library. */
#ifndef ZQ_ZQ_H
#define ZQ_ZQ_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Values of the four status words. A phase that does not run leaves its word untouched. */
enum { ZQ_PHASE_RUNNING = 2, ZQ_PHASE_DONE = 3, ZQ_PHASE_FAILED = 4 };

/* Owned by the host. The library writes into it during a run and never clears it. */
typedef struct HostStatus {
  int32_t hostFlag; /* Set by the host: below 1 shows the run's progress, 1 or more hides it. */
  int32_t compileStatus;
  int32_t compileWarnings; /* Both counts are those of the stage compiled last. */
  int32_t compileErrors;
  int32_t executeStatus;
  int32_t executeDataErrors; /* Faulty values and cells found in the data. */
  int32_t executeErrors;     /* Data file and run faults. */
  int32_t printStatus;
  int32_t printWarnings;
  int32_t printErrors;
  int32_t exportStatus;
} HostStatus;

/* Runs one script. The UTF-8 command line is the script's path in double quotes, followed by run
 * control parameters separated by blanks. Returns 0 on success and -1 on failure or a user's stop.
 * One run at a time: the function is not re-entrant. */
__attribute__((visibility("default"))) int32_t ZQRunNowInC(const char* commandLine,
                                                           HostStatus* status);

#ifdef __cplusplus
}
#endif

#endif
