/*
 * Checks the paths of an export's files and writes text to them line by line, holding back a
 * failed write until Close reports it.
 */
#include "export/output_file.h"

#include "framework/files/text_files.h"
#include "framework/messages/reports.h"

namespace zq::exporter {

int CheckExportPathIsFree(RunContext& run, std::string_view path) {
  if (CheckOutputIsNotTaken(run, path) != 0) return -1;
  return CheckOutputIsNotInput(run, path);
}

int OutputFile::Create(std::string_view path, Encoding encoding) {
  return ZQCreateFile(run_, path, encoding, file_);
}

void OutputFile::Line(std::string_view text) {
  if (ZQWriteText(run_, file_, Encoding::Utf8, std::string(text).append(kLineEnd)) != 0) {
    failed_ = true;
  }
}

int OutputFile::Close() {
  // Closing stands first in the test, so the file is closed even when a line has failed before.
  if (ZQCloseFile(run_, file_) == 0 && !failed_) return 0;
  ReportMessageWithPath(run_, Message::UnableToWriteInUse, file_.name);
  return -1;
}

}  // namespace zq::exporter
