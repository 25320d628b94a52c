/*
 * Runs scripts in a temporary folder through ZQRunNowInC and keeps the status, the terminal output
 * and the new log lines of the latest run. RunFile does the work: it puts a scripted terminal in
 * force, notes the state of the log, runs, and then collects the results. When a seed folder is
 * named, it also saves the run's inputs there as bundles, once before the run and in variations
 * after a successful one.
 */
#include "support/job.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "framework/files/log_tail.h"
#include "framework/files/text_files.h"
#include "framework/text/strings.h"
#include "support/job_bundle.h"
#include "support/scripted_terminal.h"

namespace zq::test {

namespace fs = std::filesystem;

namespace {

// The job's own look at the log must not meet the faults that a test has set up for the run.
template <typename Work>
auto WithRealFiles(Work work) {
  // The file system in force is handed back here and restored below. The work must return a value,
  // which is held meanwhile.
  platform::FileSystem* const inForce = platform::ReplaceFiles(nullptr);
  auto result = work();
  platform::ReplaceFiles(inForce);
  return result;
}

// scripts/fuzz names a folder here, to collect every run of the tests as a seed.
const char* SeedFolder() { return std::getenv("ZQ_SEED_FOLDER"); }

// Callers must have checked that SeedFolder() is not null. Only files without a blank in their
// names are packed, which leaves out outputs such as "job Log.txt".
void SaveSeed(const Job& job, JobBundle bundle) {
  constexpr std::size_t kLargestSeed = 100'000;
  for (const auto& entry : fs::recursive_directory_iterator(job.Path())) {
    const std::string name = entry.path().lexically_relative(job.Path()).string();
    if (!entry.is_regular_file() || name.find(' ') != std::string::npos) continue;  // An output.
    // One file that is too large gives up the whole seed, since a bundle without it would describe
    // a different run.
    if (entry.file_size() > kLargestSeed) return;
    bundle.files[name] = job.Read(name);
  }
  const std::string bytes = PackBundle(bundle);
  if (bytes.size() > kLargestSeed) return;
  // Naming a seed by the hash of its bytes makes equal runs share one file.
  const std::string name = Format("%016zx", std::hash<std::string>()(bytes));
  std::ofstream(fs::path(SeedFolder()) / name, std::ios::binary) << bytes;
}

// Runs that start from the internal files which this one has left.
void SaveFollowingSeeds(const Job& job, const JobBundle& bundle) {
  for (const char* steps : {"EP", "EP ADDWRT ADDTAB", "P CSV2002 XTABML", "X EXPORT=SPSS;SSS"}) {
    SaveSeed(job, {bundle.script, std::string(steps) + ' ' + bundle.parameters, bundle.answers});
  }
}

}  // namespace

std::string SourcePath(std::string_view name) { return (fs::path(ZQ_SOURCE_DIR) / name).string(); }

Job::Job() : folder_((fs::temp_directory_path() / "zq-job-XXXXXX").string()) {
  // mkdtemp replaces the X's in place, so folder_ holds the real name from here on.
  if (!::mkdtemp(folder_.data())) throw std::runtime_error("Cannot create " + folder_);
}

Job::~Job() {
  // With an error code remove_all reports a failure instead of throwing, which a destructor must
  // not do.
  std::error_code ignored;
  fs::remove_all(folder_, ignored);
}

std::string Job::Path(std::string_view name) const {
  return name.empty() ? folder_ : folder_ + '/' + std::string(name);
}

void Job::Write(std::string_view name, std::string_view bytes) const {
  const fs::path path = Path(name);
  fs::create_directories(path.parent_path());
  std::ofstream file(path, std::ios::binary);
  // Flushing before the test makes a failure to store the bytes show up here, not unnoticed when
  // the file closes.
  if (!(file << bytes << std::flush)) throw std::runtime_error("Cannot write " + path.string());
}

bool Job::Exists(std::string_view name) const { return fs::exists(Path(name)); }

std::string Job::Read(std::string_view name) const {
  std::ostringstream bytes;
  // A missing file inserts nothing and merely sets the fail bit of `bytes`, so str() still gives
  // an empty string.
  bytes << std::ifstream(Path(name), std::ios::binary).rdbuf();
  return bytes.str();
}

std::string Job::Text(std::string_view name) const {
  // Decoding comes first, so that line ends are sought in UTF-8 and not in the file's own
  // encoding.
  return WithPlainLineEnds(DecodeText(Read(name)));
}

void Job::Answer(std::initializer_list<std::string_view> lines) {
  answers_.assign(lines.begin(), lines.end());
}

int Job::Run(std::string_view script, std::string_view parameters) {
  Write("job.stp", script);
  return RunFile("job.stp", parameters);
}

int Job::RunFile(std::string_view scriptName, std::string_view parameters) {
  // The bundle copies the answers before they are moved to the terminal below, because the seeds
  // saved after the run need them too.
  const JobBundle bundle{std::string(scriptName), std::string(parameters), answers_};
  if (SeedFolder()) SaveSeed(*this, bundle);

  // Taking the answers out leaves none for the next run, which must call Answer again to have any.
  const ScriptedTerminal terminal(std::exchange(answers_, {}));
  // This must come before the run: it marks where the log stands, so that Read gives only what the
  // run adds.
  const LogTail log = WithRealFiles([&] { return LogTail(Path(scriptName)); });
  // A fresh record keeps the counts of an earlier run out of this one.
  status_ = {.hostFlag = 1};
  const std::string commandLine = '"' + Path(scriptName) + "\" " + std::string(parameters);
  const int result = ZQRunNowInC(commandLine.c_str(), &status_);
  shown_ = terminal.shown;
  log_ = WithRealFiles([&] { return log.Read().text; });
  if (SeedFolder() && result == 0) SaveFollowingSeeds(*this, bundle);
  return result;
}

}  // namespace zq::test
