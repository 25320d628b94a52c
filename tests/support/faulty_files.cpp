/*
 * Wraps each file that it opens so that every later call on it first asks FaultyFiles::Fails
 * whether to go ahead. All the wrappers share the one countdown, so the operations of several
 * files are numbered in the order in which they happen. An open that is to fail returns null, and
 * other operations return -1.
 */
#include "support/faulty_files.h"

#include <tuple>
#include <utility>

namespace zq::test {
namespace {

using platform::File;

class FaultyFile final : public File {
 public:
  // The wrapper keeps a reference to `files`, which must therefore outlive every file opened
  // through it.
  FaultyFile(FaultyFiles& files, std::unique_ptr<File> real, std::string_view path)
      : files_(files), real_(std::move(real)), path_(path) {}

  std::int64_t Read(std::span<std::uint8_t> bytes) override {
    return Fails("read") ? -1 : real_->Read(bytes);
  }
  int Write(std::span<const std::uint8_t> bytes) override {
    if (!Fails("write")) return real_->Write(bytes);
    // Half is rounded down, so 5 bytes leave 2 on the disk. The result of this write is ignored,
    // as the caller is told of a failure either way.
    std::ignore = real_->Write(bytes.first(bytes.size() / 2));
    return -1;
  }
  int Seek(std::int64_t offset) override { return Fails("seek") ? -1 : real_->Seek(offset); }
  std::int64_t Size() override { return Fails("size") ? -1 : real_->Size(); }
  int Flush() override { return Fails("flush") ? -1 : real_->Flush(); }
  int Close() override { return Fails("close") ? -1 : real_->Close(); }

 private:
  bool Fails(std::string_view operation) { return files_.Fails(operation, path_); }

  FaultyFiles& files_;
  std::unique_ptr<File> real_;
  std::string path_;
};

// A null from the real file system is passed on, so a genuine failure to open still looks like
// one.
std::unique_ptr<File> Wrap(FaultyFiles& files, std::unique_ptr<File> real, std::string_view path) {
  return real ? std::make_unique<FaultyFile>(files, std::move(real), path) : nullptr;
}

}  // namespace

FaultyFiles::FaultyFiles(int nth, Lasting lasting, std::string suffix)
    : remaining_(nth), lasting_(lasting), suffix_(std::move(suffix)) {}

FaultyFiles::~FaultyFiles() { platform::ReplaceFiles(previous_); }

bool FaultyFiles::Fails(std::string_view operation, std::string_view path) {
  if (!path.ends_with(suffix_)) return false;
  --remaining_;
  // With nth = 2 the count goes 1, 0, -1: the first operation passes, the second fails, and the
  // third fails only under FromThenOn.
  if (remaining_ > 0 || (remaining_ < 0 && lasting_ == Lasting::Once)) return false;
  if (!Failed()) failure_.append(operation).append(" ").append(path);
  if (onFailure) onFailure();
  // The error is set after the callback, so that nothing the callback does can replace it.
  platform::SetLastErrorText("Simulated disk fault", kind);
  return true;
}

std::unique_ptr<File> FaultyFiles::Open(std::string_view path, platform::OpenMode mode,
                                        platform::Spelling spelling) {
  return Fails("open", path) ? nullptr : Wrap(*this, real_.Open(path, mode, spelling), path);
}

std::unique_ptr<File> FaultyFiles::CreateTemporary(std::string_view prefix, std::string& path) {
  // The file is made first because the suffix is matched against the path that this call fills in.
  // On a simulated failure `real` is released on return.
  std::unique_ptr<File> real = real_.CreateTemporary(prefix, path);
  return Fails("open", path) ? nullptr : Wrap(*this, std::move(real), path);
}

}  // namespace zq::test
