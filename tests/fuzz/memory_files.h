// A small disk in memory, in force for as long as it lives, so that a made-up script can name any
// path without harm. It fills up, as a real one would, under a run that writes without end.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "platform/file_system.h"

namespace zq::test {

class MemoryFiles final : public platform::FileSystem {
 public:
  MemoryFiles() = default;
  ~MemoryFiles() override { platform::ReplaceFiles(previous_); }
  MemoryFiles(const MemoryFiles&) = delete;
  MemoryFiles& operator=(const MemoryFiles&) = delete;

  void Put(std::string_view path, std::string bytes);
  // Null when there is no such file.
  const std::string* Get(std::string_view path) const;
  // Whether the file was opened for what it held at the start.
  bool WasRead(std::string_view path) const;

  // Every name is matched in any case, whatever the caller holds.
  std::unique_ptr<platform::File> Open(std::string_view path, platform::OpenMode mode,
                                       platform::Spelling spelling) override;
  std::unique_ptr<platform::File> CreateTemporary(std::string_view prefix,
                                                  std::string& path) override;
  bool Exists(std::string_view path, platform::Spelling /*spelling*/) override {
    return Get(path) != nullptr;
  }
  bool SameFile(std::string_view first, std::string_view second) override {
    return Get(first) != nullptr && Get(first) == Get(second);
  }
  std::string Resolved(std::string_view path) override { return std::string(path); }
  int Remove(std::string_view path) override;
  int MakeFolder(std::string_view) override { return 0; }

 private:
  std::map<std::string, std::shared_ptr<std::string>> files_;
  std::map<std::string, platform::OpenMode> firstOpened_;
  platform::FileSystem* previous_ = platform::ReplaceFiles(this);
};

}  // namespace zq::test
