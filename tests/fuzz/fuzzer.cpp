// The fuzzer. Every input is a whole job (see job_bundle.h), run through the library's entry point.
// The targets differ only in which of its files they mutate: those whose names match the regular
// expression in ZQ_FUZZ_FILES.
#include <sys/time.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <regex>

#include "fuzz/memory_files.h"
#include "platform/interrupt.h"
#include "support/job_bundle.h"
#include "support/scripted_terminal.h"
#include "zq/zq.h"

extern "C" std::size_t LLVMFuzzerMutate(std::uint8_t* data, std::size_t size, std::size_t maxSize);

// A script may ask for more memory than the machine has. That must end in a message, not in the
// sanitizer's own report, so here a large request fails in the ordinary way.
extern "C" const char* __asan_default_options() {
  return "allocator_may_return_null=1:max_allocation_size_mb=128:alloc_dealloc_mismatch=0";
}
void* operator new(std::size_t size) {
  if (void* block = std::malloc(size)) return block;
  throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return operator new(size); }

namespace zq::test {
namespace {

const std::string kFolder = "/job/";

// Presses Ctrl-C after some processor time. A script's own endless loop then ends; one that does
// not is a hang, which the fuzzer's time limit reports.
struct Patience {
  Patience() {
    platform::interruptRequested = false;
    std::signal(SIGPROF, [](int) { platform::interruptRequested = true; });
    SetTimer(500'000);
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

void RunJob(const JobBundle& job) {
  MemoryFiles files;
  for (const auto& [name, bytes] : job.files) files.Put(kFolder + name, bytes);
  const ScriptedTerminal terminal(job.answers);
  HostStatus status{.hostFlag = 1};
  const std::string commandLine = '"' + kFolder + job.script + "\" " + job.parameters;
  const Patience patience;
  const int result = ZQRunNowInC(commandLine.c_str(), &status);

  if (std::getenv("ZQ_FUZZ_SHOW")) std::fputs(terminal.shown.c_str(), stderr);
  const bool phaseFailed =
      status.compileStatus == ZQ_PHASE_FAILED || status.executeStatus == ZQ_PHASE_FAILED ||
      status.printStatus == ZQ_PHASE_FAILED || status.exportStatus == ZQ_PHASE_FAILED;
  Require(result == -1 || (result == 0 && !phaseFailed), "a failed phase fails the run");
  if (const auto script = job.files.find(job.script); script != job.files.end()) {
    const std::string* after = files.Get(kFolder + job.script);
    Require(after && *after == script->second, "a run leaves its script alone");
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

// One of the job's files that this target mutates; null when it has none.
std::string* PickFile(JobBundle& job, std::minstd_rand& random) {
  static const char* const pattern = std::getenv("ZQ_FUZZ_FILES");
  static const std::regex wanted(pattern ? pattern : "", std::regex::icase);
  std::vector<std::string*> files;
  for (auto& [name, bytes] : job.files) {
    if (std::regex_search(name, wanted)) files.push_back(&bytes);
  }
  return files.empty() ? nullptr : files[random() % files.size()];
}

// Mutates a short stretch. Half the time it keeps its length, since in a file of fixed positions
// any other change is found out at once.
void MutateStretch(std::string& bytes, std::minstd_rand& random) {
  constexpr std::size_t kStretch = 48;
  std::size_t start = random() % (bytes.size() + 1);
  // Internal files are mostly padding: move on to the next byte that says something.
  start = std::min(bytes.find_first_not_of('\0', start), bytes.size());
  start -= std::min<std::size_t>(start, random() % kStretch);
  const std::size_t length = std::min(kStretch, bytes.size() - start);

  std::string stretch = bytes.substr(start, length);
  const bool keepLength = length > 0 && random() % 2 == 0;
  stretch.resize(keepLength ? length : 2 * kStretch);
  const std::size_t mutated =
      LLVMFuzzerMutate(reinterpret_cast<std::uint8_t*>(stretch.data()), length, stretch.size());
  bytes.replace(start, length, stretch, 0, keepLength ? length : mutated);
}

// A place just behind a comma or a line end, where a statement or a record is likely to begin.
std::size_t NextBreak(const std::string& text, std::size_t from) {
  const std::size_t found = text.find_first_of(",\n", from);
  return found == std::string::npos ? text.size() : found + 1;
}

}  // namespace
}  // namespace zq::test

using namespace zq::test;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  RunJob(Unpack(data, size));
  return 0;
}

extern "C" std::size_t LLVMFuzzerCustomMutator(std::uint8_t* data, std::size_t size,
                                               std::size_t maxSize, unsigned seed) {
  std::minstd_rand random(seed);
  JobBundle job = Unpack(data, size);
  std::string* const file = PickFile(job, random);
  if (!file) return 0;
  if (random() % 50 == 0) {
    file->resize(random() % (file->size() + 1));
  } else {
    MutateStretch(*file, random);
  }
  return Pack(job, data, maxSize);
}

// Inserts a few statements or records of one job into another.
extern "C" std::size_t LLVMFuzzerCustomCrossOver(const std::uint8_t* data, std::size_t size,
                                                 const std::uint8_t* otherData,
                                                 std::size_t otherSize, std::uint8_t* out,
                                                 std::size_t maxSize, unsigned seed) {
  std::minstd_rand random(seed);
  JobBundle job = Unpack(data, size);
  JobBundle other = Unpack(otherData, otherSize);
  std::string* const target = PickFile(job, random);
  const std::string* const source = PickFile(other, random);
  if (!target || !source) return 0;
  const std::size_t start = NextBreak(*source, random() % (source->size() + 1));
  const std::size_t end = NextBreak(*source, start + random() % 80);
  target->insert(NextBreak(*target, random() % (target->size() + 1)), *source, start, end - start);
  return Pack(job, out, maxSize);
}
