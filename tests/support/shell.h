// Shell commands as a user would type them.
#pragma once

#include <sys/wait.h>

#include <cstdlib>
#include <string>

#include "support/job.h"

namespace zq::test {

struct Outcome {
  int exitCode;
  std::string output;  // Standard output and standard error together.
};

// Runs them in the job's folder, with no input and with `zq` on the path.
inline Outcome Shell(const Job& job, const std::string& commands) {
  job.Write("commands.sh", commands);
  const std::string line = "cd '" + job.Path() +
                           "' && PATH='" ZQ_COMMAND_FOLDER
                           "':$PATH bash commands.sh </dev/null >output.txt 2>&1";
  const int status = std::system(line.c_str());
  return {WEXITSTATUS(status), job.Read("output.txt")};
}

}  // namespace zq::test
