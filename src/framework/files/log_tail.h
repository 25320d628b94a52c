// The lines that one run adds to its script's log, for a host that wants to show them.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/file_system.h"

namespace zq {

// The bytes of a file from the offset on. Reports nothing: a file that cannot be read is empty.
std::string PeekAtFile(const std::string& path, std::int64_t offset = 0,
                       platform::Spelling spelling = platform::Spelling::AnyCase);

// Made before the run, read after it. The script decides which of two names its log has, so both
// are watched.
class LogTail {
 public:
  explicit LogTail(std::string_view scriptName);

  struct Lines {
    std::string path;  // Empty when the run logged nothing.
    std::string text;  // UTF-8, with "\n" line ends.
  };
  Lines Read() const;

 private:
  struct Watched {
    std::string path;
    std::int64_t size = 0;
  };
  std::array<Watched, 2> logs_;
};

}  // namespace zq
