/*
 * Moves records between raw data files and arrays of punch words. Reading goes from udread through
 * udrecord, which takes a line or a fixed number of bytes according to the layout, to
 * DecodeRawRecord. Writing gathers encoded records in `pending` and sends them out in blocks at
 * the stream's position. OpenRawFile must come first and CloseRawFile last, since what remains in
 * `pending` is written only there. A failed write marks the stream, so that later writes and the
 * close return -1 as well.
 */
#include "formats/raw_data/raw_files.h"

#include <algorithm>
#include <optional>
#include <string>

#include "formats/raw_data/card_codecs.h"
#include "formats/raw_data/text_lines.h"
#include "framework/messages/reports.h"
#include "framework/run_context.h"

namespace zq {
namespace {

using namespace std::string_view_literals;

// The twelfth faulty record and those after it are counted without a message, and reading or
// writing goes on.
constexpr std::int64_t kFaultyRecordsShown = 11;
constexpr std::size_t kWriteBlockBytes = 65536;

// Repeats the operation for as long as it fails and the user asks to retry.
template <typename Operation>
int WithRetry(RunContext& run, Message failure, std::string_view path, Operation succeeds) {
  // The operation runs again from its beginning on each retry, so it must be repeatable. The
  // result is 0 once it succeeds and -1 when the user gives up.
  while (!succeeds()) {
    if (ReportFileMessage(run, failure, path, BoxType::RetryCancel) != Button::Retry) return -1;
  }
  return 0;
}

// Appending to a missing file falls back to Create; an existing one is opened for update, which
// keeps its contents.
platform::OpenMode SystemMode(RawOpenMode mode, std::string_view path) {
  if (mode == RawOpenMode::Read) return platform::OpenMode::Read;
  const bool extend = mode == RawOpenMode::Append && platform::Files().Exists(path);
  return extend ? platform::OpenMode::Update : platform::OpenMode::Create;
}

// Returns -1 when the user would rather not go on.
int CountFaultyRecord(RunContext& run, DataFileDesc& file) {
  if (++file.faultyRecords > kFaultyRecordsShown) return 0;
  const Button answer =
      ReportMessageWithPath(run, Message::FaultyRecord, file.stream.name, BoxType::OkCancel);
  return answer == Button::Cancel ? -1 : 0;
}

// A line of a layout whose columns take a fixed number of bytes only loses, when it is cut, what
// lies beyond the longest record. In the others any column may be among the lost bytes.
int CheckLineWhole(RunContext& run, DataFileDesc& file) {
  // RecordBytes for one column is above 0 just for layouts with a fixed number of bytes per
  // column.
  if (!file.stream.lineCut || RecordBytes(file.dataType, 1) > 0) return 0;
  const std::int64_t line = file.linesRead + file.blankLines + 1;
  ReportRunMessageWithText(run, RunMessage::LineTooLongForLayout,
                           file.stream.name + " line " + std::to_string(line));
  return -1;
}

std::optional<std::string_view> NextLine(RunContext& run, DataFileDesc& file) {
  const bool wide = file.dataType == RawDataType::Uni;
  // At position 0 the byte-order mark must be passed, or it would become the first column. The
  // encoding returned is not needed, as the layout already settles it.
  if (wide && file.stream.filePos == 0) StartText(run, file.stream);
  // The sv suffix keeps the NUL in the literal; a conversion from a plain C string would stop
  // before it.
  const std::string_view carriageReturn = wide ? "\r\0"sv : "\r"sv;
  // Room for the carriage return lets a line of the full permitted length through without being
  // cut.
  const std::size_t limit = LongestLineBytes(file.dataType) + carriageReturn.size();
  std::optional<std::string_view> line =
      TakeLine(run, file.stream, wide ? LineEnd::WideLineFeedOrNul : LineEnd::LineFeedOrNul, limit);
  if (line && line->ends_with(carriageReturn)) line->remove_suffix(carriageReturn.size());
  return line;
}

// The bytes of the next record. A final Ctrl-Z is data when it completes a record.
std::optional<std::string_view> udrecord(RunContext& run, DataFileDesc& file, std::size_t columns) {
  if (IsLineLayout(file.dataType)) return NextLine(run, file);
  const std::size_t length = RecordBytes(file.dataType, columns);
  std::string_view record = TakeBytes(run, file.stream, length);
  // With a length of 80, a lone Ctrl-Z at the end of the file becomes an empty record and so ends
  // the reading, while one that is the 80th byte stays.
  if (record.size() < length && record.ends_with(kControlZ)) record.remove_suffix(1);
  if (record.empty()) return std::nullopt;
  return record;
}

// In the three layouts named here only a line without bytes is blank, so a line of spaces counts
// as read. Elsewhere the decoded words decide, which is why this must run after decoding.
bool IsBlankRecord(RawDataType type, std::string_view bytes, std::span<const PunchWord> words) {
  if (type == RawDataType::Asc || type == RawDataType::Cbc || type == RawDataType::Cbe) {
    return bytes.empty();
  }
  return std::ranges::all_of(words, [](PunchWord word) { return word == 0; });
}

// A retry writes the same bytes at the same position. Once the user gives up, `failed` stays set
// and `pending` is still emptied, so records that follow do not pile up in memory.
int WritePending(RunContext& run, DataFileDesc& file) {
  ByteStream& stream = file.stream;
  const std::span bytes = BytesOf(file.pending);
  if (!stream.failed && !bytes.empty()) {
    stream.failed = WithRetry(run, Message::UnableToWrite, stream.name, [&] {
                      return stream.handle->WriteAt(stream.filePos, bytes) == 0;
                    }) != 0;
    stream.filePos += std::ssize(bytes);
  }
  file.pending.clear();
  return stream.failed ? -1 : 0;
}

int FinishWriting(RunContext& run, DataFileDesc& file) {
  if (WritePending(run, file) != 0) return -1;
  // The flush, with its own retry, is made only when the run has its `info`.
  if (!run.info) return 0;
  return WithRetry(run, Message::UnableToFlush, file.stream.name,
                   [&] { return file.stream.handle->Flush() == 0; });
}

}  // namespace

int OpenRawFile(RunContext& run, DataFileDesc& file, std::string_view path, RawDataType type,
                RawOpenMode mode, std::size_t fixedLength) {
  file = {.stream = {.name = std::string(path), .fixedLength = fixedLength},
          .dataType = type,
          .openMode = mode};
  const bool writing = mode != RawOpenMode::Read;
  // The comparison covers both Refused and Unknown. Csv is turned away for writing only.
  if (type <= RawDataType::Unknown || (writing && type == RawDataType::Csv)) {
    ReportMessageWithPath(run, Message::IncorrectSuffix, path);
    return -1;
  }
  // This has to come before the opening, because Create would already have replaced the input.
  if (writing && CheckOutputIsNotInput(run, path) != 0) return -1;

  ByteStream& stream = file.stream;
  const auto open = [&] {
    stream.handle = platform::Files().Open(path, SystemMode(mode, path));
    if (stream.handle && mode == RawOpenMode::Append) stream.filePos = stream.handle->Size();
    // A negative size means that the end of the file is unknown. Dropping the handle makes the
    // attempt count as failed, so the user is offered a retry.
    if (stream.filePos < 0) stream.handle.reset();
    return file.IsOpen();
  };
  if (WithRetry(run, Message::UnableToOpen, path, open) != 0) return -1;
  // The mark goes out with the first block. Text appended to a file that has contents gets no
  // second one.
  if (writing && type == RawDataType::Uni && stream.filePos == 0) file.pending = kUtf16Mark;
  return 0;
}

ReadResult udread(RunContext& run, DataFileDesc& file, std::span<PunchWord> words) {
  const std::optional<std::string_view> bytes = udrecord(run, file, words.size());
  if (!bytes) return EndOrFailure(file.stream);
  // A cut line is still decoded, so `words` holds what could be read, and a record that is both
  // cut and undecodable counts as one fault.
  const bool whole = !IsLineLayout(file.dataType) || CheckLineWhole(run, file) == 0;
  const bool decoded = DecodeRawRecord(file.dataType, *bytes, words) == 0;
  if ((!whole || !decoded) && CountFaultyRecord(run, file) != 0) {
    return ReadResult::Failed;
  }
  // Counting comes last, since CheckLineWhole works out its line number from the counts before
  // this record.
  ++(IsBlankRecord(file.dataType, *bytes, words) ? file.blankLines : file.linesRead);
  return ReadResult::Record;
}

int udwrite(RunContext& run, DataFileDesc& file, std::span<const PunchWord> words) {
  words = words.first(std::min(words.size(), kMaxRecordColumns));
  // Encoding may have added part of the record when it fails. If the user cancels, cutting back to
  // this size removes that part and keeps the earlier records.
  const std::size_t start = file.pending.size();
  if (EncodeRawRecord(file.dataType, words, file.pending) != 0 &&
      CountFaultyRecord(run, file) != 0) {
    file.pending.resize(start);
    return -1;
  }
  if (IsLineLayout(file.dataType)) {
    file.pending += file.dataType == RawDataType::Uni ? "\r\0\n\0"sv : "\r\n"sv;
  }
  ++file.linesWritten;
  // After a failure WritePending is called for each record, whatever the size, to discard it and
  // return -1.
  return file.stream.failed || file.pending.size() >= kWriteBlockBytes ? WritePending(run, file)
                                                                       : 0;
}

int CloseRawFile(RunContext& run, DataFileDesc& file) {
  if (!file.IsOpen()) return 0;
  // A failure here does not return at once: the handle must still be closed and released.
  int result = file.openMode == RawOpenMode::Read ? 0 : FinishWriting(run, file);
  // The handle is gone even when closing fails, so there is nothing to retry.
  if (file.stream.handle->Close() != 0) {
    ReportFileMessage(run, Message::UnableToClose, file.stream.name);
    result = -1;
  }
  file.stream.handle.reset();
  return result;
}

}  // namespace zq
