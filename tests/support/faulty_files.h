// A file system that fails on request, in force for as long as it lives. The usual test fails the
// first operation, then the second, and so on until Failed() stays false:
//
//   for (int nth = 1;; ++nth) {
//     FaultyFiles files(nth, FaultyFiles::Lasting::Once);
//     const int result = job.Run(script);
//     if (!files.Failed()) break;
//     EXPECT_EQ(result, -1) << files.failure();
//   }
#pragma once

#include <string>
#include <string_view>

#include "platform/file_system.h"

namespace zq::test {

class FaultyFiles : public platform::FileSystem {
 public:
  enum class Lasting { Once, FromThenOn };

  // The operations counted, from 1, are each open and each call on an open file, of the files
  // whose path ends with `suffix`. A write that fails stores half of its bytes first.
  FaultyFiles(int nth, Lasting lasting, std::string suffix = "");
  ~FaultyFiles() override;
  FaultyFiles(const FaultyFiles&) = delete;
  FaultyFiles& operator=(const FaultyFiles&) = delete;

  bool Failed() const { return !failure_.empty(); }
  // The first operation that was made to fail, such as "write /folder/job Log.txt".
  const std::string& failure() const { return failure_; }

  platform::ErrorKind kind = platform::ErrorKind::Other;
  // Called just before an operation fails.
  void (*onFailure)() = nullptr;

  // Counts an operation and tells whether it is to fail.
  bool Fails(std::string_view operation, std::string_view path);

  std::unique_ptr<platform::File> Open(std::string_view path, platform::OpenMode mode,
                                       platform::Spelling spelling) override;
  std::unique_ptr<platform::File> CreateTemporary(std::string_view prefix,
                                                  std::string& path) override;
  bool Exists(std::string_view path, platform::Spelling spelling) override {
    return real_.Exists(path, spelling);
  }
  bool SameFile(std::string_view first, std::string_view second) override {
    return real_.SameFile(first, second);
  }
  std::string Resolved(std::string_view path) override { return real_.Resolved(path); }
  int Remove(std::string_view path) override { return real_.Remove(path); }
  int MakeFolder(std::string_view path) override { return real_.MakeFolder(path); }

 private:
  platform::FileSystem& real_ = platform::Files();
  platform::FileSystem* previous_ = platform::ReplaceFiles(this);
  int remaining_;
  Lasting lasting_;
  std::string suffix_;
  std::string failure_;
};

}  // namespace zq::test
