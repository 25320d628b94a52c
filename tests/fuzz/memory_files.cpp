/*
 * Implements the disk in memory as a map from normalized paths to shared strings of bytes. Open
 * hands out a handle that works on the same string as the map, so a write shows at once to Get and
 * to other handles. It also notes how each path was first opened, from which WasRead answers
 * later.
 */
#include "fuzz/memory_files.h"

#include <algorithm>

#include "framework/text/strings.h"

namespace zq::test {
namespace {

constexpr std::int64_t kLargestFile = 4 << 20;

int Fail(std::string_view reason) {
  platform::SetLastErrorText(reason);
  return -1;
}

// Names that differ only in case or slashes meet in one entry: "\Job\A.STP" becomes "/job/a.stp".
std::string KeyOf(std::string_view path) {
  std::string key = ToLower(path);
  std::ranges::replace(key, '\\', '/');
  return key;
}

// Shares ownership of the bytes, so a handle goes on working after its file has been removed or
// replaced.
class MemoryFile final : public platform::File {
 public:
  MemoryFile(std::shared_ptr<std::string> bytes, platform::OpenMode mode)
      : bytes_(std::move(bytes)),
        writable_(mode != platform::OpenMode::Read),
        offset_(mode == platform::OpenMode::Append ? std::ssize(*bytes_) : 0) {}

  std::int64_t Read(std::span<std::uint8_t> bytes) override {
    // Seek may have gone past the end, where the difference is negative; the clamp turns that into
    // a read of nothing.
    const auto count = std::clamp<std::int64_t>(Size() - offset_, 0, std::ssize(bytes));
    if (count > 0) std::copy_n(bytes_->begin() + offset_, count, bytes.begin());
    offset_ += count;
    return count;
  }

  int Write(std::span<const std::uint8_t> bytes) override {
    if (!writable_) return Fail("Not open for writing");
    // Writing 2 bytes at offset 10 of a 4-byte file makes it 12 long, with NULs in the gap. The
    // limit is checked before the resize, so a refused write changes nothing.
    const std::int64_t size = std::max(Size(), offset_ + std::ssize(bytes));
    if (size > kLargestFile) return Fail("No space left on device");
    bytes_->resize(size);
    std::ranges::copy(bytes, bytes_->begin() + offset_);
    offset_ += std::ssize(bytes);
    return 0;
  }

  int Seek(std::int64_t offset) override {
    if (offset < 0) return Fail("Invalid argument");
    offset_ = offset;
    return 0;
  }

  std::int64_t Size() override { return std::ssize(*bytes_); }
  int Flush() override { return 0; }
  int Close() override { return 0; }

 private:
  std::shared_ptr<std::string> bytes_;
  bool writable_;
  std::int64_t offset_;
};

}  // namespace

void MemoryFiles::Put(std::string_view path, std::string bytes) {
  files_[KeyOf(path)] = std::make_shared<std::string>(std::move(bytes));
}

const std::string* MemoryFiles::Get(std::string_view path) const {
  const auto found = files_.find(KeyOf(path));
  return found == files_.end() ? nullptr : found->second.get();
}

bool MemoryFiles::WasRead(std::string_view path) const {
  const auto found = firstOpened_.find(KeyOf(path));
  return found != firstOpened_.end() && found->second != platform::OpenMode::Create;
}

std::unique_ptr<platform::File> MemoryFiles::Open(std::string_view path, platform::OpenMode mode,
                                                  platform::Spelling /*spelling*/) {
  using enum platform::OpenMode;
  const bool exists = Get(path) != nullptr;
  // An existing file is refused only to CreateNew, a missing one to Read and Update.
  if (exists ? mode == CreateNew : mode == Read || mode == Update) {
    Fail(exists ? "File exists" : "No such file or directory");
    return nullptr;
  }
  // Keeps the first mode, so a file that the run created and then read back does not count as
  // read.
  firstOpened_.emplace(KeyOf(path), mode);
  if (!exists) Put(path, "");
  const std::shared_ptr<std::string>& bytes = files_[KeyOf(path)];
  if (mode == Create) bytes->clear();
  return std::make_unique<MemoryFile>(bytes, mode);
}

std::unique_ptr<platform::File> MemoryFiles::CreateTemporary(std::string_view prefix,
                                                             std::string& path) {
  // The file never enters the map: its path cannot be opened, and its bytes go with the handle.
  path = prefix;
  return std::make_unique<MemoryFile>(std::make_shared<std::string>(), platform::OpenMode::Create);
}

int MemoryFiles::Remove(std::string_view path) {
  return files_.erase(KeyOf(path)) == 1 ? 0 : Fail("No such file or directory");
}

}  // namespace zq::test
