/*
 * Reads and writes text files, converting between encodings by way of UTF-16, and keeps the run
 * from overwriting what it reads or reading what it writes. Three lists in the run serve that
 * second task: opening for reading adds to protectedFiles, opening for writing adds to
 * outputFiles, and ClaimOwnFiles fills ownFiles, whose files need not exist yet. Written text is
 * converted at once but waits in the file's buffer until that is full, flushed or closed, so a
 * failure can surface in a later call. Reading takes a file whole and tells its encoding from its
 * bytes.
 */
#include "framework/files/text_files.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <limits>
#include <vector>

#include "framework/files/paths.h"
#include "framework/messages/log.h"
#include "framework/messages/reports.h"
#include "framework/run_context.h"
#include "framework/text/strings.h"
#include "platform/code_page.h"

namespace zq {
namespace {

using platform::Files;
using platform::OpenMode;
using platform::Spelling;

// Widen and Encode copy the units without swapping bytes, and the mark FF FE announces just that
// order.
static_assert(std::endian::native == std::endian::little, "UTF-16 units are stored as they lie");

constexpr std::size_t kWriteBufferBytes = 64 * 1024;
constexpr char kCtrlZ = 26;

// Whether the path leads to one of the files. Only files that exist can be the same.
bool LeadsToAny(std::string_view path, std::span<const std::string> files) {
  // The name is taken by value because a final "(FIXEDLEN)" is no part of the path and is cut off
  // the copy.
  return std::ranges::any_of(files, [&](std::string file) {
    StripFixedLen(file);
    return !file.empty() && Files().SameFile(path, file);
  });
}

bool IsInput(const RunContext& run, std::string_view path, Spelling spelling) {
  if (!Files().Exists(path, spelling)) return false;
  for (const DataInput& input : run.dataInputs) {
    if (LeadsToAny(path, std::span(&input.listPath, 1)) || LeadsToAny(path, input.files)) {
      return true;
    }
  }
  return LeadsToAny(path, std::span(&run.scriptPath, 1)) || LeadsToAny(path, run.protectedFiles);
}

bool IsOutput(const RunContext& run, std::string_view path) {
  return Files().Exists(path) && LeadsToAny(path, run.outputFiles);
}

bool IsOwnFile(const RunContext& run, std::string_view path) {
  return std::ranges::any_of(run.ownFiles,
                             [&](const std::string& file) { return NameSameFile(path, file); });
}

void Remember(std::vector<std::string>& files, std::string_view path) {
  if (std::ranges::find(files, path) == files.end()) files.emplace_back(path);
}

// Reports a failure to write the file and tells whether to try again. The log's own failures are
// only shown.
bool RetryWriting(RunContext& run, const TextFile& file) {
  // The log is known by its address, so callers must pass the very object run.zqvars.logFile.
  return AskRetryAfterFileError(run, ScriptError::UnableToWrite, "File Error", file.name,
                                &file == &run.zqvars.logFile ? Logged::No : Logged::Yes);
}

// After this, writes, flushes and the close give -1 at once, so the user is not asked again about
// the same file.
int GiveUp(TextFile& file) {
  file.failed = true;
  file.pending.clear();
  return -1;
}

std::string_view MarkOf(const RunContext& run, Encoding encoding) {
  if (encoding == Encoding::Utf16) return kUtf16Mark;
  return encoding == Encoding::Utf8 && !run.noBom ? kUtf8Mark : "";
}

int OpenForWriting(RunContext& run, std::string_view path, OpenMode mode, Spelling spelling,
                   Encoding encoding, TextFile& file) {
  if (CheckOutputIsNotInput(run, path, spelling) != 0) return -1;
  file = {.name = std::string(path), .encoding = encoding};
  for (;;) {
    file.handle = Files().Open(file.name, mode, spelling);
    // The size is asked in the same step because `written` must be the offset where the first
    // buffered byte will land; an unknown size counts as a failed opening.
    if (file.handle && (file.written = file.handle->Size()) >= 0) break;
    file.handle.reset();
    if (!RetryWriting(run, file)) return -1;
  }
  // The mark only enters the buffer, so even a file that gets no text receives it at the close.
  // Appending to a file with content adds none.
  if (file.written == 0) file.pending = MarkOf(run, encoding);
  return 0;
}

int WriteEncoded(RunContext& run, TextFile& file, std::string_view bytes) {
  if (file.failed || !file.IsOpen()) return -1;
  file.pending.append(bytes);
  return file.pending.size() < kWriteBufferBytes ? 0 : ZQFlushFile(run, file);
}

std::optional<std::string> ReadAllBytes(RunContext& run, std::string_view path) {
  const std::unique_ptr<platform::File> file = ZQOpenFileForRead(run, path);
  if (!file) return std::nullopt;

  const std::int64_t size = file->Size();
  // A negative size or count keeps the system's own error text for the report. Only the two cases
  // that are no system errors, too large and cut short, set a text here.
  if (size > std::numeric_limits<std::int32_t>::max()) {
    platform::SetLastErrorText("The file is too large");
  } else if (size >= 0) {
    std::string bytes(static_cast<std::size_t>(size), '\0');
    const std::int64_t count = file->Read(WritableBytes(bytes));
    if (count == size) return bytes;
    if (count >= 0) platform::SetLastErrorText("The file changed while it was read");
  }
  ZQSysError(run, ScriptError::UnableToRead, path);
  return std::nullopt;
}

struct StoredText {
  Encoding encoding = Encoding::Ansi;
  std::string bytes;
};

// How a file without a byte-order mark is told to be UTF-8.
enum class UnmarkedUtf8 {
  UnlessAnsiWanted,  // When it can be read as such, unless it is wanted as ANSI.
  WhenItShows,       // Also when it is wanted as ANSI, if it holds a character beyond ASCII.
};

// Tells the encoding and strips the marks at both ends.
StoredText Recognise(std::string bytes, Encoding wanted,
                     UnmarkedUtf8 rule = UnmarkedUtf8::UnlessAnsiWanted) {
  if (bytes.size() > kUtf16Mark.size() && bytes.starts_with(kUtf16Mark)) {
    bytes.erase(0, kUtf16Mark.size());
    // Dropping an odd last byte first keeps the comparison below on whole units: 41 00 1A 00 0D
    // becomes 41 00 1A 00 and then 41 00.
    bytes.resize(bytes.size() / 2 * 2);
    constexpr char kWideCtrlZ[] = {kCtrlZ, 0};
    while (bytes.ends_with(std::string_view(kWideCtrlZ, 2))) bytes.resize(bytes.size() - 2);
    return {Encoding::Utf16, std::move(bytes)};
  }
  if (bytes.empty()) return {};

  const bool marked = bytes.starts_with(kUtf8Mark);
  if (marked) bytes.erase(0, kUtf8Mark.size());
  bytes.resize(bytes.find_last_not_of(kCtrlZ) + 1);
  bool ascii = true;
  // Unmarked plain ASCII takes the wanted encoding and so needs no conversion. The bytes C3 A9,
  // wanted as ANSI, stay ANSI under the first rule and are one UTF-8 character under the second.
  // `ascii` must be tested last, after IsUtf8Text has had the chance to set it.
  const bool utf8 = marked || (wanted != Encoding::Ansi && IsUtf8Text(bytes)) ||
                    (rule == UnmarkedUtf8::WhenItShows && IsUtf8Text(bytes, &ascii) && !ascii);
  return {utf8 ? Encoding::Utf8 : Encoding::Ansi, std::move(bytes)};
}

// The number under which the log names a conversion.
int ConversionCode(Encoding from, Encoding to) {
  // Rows are the encoding found and columns the wanted one, both counted from 1, so the encodings
  // must have the values 1 to 3. From 1 to 3 gives code 4; equal ones give 0.
  constexpr int kCodes[3][3] = {{0, 1, 4}, {2, 0, 5}, {3, 6, 0}};
  return kCodes[static_cast<int>(from) - 1][static_cast<int>(to) - 1];
}

std::optional<StoredText> ReadStoredText(RunContext& run, std::string_view path, Encoding wanted,
                                         Encoding* found,
                                         UnmarkedUtf8 rule = UnmarkedUtf8::UnlessAnsiWanted) {
  std::optional<std::string> bytes = ReadAllBytes(run, path);
  if (!bytes) return std::nullopt;
  StoredText text = Recognise(std::move(*bytes), wanted, rule);
  if (found) *found = text.encoding;
  if (run.info && text.encoding != wanted && !text.bytes.empty()) {
    LogLong(run, LogLevel::Info, "File conversion code", ConversionCode(text.encoding, wanted));
  }
  return text;
}

std::u16string Widen(Encoding encoding, std::string_view bytes) {
  if (encoding == Encoding::Ansi) return AnsiToWide(bytes);
  if (encoding == Encoding::Utf8) return Utf8ToWide(bytes);
  std::u16string wide(bytes.size() / 2, u' ');
  std::memcpy(wide.data(), bytes.data(), wide.size() * 2);
  return wide;
}

std::string Encode(Encoding encoding, std::u16string_view text) {
  if (encoding == Encoding::Ansi) return WideToAnsi(text);
  if (encoding == Encoding::Utf8) return WideToUtf8(text);
  return {reinterpret_cast<const char*>(text.data()), text.size() * 2};
}

}  // namespace

bool NameSameFile(std::string_view name, std::string_view own) {
  const bool nameFound = Files().Exists(name);
  const bool ownFound = Files().Exists(own, Spelling::Exact);
  // One that exists and one that does not cannot be the same file; names are compared only when
  // neither is there.
  if (nameFound || ownFound) return nameFound && ownFound && Files().SameFile(name, own);
  // Once one of them has been written, the other's name finds it in any case.
  return EqualsNoCase(Files().Resolved(name), Files().Resolved(own));
}

// A writer that goes on to report its failure to open the file gives this as the reason, in place
// of whatever the system said last.
constexpr std::string_view kReadByThisRun =
    "This run has read the file, so no output may replace it";
constexpr std::string_view kWrittenByThisRun = "Another output of this run has the same name";

namespace {

bool RefusedAsRead(RunContext& run, std::string_view path, Spelling spelling) {
  if (!IsInput(run, path, spelling)) return false;
  ReportMessageWithPath(run, Message::DuplicateUsage, path);
  platform::SetLastErrorText(kReadByThisRun);
  return true;
}

}  // namespace

int CheckOutputIsNotInput(RunContext& run, std::string_view path, Spelling spelling) {
  // A refused path must not be remembered: as an output, it would be refused by
  // CheckInputIsNotOutput when the script names it to be read.
  if (RefusedAsRead(run, path, spelling)) return -1;
  Remember(run.outputFiles, path);
  return 0;
}

int CheckOutputIsNotTaken(RunContext& run, std::string_view path) {
  // Ask this before the path goes through CheckOutputIsNotInput or is created. Those remember it,
  // and once the file exists it would count as taken by itself.
  if (!IsOutput(run, path)) return 0;
  ReportMessageWithPath(run, Message::OutputNameTaken, path);
  platform::SetLastErrorText(kWrittenByThisRun);
  return -1;
}

int ClaimOwnFiles(RunContext& run, std::vector<std::string> files) {
  for (const std::string& file : files) {
    // Punch files are among them, and are opened in any case.
    if (RefusedAsRead(run, file, Spelling::AnyCase)) return -1;
  }
  // The list is replaced only when every file has passed; a refusal leaves the earlier one.
  run.ownFiles = std::move(files);
  return 0;
}

int CheckInputIsNotOutput(RunContext& run, std::string_view path) {
  if (!IsOutput(run, path) && !IsOwnFile(run, path)) return 0;
  ReportMessageWithPath(run, Message::DuplicateUsage, path);
  return -1;
}

std::unique_ptr<platform::File> ZQOpenFileForRead(RunContext& run, std::string_view path) {
  do {
    if (auto file = Files().Open(path, OpenMode::Read)) {
      // Only a file that was really opened is protected. An output of the run is left out, as
      // otherwise the run could not write it again.
      if (!IsOutput(run, path)) Remember(run.protectedFiles, path);
      return file;
    }
  } while (AskRetryAfterFileError(run, ScriptError::UnableToRead, "File error in ZQOpenFileForRead",
                                  path));
  return nullptr;
}

int ZQCreateFile(RunContext& run, std::string_view path, Encoding encoding, TextFile& file,
                 Spelling spelling) {
  return OpenForWriting(run, path, OpenMode::Create, spelling, encoding, file);
}

int ZQOpenFileForAppend(RunContext& run, std::string_view path, Encoding encoding, TextFile& file,
                        Spelling spelling) {
  // Nothing looks at the content already there, so the caller must pass the encoding that the file
  // has.
  return OpenForWriting(run, path, OpenMode::Append, spelling, encoding, file);
}

int ZQWriteText(RunContext& run, TextFile& file, Encoding source, std::string_view text) {
  // Text in the file's own encoding goes in untouched. Otherwise each call is converted on its
  // own, so a character of several bytes must not be split between two calls.
  if (source == file.encoding) return WriteEncoded(run, file, text);
  return ZQWriteText(run, file, Widen(source, text));
}

int ZQWriteText(RunContext& run, TextFile& file, std::u16string_view text) {
  return WriteEncoded(run, file, Encode(file.encoding, text));
}

int ZQFlushFile(RunContext& run, TextFile& file) {
  if (file.failed) return -1;
  if (file.pending.empty()) return 0;

  // A failed write may have stored a part, so each retry starts from the same place.
  for (int result = file.handle->Write(BytesOf(file.pending)); result != 0;
       result = file.handle->WriteAt(file.written, BytesOf(file.pending))) {
    if (!RetryWriting(run, file)) return GiveUp(file);
  }
  // This moves on only when the whole buffer is stored, which keeps it the offset where `pending`
  // begins.
  file.written += static_cast<std::int64_t>(file.pending.size());
  file.pending.clear();
  return 0;
}

int ZQSyncFile(RunContext& run, TextFile& file) {
  if (ZQFlushFile(run, file) != 0) return -1;
  while (file.IsOpen() && file.handle->Flush() != 0) {
    if (!RetryWriting(run, file)) return GiveUp(file);
  }
  return 0;
}

int ZQCloseFile(RunContext& run, TextFile& file) {
  if (!file.IsOpen()) return 0;
  const int flushed = ZQFlushFile(run, file);
  // The handle is taken out before either result is looked at, so when the flush failed, leaving
  // the function still frees it.
  const std::unique_ptr<platform::File> handle = std::move(file.handle);
  if (flushed != 0) return -1;
  if (handle->Close() == 0) return 0;
  ReportFileMessage(run, Message::UnableToClose, file.name);
  return -1;
}

int ZQWriteWholeFile(RunContext& run, std::string_view path, Encoding encoding, Encoding source,
                     std::string_view text) {
  TextFile file;
  if (ZQCreateFile(run, path, encoding, file) != 0) return -1;
  if (ZQWriteText(run, file, source, text) != 0) return -1;
  if (run.info && ZQSyncFile(run, file) != 0) return -1;
  return ZQCloseFile(run, file);
}

void ZQDeleteFile(RunContext& run, std::string_view path) {
  // A deleted output stays in outputFiles but no longer counts as one, since IsOutput asks for an
  // existing file.
  if (Files().Exists(path, Spelling::Exact) && !IsInput(run, path, Spelling::Exact)) {
    Files().Remove(path);
  }
}

namespace {

std::optional<std::string> ReadConverted(RunContext& run, std::string_view path, Encoding wanted,
                                         Encoding* found, UnmarkedUtf8 rule) {
  std::optional<StoredText> text = ReadStoredText(run, path, wanted, found, rule);
  if (!text) return std::nullopt;
  if (text->encoding == wanted) return std::move(text->bytes);
  return Encode(wanted, Widen(text->encoding, text->bytes));
}

}  // namespace

std::optional<std::string> ZQReadWholeFile(RunContext& run, std::string_view path, Encoding wanted,
                                           Encoding* found) {
  return ReadConverted(run, path, wanted, found, UnmarkedUtf8::UnlessAnsiWanted);
}

std::optional<std::string> ZQReadScriptFile(RunContext& run, std::string_view path,
                                            Encoding wanted) {
  return ReadConverted(run, path, wanted, nullptr, UnmarkedUtf8::WhenItShows);
}

std::string DecodeText(std::string bytes) {
  const StoredText text = Recognise(std::move(bytes), Encoding::Utf8);
  return WideToUtf8(Widen(text.encoding, text.bytes));
}

std::string WithPlainLineEnds(std::string_view text) {
  std::string plain;
  for (const char c : text) {
    // Only the CR directly before the LF goes: "a\r\r\nb" keeps one CR, and a lone CR stays.
    if (c == '\n' && plain.ends_with('\r')) plain.pop_back();
    plain.push_back(c);
  }
  return plain;
}

// With width 4, "\r\n\nabcdef\n" read from 0 gives "abcd", 2 skipped lines and position 10: the
// cut rest is consumed with its line, and a line holding only a CR is empty.
std::optional<std::string> GetBufferLine(std::string_view text, std::size_t& position,
                                         std::size_t width, int* skipped) {
  if (skipped) *skipped = 0;
  std::string line;
  // A NUL is not passed, so a later call from the same position gives nothing again.
  while (position < text.size() && text[position] != '\0') {
    const char c = text[position++];
    if (c == '\n') {
      if (!line.empty()) return line;
      if (skipped) ++*skipped;
    } else if (c != '\r' && line.size() < width) {
      line.push_back(c);
    }
  }
  if (line.empty()) return std::nullopt;
  return line;
}

}  // namespace zq
