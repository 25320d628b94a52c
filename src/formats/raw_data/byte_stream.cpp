#include "formats/raw_data/byte_stream.h"

#include <algorithm>
#include <cstring>
#include <span>

#include "framework/messages/reports.h"
#include "platform/clock.h"

namespace zq {
namespace {

constexpr int kReadAttempts = 5;
constexpr int kPauseMilliseconds = 50;

std::string_view Unread(const ByteStream& stream) {
  return {stream.buffer.data() + stream.nextOffset, stream.bufferEnd - stream.nextOffset};
}

// Another program may hold the file for a moment, so a failed read is tried again before the user
// is troubled.
std::int64_t ReadBlock(RunContext& run, ByteStream& stream, std::span<std::uint8_t> block) {
  do {
    for (int attempt = 1; attempt <= kReadAttempts; ++attempt) {
      if (attempt > 1) platform::SleepMilliseconds(kPauseMilliseconds * (attempt - 1));
      const std::int64_t count = stream.handle->ReadAt(stream.filePos, block);
      if (count >= 0) return count;
    }
  } while (MsgBoxFileErr(run, Message::UnableToRead, stream.name, BoxType::RetryCancel) ==
           Button::Retry);
  return -1;
}

// Only a lock is a reason to pass a record over. Any other failure is one of the disk.
std::int64_t ReadUnlockedRecord(RunContext& run, ByteStream& stream,
                                std::span<std::uint8_t> record) {
  for (;; stream.filePos += std::ssize(record), ++stream.lockedRecords) {
    const std::int64_t count = stream.handle->ReadAt(stream.filePos, record);
    if (count >= 0) return count;
    if (!platform::LastErrorWasLock()) return ReadBlock(run, stream, record);
    const std::int64_t size = stream.handle->Size();
    if (size < 0) {
      MsgBoxFileErr(run, Message::UnableToRead, stream.name);
      return -1;
    }
    if (stream.filePos >= size) return 0;
  }
}

// Reads on behind the unread bytes, which move to the front. False when nothing was added.
bool Refill(RunContext& run, ByteStream& stream) {
  if (stream.atEnd) return false;
  const std::size_t kept = stream.bufferEnd - stream.nextOffset;
  if (kept > 0) std::memmove(stream.buffer.data(), Unread(stream).data(), kept);
  stream.nextOffset = 0;
  stream.bufferEnd = kept;

  const bool fixed = stream.fixedLength > 0;
  const std::size_t wanted = fixed ? stream.fixedLength : kRawBufferBytes;
  if (stream.buffer.size() < kept + wanted) stream.buffer.resize(kept + wanted);
  const std::span block(reinterpret_cast<std::uint8_t*>(stream.buffer.data()) + kept, wanted);
  const std::int64_t count =
      fixed ? ReadUnlockedRecord(run, stream, block) : ReadBlock(run, stream, block);
  stream.failed = count < 0;
  stream.atEnd = count <= 0;
  if (stream.atEnd) return false;
  stream.bufferEnd += static_cast<std::size_t>(count);
  stream.filePos += count;
  return true;
}

std::size_t UnitSize(LineEnd lineEnd) {
  return lineEnd == LineEnd::LineFeed || lineEnd == LineEnd::LineFeedOrNul ? 1 : 2;
}

// `from` is a multiple of the unit's size.
std::size_t FindLineEnd(std::string_view bytes, std::size_t from, LineEnd lineEnd) {
  if (UnitSize(lineEnd) == 1) {
    const std::size_t lineFeed = bytes.find('\n', from);
    if (lineEnd == LineEnd::LineFeed) return lineFeed;
    return std::min(lineFeed, bytes.substr(0, lineFeed).find('\0', from));
  }
  const char other = lineEnd == LineEnd::WideLineFeedOrNul ? '\0' : '\n';
  for (std::size_t at = from; at + 1 < bytes.size(); at += 2) {
    if ((bytes[at] == '\n' || bytes[at] == other) && bytes[at + 1] == '\0') return at;
  }
  return std::string_view::npos;
}

// What follows the last line end of a file.
std::string_view WithoutFinalControlZ(std::string_view bytes, std::size_t unit) {
  bytes.remove_suffix(bytes.size() % unit);
  const char units[] = {kControlZ, '\0'};
  while (bytes.ends_with(std::string_view(units, unit))) bytes.remove_suffix(unit);
  return bytes;
}

std::optional<std::string_view> TakePiece(RunContext& run, ByteStream& stream, LineEnd lineEnd,
                                          std::size_t limit) {
  const std::size_t unit = UnitSize(lineEnd);
  std::size_t searched = 0;
  do {
    const std::string_view unread = Unread(stream);
    const std::size_t end = FindLineEnd(unread, searched, lineEnd);
    if (end != std::string_view::npos) {
      stream.nextOffset += end + unit;
      stream.skipTail = false;
      stream.lineCut = end > limit;
      return unread.substr(0, std::min(end, limit));
    }
    searched = unread.size() - unread.size() % unit;
    if (searched > limit) {
      stream.nextOffset += searched;
      stream.skipTail = true;
      stream.lineCut = true;
      return unread.substr(0, limit);
    }
  } while (Refill(run, stream));

  const std::string_view last = WithoutFinalControlZ(Unread(stream), unit);
  stream.nextOffset = stream.bufferEnd;
  stream.skipTail = false;
  stream.lineCut = false;
  if (stream.failed || last.empty()) return std::nullopt;
  return last;
}

}  // namespace

std::string_view PeekBytes(RunContext& run, ByteStream& stream, std::size_t count) {
  while (Unread(stream).size() < count && Refill(run, stream)) {
  }
  return stream.failed ? std::string_view() : Unread(stream).substr(0, count);
}

std::string_view TakeBytes(RunContext& run, ByteStream& stream, std::size_t count) {
  const std::string_view bytes = PeekBytes(run, stream, count);
  stream.nextOffset += bytes.size();
  return bytes;
}

void SkipBytes(RunContext& run, ByteStream& stream, std::size_t count) {
  while (count > 0) {
    const std::size_t taken = TakeBytes(run, stream, std::min(count, kRawBufferBytes)).size();
    if (taken == 0) return;
    count -= taken;
  }
}

std::optional<std::string_view> TakeLine(RunContext& run, ByteStream& stream, LineEnd lineEnd,
                                         std::size_t limit) {
  while (stream.skipTail) TakePiece(run, stream, lineEnd, limit);
  return TakePiece(run, stream, lineEnd, limit);
}

void RewindStream(ByteStream& stream) {
  stream.nextOffset = 0;
  stream.bufferEnd = 0;
  stream.filePos = 0;
  stream.atEnd = false;
  stream.failed = false;
  stream.skipTail = false;
  stream.lineCut = false;
}

}  // namespace zq
