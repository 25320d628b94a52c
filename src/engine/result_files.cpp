/*
 * Opens, reads and writes internal files so that a failure is reported where it occurs and callers
 * need only pass the result on. The two header readers share ReadHeader, which reads the bytes
 * through ReadWhole, decodes them and then judges the state.
 */
#include "engine/result_files.h"

#include <algorithm>
#include <string>

#include "framework/messages/log.h"
#include "framework/messages/reports.h"

namespace zq::engine {
namespace {

// Behind the label of a refused header: why it was refused.
constexpr std::string_view kOfAnotherKind = " A";
constexpr std::string_view kNotComplete = " B";

// The decoder passed in fixes both the header type and the number of bytes read from the start of
// the file.
template <typename Header, std::size_t kBytes>
std::optional<Header> ReadHeader(RunContext& run, platform::File& file, std::string_view name,
                                 std::string_view label,
                                 std::optional<Header> (*decode)(const StoredBytes<kBytes>&)) {
  StoredBytes<kBytes> bytes;
  if (ReadWhole(run, file, name, 0, bytes) != 0) return std::nullopt;
  std::optional<Header> header = decode(bytes);
  // Tested ahead of the general refusal, which would otherwise report an unfinished file as a disk
  // file error.
  if (header && header->state == FileState::BeingWritten) {
    RunMessageLogText(run, RunMessage::FileIncomplete, name);
    return std::nullopt;
  }
  if (!header || !header->IsComplete()) {
    // The label says which of the run's files it is, but not where it lies.
    ZQLogUtf8(run, LogLevel::Error, std::string(name));
    RunMessageLogText(run, RunMessage::DiskFileError,
                      std::string(label).append(header ? kNotComplete : kOfAnotherKind));
    return std::nullopt;
  }
  // Reached by accepted headers alone, so a refused file leaves the run's value as it was. A run
  // at 5 goes to 8 for a header of 8 and stays at 5 for one of 3.
  run.zqvars.minShow = std::max(run.zqvars.minShow, header->minShow);
  return header;
}

}  // namespace

// The caller owns the file, which is open for reading only, and must test for null.
std::unique_ptr<platform::File> OpenOtherRunsFile(RunContext& run, std::string_view name) {
  std::unique_ptr<platform::File> file =
      platform::Files().Open(name, platform::OpenMode::Read, platform::Spelling::Exact);
  if (!file) ReportFileMessage(run, Message::UnableToOpen, name);
  return file;
}

int ReadWhole(RunContext& run, platform::File& file, std::string_view name, std::int64_t offset,
              std::span<std::uint8_t> bytes) {
  const std::int64_t read = file.ReadAt(offset, bytes);
  // A short count, such as 40 of 64 bytes, means a damaged file; a negative one means that the
  // read itself failed.
  return read == std::ssize(bytes) ? 0 : ReportUnreadable(run, name, read >= 0);
}

int ReportUnreadable(RunContext& run, std::string_view name, bool damaged) {
  // Set before the message is reported, and left alone when the system's read failed.
  if (damaged) platform::SetLastErrorText("The file is damaged or has been cut short");
  ReportFileMessage(run, Message::UnableToRead, name);
  return -1;
}

// Unlike ReadWhole it draws no line between kinds of failure: any result of WriteAt other than 0
// is reported alike.
int WriteWhole(RunContext& run, platform::File& file, std::string_view name, std::int64_t offset,
               std::span<const std::uint8_t> bytes) {
  if (file.WriteAt(offset, bytes) == 0) return 0;
  ReportFileMessage(run, Message::UnableToWrite, name);
  return -1;
}

std::optional<IdfHeader> ReadIdfHeader(RunContext& run, platform::File& file, std::string_view name,
                                       std::string_view label) {
  return ReadHeader(run, file, name, label, DecodeIdfHeader);
}

std::optional<ItfHeader> ReadItfHeader(RunContext& run, platform::File& file, std::string_view name,
                                       std::string_view label) {
  return ReadHeader(run, file, name, label, DecodeItfHeader);
}

}  // namespace zq::engine
