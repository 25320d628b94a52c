#include "support/job.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "framework/files/text_files.h"

namespace zq::test {

namespace fs = std::filesystem;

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

}  // namespace zq::test
