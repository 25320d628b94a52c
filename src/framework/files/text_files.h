// Text files in the three encodings. Every failure is reported here, with the chance to retry, so
// callers only pass -1 up. Nothing here sets the stop flag: that is the caller's decision.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "framework/state/text_file.h"
#include "platform/file_system.h"

namespace zq {

struct RunContext;

inline constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";
inline constexpr std::string_view kUtf16Mark = "\xFF\xFE";

// A text as the bytes that files read and write.
inline std::span<const std::uint8_t> BytesOf(std::string_view text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}
inline std::span<std::uint8_t> WritableBytes(std::string& text) {
  return {reinterpret_cast<std::uint8_t*>(text.data()), text.size()};
}

// Returns -1, after a report, when the path leads to the script, to one of the run's raw data
// files or list files, or to any file that the run has read. Otherwise the path counts from now on
// as an output of the run. Whoever creates, changes or deletes an output by other means than the
// functions below asks this first, saying how the output's name is matched.
[[nodiscard]] int CheckOutputIsNotInput(RunContext& run, std::string_view path,
                                        platform::Spelling spelling = platform::Spelling::AnyCase);

// The files that the run is to write, all named before any but the log is opened. Returns -1, after
// a report, when one of them is a file that the run reads; otherwise the script may from now on
// name none of them to be read, whether it exists yet or not.
[[nodiscard]] int ClaimOwnFiles(RunContext& run, std::vector<std::string> files);

// Whether a name that the user gave leads to a file of the run, which is held to its spelling: one
// that exists, or one that is still to be written and that the name would then find, through links
// and "..", and in any case.
bool NameSameFile(std::string_view name, std::string_view own);

// Returns -1, after a report, when an output that this run has already written has the path.
[[nodiscard]] int CheckOutputIsNotTaken(RunContext& run, std::string_view path);

// Returns -1, after a report, when the path leads to an output of this run, or to one of the files
// that it has claimed. Whoever reads a file that the script names asks this first.
[[nodiscard]] int CheckInputIsNotOutput(RunContext& run, std::string_view path);

// A file opened here, unless the run wrote it itself, is protected from the run's outputs for the
// rest of the run. Null when the user gives up.
std::unique_ptr<platform::File> ZQOpenFileForRead(RunContext& run, std::string_view path);

// Both begin a new or empty file with the byte-order mark of its encoding, and both refuse to
// touch an input of the run, in any case. An output named after the script is held to its
// spelling, so that it never takes the place of another script's whose name differs only in case;
// a file that the user names to be written is matched as the user's names of files are.
[[nodiscard]] int ZQCreateFile(RunContext& run, std::string_view path, Encoding encoding,
                               TextFile& file,
                               platform::Spelling spelling = platform::Spelling::Exact);
[[nodiscard]] int ZQOpenFileForAppend(RunContext& run, std::string_view path, Encoding encoding,
                                      TextFile& file,
                                      platform::Spelling spelling = platform::Spelling::Exact);

// Converts the text to the file's encoding and writes it. `source` is Ansi or Utf8.
[[nodiscard]] int ZQWriteText(RunContext& run, TextFile& file, Encoding source,
                              std::string_view text);
[[nodiscard]] int ZQWriteText(RunContext& run, TextFile& file, std::u16string_view text);

// Hands what is buffered to the system; the second also waits until it is on the disk.
[[nodiscard]] int ZQFlushFile(RunContext& run, TextFile& file);
[[nodiscard]] int ZQSyncFile(RunContext& run, TextFile& file);

// Returns -1 when this or any earlier write failed. Closing a closed file succeeds.
[[nodiscard]] int ZQCloseFile(RunContext& run, TextFile& file);

[[nodiscard]] int ZQWriteWholeFile(RunContext& run, std::string_view path, Encoding encoding,
                                   Encoding source, std::string_view text);

// Deletes the file if it exists as spelled and is not an input of the run: an output that the run
// is about to write afresh. Reports nothing.
void ZQDeleteFile(RunContext& run, std::string_view path);

// Reads a whole text file as `wanted` (Ansi or Utf8), whatever it is stored in, without its
// byte-order mark and final Ctrl-Z bytes. An empty file is an empty text; nothing after a report.
std::optional<std::string> ZQReadWholeFile(RunContext& run, std::string_view path, Encoding wanted,
                                           Encoding* found = nullptr);

// The same for a script or a file that it includes, which may be in UTF-8 without a mark: such a
// file is told by a character beyond ASCII that is written in UTF-8, also when ANSI is wanted.
std::optional<std::string> ZQReadScriptFile(RunContext& run, std::string_view path,
                                            Encoding wanted);

// The bytes of a text file as UTF-8, decoded as ZQReadWholeFile does.
std::string DecodeText(std::string bytes);

// The text with "\n" for each CR LF.
std::string WithPlainLineEnds(std::string_view text);

// The next line that is not empty, without any CR and cut to `width`; nothing at the end of the
// text or at a NUL. `skipped` receives the number of empty lines passed.
std::optional<std::string> GetBufferLine(std::string_view text, std::size_t& position,
                                         std::size_t width, int* skipped = nullptr);

}  // namespace zq
