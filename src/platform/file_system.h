// The one door to files. Everything goes through Files(), so a test can replace it and make any
// open, read or write fail. Nothing here reports: a failing call leaves its reason in
// LastErrorText() for the caller's message.
//
// Paths are UTF-8. Both '/' and '\' separate; each component is matched exactly first and then
// without regard to case, unless the caller holds the last one to its spelling.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace zq::platform {

enum class OpenMode {
  Read,       // The file must exist.
  Update,     // Read and write; the file must exist.
  Create,     // Read and write; an existing file is emptied.
  CreateNew,  // Read and write; the file must not exist.
  Append,     // Write, starting at the end; a missing file is created.
};

// How the last component of a path is matched. Folders are always matched in any case.
enum class Spelling {
  AnyCase,  // Exactly first, then without regard to case, as for a name that a user types.
  Exact,    // Only as spelled: a file whose name differs in case is another file, never this one.
};

// An open, unbuffered file. Destroying it releases the handle.
struct File {
  virtual ~File() = default;

  // Return the bytes read, fewer than asked only at the end of the file, or -1.
  [[nodiscard]] virtual std::int64_t Read(std::span<std::uint8_t> bytes) = 0;
  // Writes everything or returns -1.
  [[nodiscard]] virtual int Write(std::span<const std::uint8_t> bytes) = 0;
  [[nodiscard]] virtual int Seek(std::int64_t offset) = 0;
  [[nodiscard]] virtual std::int64_t Size() = 0;
  // Asks the system to put what was written on the disk.
  [[nodiscard]] virtual int Flush() = 0;
  // Reports a write that the system found to have failed only now.
  [[nodiscard]] virtual int Close() = 0;

  [[nodiscard]] std::int64_t ReadAt(std::int64_t offset, std::span<std::uint8_t> bytes) {
    return Seek(offset) != 0 ? -1 : Read(bytes);
  }
  [[nodiscard]] int WriteAt(std::int64_t offset, std::span<const std::uint8_t> bytes) {
    return Seek(offset) != 0 ? -1 : Write(bytes);
  }
};

struct FileSystem {
  virtual ~FileSystem() = default;

  // Null on failure.
  virtual std::unique_ptr<File> Open(std::string_view path, OpenMode mode,
                                     Spelling spelling = Spelling::AnyCase) = 0;
  // A new file in the user's temporary folder, open for reading and writing, that disappears when
  // it is closed. `path` receives its name, for messages only. Null on failure.
  virtual std::unique_ptr<File> CreateTemporary(std::string_view prefix, std::string& path) = 0;
  virtual bool Exists(std::string_view path, Spelling spelling = Spelling::AnyCase) = 0;
  // True when both paths lead to one existing file, however they are spelled or linked.
  virtual bool SameFile(std::string_view first, std::string_view second) = 0;
  // Where the path leads, so that two names of files not made yet can be told apart: links are
  // followed and "." and ".." taken away as far as the path exists, and what exists is spelled as
  // on disk.
  virtual std::string Resolved(std::string_view path) = 0;
  virtual int Remove(std::string_view path) = 0;
  virtual int MakeFolder(std::string_view path) = 0;
};

// The file system in force: the machine's own unless a test has replaced it.
FileSystem& Files();

// Puts another file system in force (null: the machine's own) and returns the one it replaces.
FileSystem* ReplaceFiles(FileSystem* replacement);

// The path as the system spells it, for a library that opens files by itself, and for a name that
// is to be held to the spelling of the file it found.
std::string NativePath(std::string_view given, Spelling spelling = Spelling::AnyCase);

// The system's words for the latest failure of a file operation on this thread.
std::string LastErrorText();
// Whether it was refused because another program has locked the bytes, as on a network share.
bool LastErrorWasLock();

enum class ErrorKind { Other, Lock };
void SetLastErrorText(std::string_view text, ErrorKind kind = ErrorKind::Other);

std::string CurrentFolder();
std::optional<std::string> EnvironmentValue(const char* name);

}  // namespace zq::platform
