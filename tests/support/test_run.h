// A run context outside any run, for tests of the services: its script would be "job.stp" in a
// folder of its own, its log is open and its terminal is scripted.
#pragma once

#include <stdexcept>
#include <string>

#include "framework/files/text_files.h"
#include "framework/run_context.h"
#include "support/job.h"
#include "support/scripted_terminal.h"

namespace zq::test {

struct TestRun {
  TestRun() {
    run.scriptPath = run.outputBase = job.Path("job.stp");
    run.zqvars.scriptFolder = job.Path();
    run.zqvars.scriptName = "job.stp";
    run.zqvars.productTitle = "ZQ";
    run.zqvars.hostStatus = &status;
    if (ZQCreateFile(run, job.Path("job Log.txt"), Encoding::Utf8, run.zqvars.logFile) != 0) {
      throw std::runtime_error("Cannot create the log");
    }
  }

  std::string Log() const { return job.Text("job Log.txt"); }

  Job job;
  ScriptedTerminal terminal;
  HostStatus status{};
  RunContext run;
};

}  // namespace zq::test
