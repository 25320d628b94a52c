// A job in a folder of its own, run through the library's real entry point.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "zq/zq.h"

namespace zq::test {

// The full path of a file of the project, such as an example.
std::string SourcePath(std::string_view name);

// A new, empty folder, removed with all it holds when this is destroyed.
class Job {
 public:
  Job();
  ~Job();
  Job(const Job&) = delete;
  Job& operator=(const Job&) = delete;

  // Names are relative to the job's folder. Write makes any folders that are missing.
  std::string Path(std::string_view name = "") const;
  void Write(std::string_view name, std::string_view bytes) const;
  bool Exists(std::string_view name) const;
  // The bytes as they are; empty when the file is missing.
  std::string Read(std::string_view name) const;
  // As UTF-8 whatever the file's encoding, without its byte-order mark and with "\n" line ends.
  std::string Text(std::string_view name) const;

  // Lines for the next run to take as the user's answers; after them the input ends.
  void Answer(std::initializer_list<std::string_view> lines);

  // Writes the script as "job.stp" and runs it. Both return what the entry point returns.
  int Run(std::string_view script, std::string_view parameters = "");
  int RunFile(std::string_view scriptName, std::string_view parameters = "");

  // Of the latest run: its status record, what it showed the user, and its lines of the log.
  const HostStatus& status() const { return status_; }
  const std::string& shown() const { return shown_; }
  const std::string& log() const { return log_; }

 private:
  std::string folder_;
  std::vector<std::string> answers_;
  HostStatus status_{};
  std::string shown_;
  std::string log_;
};

}  // namespace zq::test
