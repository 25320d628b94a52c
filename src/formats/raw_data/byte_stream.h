// A file read forwards in blocks and cut into lines or counted records in place, so that memory
// does not grow with the file. A view handed out lasts until the next call on the stream.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/file_system.h"

namespace zq {

struct RunContext;

// The size of a block, and of the longest line of text: the rest of a longer one is skipped. Lines
// of the column-binary layouts may be longer; see LongestLineBytes.
inline constexpr std::size_t kRawBufferBytes = 358400;

// Old editors end a file with this byte.
inline constexpr char kControlZ = 26;

enum class ReadResult {
  Record,
  End,
  Failed,  // Already reported.
};

struct ByteStream {
  std::unique_ptr<platform::File> handle;
  std::string name;

  // When not 0, the file is read this many bytes at a time, and a piece that another program
  // has locked is passed over.
  std::size_t fixedLength = 0;
  std::int64_t lockedRecords = 0;

  std::vector<char> buffer;
  std::size_t nextOffset = 0;  // The first byte not yet handed out.
  std::size_t bufferEnd = 0;
  std::int64_t filePos = 0;  // Of the byte that follows those in the buffer.
  bool atEnd = false;
  bool failed = false;    // A read was given up; the stream then looks ended.
  bool skipTail = false;  // The rest of an overlong line is still to be passed.
  bool lineCut = false;   // The latest line was longer than the limit that it was taken with.
};

// The next `count` bytes, or as many as the file still holds, without taking them.
std::string_view PeekBytes(RunContext& run, ByteStream& stream, std::size_t count);
std::string_view TakeBytes(RunContext& run, ByteStream& stream, std::size_t count);
void SkipBytes(RunContext& run, ByteStream& stream, std::size_t count);

enum class LineEnd {
  LineFeed,
  LineFeedOrNul,
  WideLineFeed,  // Lines of UTF-16 units.
  WideLineFeedOrNul,
};

// The bytes of the next line, at most `limit` of them, without its end and, when it is the last,
// without the Ctrl-Z that may close the file. Nothing at the end of the file or after a failure.
std::optional<std::string_view> TakeLine(RunContext& run, ByteStream& stream, LineEnd lineEnd,
                                         std::size_t limit);

// Why nothing more was delivered.
inline ReadResult EndOrFailure(const ByteStream& stream) {
  return stream.failed ? ReadResult::Failed : ReadResult::End;
}

void RewindStream(ByteStream& stream);

}  // namespace zq
