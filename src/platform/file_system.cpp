/*
 * Carries out file access with POSIX calls and finds files whose names differ from the request
 * only in case. Callers get a FileSystem from Files(); the system's own version passes the paths
 * it is given through NativePath before it uses them, and returns open files as objects that own
 * their descriptor. A failure that goes through Fail leaves its text and kind in per-thread state.
 * Success does not clear that state, so it has meaning only right after a failure.
 */
#include "platform/file_system.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <utility>

#include "platform/code_page.h"

namespace zq::platform {
namespace {

// Kept per thread, so that a failure elsewhere cannot replace the reason a caller is about to
// report.
thread_local char lastErrorText[256];
thread_local ErrorKind lastErrorKind = ErrorKind::Other;
// Not owned, and shared by all threads: a replacement must live for as long as it is in force.
FileSystem* replacedFiles = nullptr;

// Returns -1 in every case, so that a caller can record the error and return in one step.
int Fail(int error) {
  const bool lock = error == EAGAIN || error == EACCES;
  SetLastErrorText(std::strerror(error), lock ? ErrorKind::Lock : ErrorKind::Other);
  return -1;
}

// Takes 64 bits because lseek returns the new offset: one of 3,000,000,000 would turn negative in
// an int and look like a failure.
int Checked(std::int64_t result) { return result < 0 ? Fail(errno) : 0; }

class SystemFile final : public File {
 public:
  explicit SystemFile(int descriptor) : descriptor_(descriptor) {}
  ~SystemFile() override {
    if (descriptor_ >= 0) ::close(descriptor_);
  }
  SystemFile(const SystemFile&) = delete;
  SystemFile& operator=(const SystemFile&) = delete;

  std::int64_t Read(std::span<std::uint8_t> bytes) override {
    std::size_t done = 0;
    // One read may deliver less than was asked, so it goes on until the span is full or a read
    // gives 0. A signal that interrupts only causes another try. An error after some bytes still
    // returns -1, with the file position already moved.
    while (done < bytes.size()) {
      const ssize_t count = ::read(descriptor_, bytes.data() + done, bytes.size() - done);
      if (count == 0) break;
      if (count < 0 && errno != EINTR) return Fail(errno);
      if (count > 0) done += static_cast<std::size_t>(count);
    }
    return static_cast<std::int64_t>(done);
  }

  // A short write continues with the rest. When this returns -1, part of the bytes may already be
  // in the file.
  int Write(std::span<const std::uint8_t> bytes) override {
    while (!bytes.empty()) {
      const ssize_t count = ::write(descriptor_, bytes.data(), bytes.size());
      if (count < 0 && errno != EINTR) return Fail(errno);
      if (count > 0) bytes = bytes.subspan(static_cast<std::size_t>(count));
    }
    return 0;
  }

  int Seek(std::int64_t offset) override { return Checked(::lseek(descriptor_, offset, SEEK_SET)); }

  std::int64_t Size() override {
    struct stat status {};
    return Checked(::fstat(descriptor_, &status)) != 0 ? -1 : status.st_size;
  }

  int Flush() override {
    // A device or pipe has no disk to wait for.
    return ::fdatasync(descriptor_) == 0 || errno == EINVAL ? 0 : Fail(errno);
  }

  int Close() override {
    // The descriptor is given up before the outcome is known, because Linux releases it even when
    // close reports an error. A second close could hit a file that another thread has just opened.
    // Later calls return 0, and the destructor does nothing.
    return descriptor_ < 0 ? 0 : Checked(::close(std::exchange(descriptor_, -1)));
  }

 private:
  int descriptor_;
};

bool ExistsAsSpelled(const std::string& path) { return ::access(path.c_str(), F_OK) == 0; }

// Maps unit by unit, so the length stays the same and "ß" does not match "SS".
std::u16string FoldCase(std::string_view name) {
  std::u16string folded = Utf8ToWide(name);
  std::ranges::transform(folded, folded.begin(), WideToUpper);
  return folded;
}

// The folder's own spelling of the name: the first in byte order when several differ only in case,
// and the name itself when none matches. `folder` is empty or ends with a separator.
std::string SpellingIn(const std::string& folder, const std::string& name) {
  // An exact match wins over all others, and saves reading the folder.
  if (ExistsAsSpelled(folder + name)) return name;

  const std::u16string wanted = FoldCase(name);
  std::string best;
  std::error_code error;
  for (std::filesystem::directory_iterator entry(folder.empty() ? "." : folder, error), end;
       !error && entry != end; entry.increment(error)) {
    const std::string candidate = entry->path().filename().string();
    // Folders are listed in no fixed order, so taking the smallest makes the choice repeatable:
    // "README" comes before "Readme".
    if (FoldCase(candidate) == wanted && (best.empty() || candidate < best)) best = candidate;
  }
  return best.empty() ? name : best;
}

int OpenFlags(OpenMode mode) {
  switch (mode) {
    case OpenMode::Update:
      return O_RDWR;
    case OpenMode::Create:
      return O_RDWR | O_CREAT | O_TRUNC;
    case OpenMode::CreateNew:
      return O_RDWR | O_CREAT | O_EXCL;
    case OpenMode::Append:
      // Without O_APPEND, which would force each write to the end. Open moves there once, and a
      // later Seek still works.
      return O_WRONLY | O_CREAT;
    case OpenMode::Read:
      break;
  }
  return O_RDONLY;
}

class SystemFiles final : public FileSystem {
 public:
  std::unique_ptr<File> Open(std::string_view path, OpenMode mode, Spelling spelling) override {
    const int descriptor =
        ::open(NativePath(path, spelling).c_str(), OpenFlags(mode) | O_CLOEXEC, 0666);
    if (Checked(descriptor) != 0) return nullptr;
    // Takes ownership before the checks, so that each early return closes the descriptor.
    auto file = std::make_unique<SystemFile>(descriptor);

    struct stat status {};
    if (Checked(::fstat(descriptor, &status)) != 0) return nullptr;
    // The system lets a folder be opened for reading, so it is turned away here and not at the
    // first read.
    if (S_ISDIR(status.st_mode)) {
      Fail(EISDIR);
      return nullptr;
    }
    // The test of the size also spares pipes, which report 0 and cannot seek.
    if (mode == OpenMode::Append && status.st_size > 0 && file->Seek(status.st_size) != 0) {
      return nullptr;
    }
    return file;
  }

  std::unique_ptr<File> CreateTemporary(std::string_view prefix, std::string& path) override {
    const std::string folder = EnvironmentValue("TMPDIR").value_or("");
    path = (folder.empty() ? "/tmp" : folder) + '/' + std::string(prefix) + "XXXXXX";
    // Replaces the six X's in `path` itself, which is how the caller receives the name.
    const int descriptor = ::mkostemp(path.data(), O_CLOEXEC);
    if (Checked(descriptor) != 0) return nullptr;
    // Without a name the file cannot outlive its handle, even if the process is killed.
    ::unlink(path.c_str());
    return std::make_unique<SystemFile>(descriptor);
  }

  bool Exists(std::string_view path, Spelling spelling) override {
    // A missing file counts as a failure here, so asking also changes LastErrorText().
    return Checked(::access(NativePath(path, spelling).c_str(), F_OK)) == 0;
  }

  bool SameFile(std::string_view first, std::string_view second) override {
    std::error_code error;
    // Gives false, without throwing, when either file is missing.
    return std::filesystem::equivalent(NativePath(first), NativePath(second), error);
  }

  std::string Resolved(std::string_view path) override {
    std::filesystem::path native = NativePath(path);
    std::error_code error;
    // A link to a file not made yet leads to where that file will be.
    constexpr int kMostLinks = 40;
    // The limit ends a ring of links that point at each other.
    for (int links = 0; links < kMostLinks && std::filesystem::is_symlink(native, error); ++links) {
      const std::filesystem::path target = std::filesystem::read_symlink(native, error);
      if (error) break;
      // A relative target counts from the folder of its link: /a/link to b.txt leads to /a/b.txt.
      native = target.is_absolute() ? target : native.parent_path() / target;
    }
    const std::filesystem::path resolved = std::filesystem::weakly_canonical(native, error);
    return (error ? native : resolved).lexically_normal().string();
  }

  int Remove(std::string_view path) override { return Checked(::unlink(NativePath(path).c_str())); }

  int MakeFolder(std::string_view path) override {
    return Checked(::mkdir(NativePath(path).c_str(), 0777));
  }
};

}  // namespace

FileSystem& Files() {
  static SystemFiles systemFiles;
  return replacedFiles ? *replacedFiles : systemFiles;
}

FileSystem* ReplaceFiles(FileSystem* replacement) {
  // Passing the returned pointer to a second call restores the earlier state.
  return std::exchange(replacedFiles, replacement);
}

std::string NativePath(std::string_view given, Spelling spelling) {
  // The system would see another, shorter path; the empty one names nothing.
  if (given.find('\0') != given.npos) return {};
  std::string path(given);
  std::ranges::replace(path, '\\', '/');
  if (ExistsAsSpelled(path)) return path;

  std::string resolved;
  // Builds the path from the left, so each component is sought in the folder already found: with
  // "docs/a.txt" on disk, "Docs\A.TXT" becomes "docs/", then "docs/a.txt". An empty component, as
  // before a leading '/', adds only its separator. A name without a match is kept as given, so a
  // new file still lands in the existing folder.
  for (std::size_t start = 0; start < path.size();) {
    const std::size_t end = std::min(path.find('/', start), path.size());
    const std::string component = path.substr(start, end - start);
    // Only a component that ends the path is held; in "Docs/" the separator comes last, so "Docs"
    // is matched in any case.
    const bool held = spelling == Spelling::Exact && end == path.size();
    if (end > start) resolved += held ? component : SpellingIn(resolved, component);
    if (end < path.size()) resolved += '/';
    start = end + 1;
  }
  return resolved;
}

std::string LastErrorText() { return lastErrorText; }

bool LastErrorWasLock() { return lastErrorKind == ErrorKind::Lock; }

void SetLastErrorText(std::string_view text, ErrorKind kind) {
  lastErrorKind = kind;
  // `copy` returns the number of bytes copied, at most 255, which is where the terminator belongs.
  // Longer text is cut.
  lastErrorText[text.copy(lastErrorText, sizeof lastErrorText - 1)] = '\0';
}

std::string CurrentFolder() {
  std::error_code error;
  // Empty when the system cannot tell the folder.
  return std::filesystem::current_path(error).string();
}

std::optional<std::string> EnvironmentValue(const char* name) {
  const char* value = std::getenv(name);
  // An unset variable gives nullopt, one set to nothing an empty string.
  if (!value) return std::nullopt;
  return value;
}

}  // namespace zq::platform
