// The files of an export that are written a line at a time. A write that fails is remembered, and
// it is closing the file that tells; so a writer only composes its lines.
#pragma once

#include <string>
#include <string_view>

#include "framework/run_context.h"
#include "framework/text/strings.h"

namespace zq::exporter {

inline constexpr std::string_view kLineEnd = "\r\n";

// Returns -1, after a report, when a file of the export would replace an output that the run has
// already written, or a file that it reads. Otherwise the path counts as an output of the run.
[[nodiscard]] int CheckExportPathIsFree(RunContext& run, std::string_view path);

class OutputFile {
 public:
  explicit OutputFile(RunContext& run) : run_(run) {}

  [[nodiscard]] int Create(std::string_view path, Encoding encoding);
  // The text is UTF-8.
  void Line(std::string_view text = "");
  // Returns -1, after a report, when anything could not be written.
  [[nodiscard]] int Close();

  const std::string& Path() const { return file_.name; }
  std::int64_t Bytes() const { return file_.written + std::ssize(file_.pending); }

 private:
  RunContext& run_;
  TextFile file_;
  bool failed_ = false;
};

}  // namespace zq::exporter
