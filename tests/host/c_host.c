/* A host in plain C: loads the library named first, runs each command line that follows, and prints
 * each result with the compile phase's status. */
#include <dlfcn.h>
#include <stdio.h>
#include <string.h>

#include "zq/zq.h"

int main(int argc, char** argv) {
  void* library = dlopen(argv[1], RTLD_NOW);
  void* symbol = library ? dlsym(library, "ZQRunNowInC") : NULL;
  if (!symbol) {
    fprintf(stderr, "%s\n", dlerror());
    return 1;
  }
  int32_t (*run)(const char*, HostStatus*);
  memcpy(&run, &symbol, sizeof run);

  for (int i = 2; i < argc; ++i) {
    HostStatus status = {.hostFlag = 1};
    const int result = run(argv[i], &status);
    printf("result %d, compile status %d\n", result, status.compileStatus);
  }
  return dlclose(library);
}
