#include "support/job.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "framework/files/text_files.h"
#include "framework/messages/log_tail.h"
#include "support/scripted_terminal.h"

namespace zq::test {

namespace fs = std::filesystem;

namespace {

// The job's own look at the log must not meet the faults that a test has set up for the run.
template <typename Work>
auto WithRealFiles(Work work) {
  platform::FileSystem* const inForce = platform::ReplaceFiles(nullptr);
  auto result = work();
  platform::ReplaceFiles(inForce);
  return result;
}

}  // namespace

std::string SourcePath(std::string_view name) { return (fs::path(ZQ_SOURCE_DIR) / name).string(); }

Job::Job() : folder_((fs::temp_directory_path() / "zq-job-XXXXXX").string()) {
  if (!::mkdtemp(folder_.data())) throw std::runtime_error("Cannot create " + folder_);
}

Job::~Job() {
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
  if (!(file << bytes << std::flush)) throw std::runtime_error("Cannot write " + path.string());
}

bool Job::Exists(std::string_view name) const { return fs::exists(Path(name)); }

std::string Job::Read(std::string_view name) const {
  std::ostringstream bytes;
  bytes << std::ifstream(Path(name), std::ios::binary).rdbuf();
  return bytes.str();
}

std::string Job::Text(std::string_view name) const {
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
  const ScriptedTerminal terminal(std::exchange(answers_, {}));
  const LogTail log = WithRealFiles([&] { return LogTail(Path(scriptName)); });
  status_ = {.hostFlag = 1};
  const std::string commandLine = '"' + Path(scriptName) + "\" " + std::string(parameters);
  const int result = ZQRunNowInC(commandLine.c_str(), &status_);
  shown_ = terminal.shown;
  log_ = WithRealFiles([&] { return log.Read().text; });
  return result;
}

}  // namespace zq::test
