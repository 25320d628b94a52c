// The fuzzer. Every input is a whole job (see job_bundle.h), run through the library's entry point.
// The targets differ only in which of its files they mutate. It takes these from the environment:
//   ZQ_FUZZ_TARGET  the target's name
//   ZQ_FUZZ_SORT    a folder: each job goes to the subfolder of every target that it is of use to
//   ZQ_FUZZ_SHOW    anything: shows what each run showed, and how it ended
#include <sys/time.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "framework/text/strings.h"
#include "fuzz/memory_files.h"
#include "fuzz/mutations.h"
#include "platform/interrupt.h"
#include "support/job_bundle.h"
#include "support/scripted_terminal.h"
#include "zq/zq.h"

// A script may ask for more memory than the machine has. That must end in a message, not in the
// sanitizer's own report, so here a large request fails in the ordinary way.
extern "C" const char* __asan_default_options() {
  return "allocator_may_return_null=1:max_allocation_size_mb=128:alloc_dealloc_mismatch=0:"
         "malloc_context_size=8";
}
void* operator new(std::size_t size) {
  if (void* block = std::malloc(size)) return block;
  throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return operator new(size); }

namespace zq::test {
namespace {

const std::string kFolder = "/job/";

struct Target {
  std::string_view name;
  std::string_view extensions;  // Of the files that it mutates, separated by blanks.
  void (*mutate)(std::string&, Random&);
};

constexpr Target kTargets[] = {
    {"script", ".stp .stpx .stpn .inc .ins .dtv", MutateScript},
    {"characters", ".asc .uni .dat", MutateText},
    {"csv", ".csv", MutateText},
    {"columns",
     ".cba .cbc .cbd .cbe .cbg .cbi .cbj .cbr .cbt .cbu .csa .csg .csi .csj .cst .csu .dts",
     MutateBinary},
    {"code", ".icf", MutateBinary},
    {"labels", ".ilf", MutateBinary},
    {"data", ".idf", MutateBinary},
    {"tables", ".itf", MutateBinary},
};
constexpr const Target& kScriptTarget = kTargets[0];
constexpr const Target& kCodeTarget = kTargets[4];

const Target& ChosenTarget() {
  const char* const name = std::getenv("ZQ_FUZZ_TARGET");
  for (const Target& target : kTargets) {
    if (name && target.name == name) return target;
  }
  return kScriptTarget;
}

std::vector<std::string*> FilesOf(const Target& target, JobBundle& job) {
  std::vector<std::string*> files;
  for (auto& [name, bytes] : job.files) {
    for (const std::string_view extension : Split(target.extensions, ' ')) {
      if (EndsWithNoCase(name, extension)) files.push_back(&bytes);
    }
  }
  return files;
}

// Presses Ctrl-C after some processor time. A script's own endless loop then ends; one that does
// not is a hang, which the fuzzer's time limit reports.
struct Patience {
  Patience() {
    platform::interruptRequested = false;
    std::signal(SIGPROF, [](int) { platform::interruptRequested = true; });
    SetTimer(250'000);
  }
  ~Patience() { SetTimer(0); }

  static void SetTimer(suseconds_t microseconds) {
    const itimerval timer{.it_value = {.tv_usec = microseconds}};
    ::setitimer(ITIMER_PROF, &timer, nullptr);
  }
};

void Require(bool holds, const char* what) {
  if (holds) return;
  std::fprintf(stderr, "Not so: %s\n", what);
  std::abort();
}

// Leaves the job with only those files that the run has read.
HostStatus RunJob(JobBundle& job) {
  MemoryFiles files;
  for (const auto& [name, bytes] : job.files) files.Put(kFolder + name, bytes);
  const ScriptedTerminal terminal(job.answers);
  HostStatus status{.hostFlag = 1};
  const std::string commandLine = '"' + kFolder + job.script + "\" " + job.parameters;
  const Patience patience;
  const int result = ZQRunNowInC(commandLine.c_str(), &status);

  if (std::getenv("ZQ_FUZZ_SHOW")) {
    std::fprintf(stderr, "%sResult %d, phases %d %d %d %d%s\n", terminal.shown.c_str(), result,
                 status.compileStatus, status.executeStatus, status.printStatus,
                 status.exportStatus, platform::InterruptRequested() ? ", interrupted" : "");
  }
  const bool phaseFailed =
      status.compileStatus == ZQ_PHASE_FAILED || status.executeStatus == ZQ_PHASE_FAILED ||
      status.printStatus == ZQ_PHASE_FAILED || status.exportStatus == ZQ_PHASE_FAILED;
  Require(result == -1 || (result == 0 && !phaseFailed), "a failed phase fails the run");
  if (const auto script = job.files.find(job.script); script != job.files.end()) {
    const std::string* after = files.Get(kFolder + job.script);
    Require(after && *after == script->second, "a run leaves its script alone");
  }
  std::erase_if(job.files, [&](const auto& file) { return !files.WasRead(kFolder + file.first); });
  return status;
}

void Keep(const JobBundle& job, const std::filesystem::path& folder) {
  const std::string bytes = PackBundle(job);
  std::filesystem::create_directories(folder);
  std::ofstream(folder / Format("%016zx", std::hash<std::string>()(bytes)), std::ios::binary)
      << bytes;
}

// Many tests only compile. With a few records their statements can be run as well.
JobBundle WithRecords(JobBundle job) {
  job.parameters = "CEP C=any.asc " + job.parameters;
  job.files["any.asc"] = "00111121314151617181\n0022 -3.5&-0 AB9 999\n003\n";
  return job;
}

void SortSeed(JobBundle job, const std::filesystem::path& folder) {
  const HostStatus status = RunJob(job);
  if (status.compileStatus == ZQ_PHASE_DONE && status.executeStatus == 0) {
    Keep(WithRecords(job), folder / kScriptTarget.name);
  }
  // A run that starts from internal files reads little of its script, and has the same raw data as
  // the run that made them.
  const bool followsAnother = status.compileStatus == 0 && !FilesOf(kCodeTarget, job).empty();
  for (const Target& target : kTargets) {
    if (followsAnother && !target.extensions.starts_with(".i")) continue;
    if (!FilesOf(target, job).empty()) Keep(job, folder / target.name);
  }
}

JobBundle Unpack(const std::uint8_t* data, std::size_t size) {
  return UnpackBundle({reinterpret_cast<const char*>(data), size});
}

// Returns 0, which the fuzzer takes as no mutation, when the job does not fit.
std::size_t Pack(const JobBundle& job, std::uint8_t* data, std::size_t maxSize) {
  const std::string bytes = PackBundle(job);
  if (bytes.size() > maxSize) return 0;
  std::memcpy(data, bytes.data(), bytes.size());
  return bytes.size();
}

// One of the job's files that the chosen target mutates; null when it has none.
std::string* PickFile(JobBundle& job, Random& random) {
  const std::vector<std::string*> files = FilesOf(ChosenTarget(), job);
  return files.empty() ? nullptr : OneOf(files, random);
}

}  // namespace
}  // namespace zq::test

using namespace zq::test;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  JobBundle job = Unpack(data, size);
  if (const char* folder = std::getenv("ZQ_FUZZ_SORT")) {
    SortSeed(job, folder);
  } else {
    RunJob(job);
  }
  return 0;
}

extern "C" std::size_t LLVMFuzzerCustomMutator(std::uint8_t* data, std::size_t size,
                                               std::size_t maxSize, unsigned seed) {
  Random random(seed);
  JobBundle job = Unpack(data, size);
  std::string* const file = PickFile(job, random);
  if (!file) return 0;
  if (random() % 100 == 0) {
    file->resize(random() % (file->size() + 1));
  } else if (random() % 15 == 0) {
    AddRunParameter(job, random);
  } else {
    ChosenTarget().mutate(*file, random);
  }
  return Pack(job, data, maxSize);
}

// Inserts a few statements or records of one job into another. A file of fixed positions would
// only be refused.
extern "C" std::size_t LLVMFuzzerCustomCrossOver(const std::uint8_t* data, std::size_t size,
                                                 const std::uint8_t* otherData,
                                                 std::size_t otherSize, std::uint8_t* out,
                                                 std::size_t maxSize, unsigned seed) {
  Random random(seed);
  JobBundle job = Unpack(data, size);
  JobBundle other = Unpack(otherData, otherSize);
  std::string* const target = PickFile(job, random);
  const std::string* const source = PickFile(other, random);
  if (!target || !source || ChosenTarget().mutate == MutateBinary) return 0;
  Splice(*target, *source, random);
  return Pack(job, out, maxSize);
}
