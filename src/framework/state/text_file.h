// A text file open for writing, and the encodings that text files are kept in.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/file_system.h"

namespace zq {

enum class Encoding { Ansi = 1, Utf16 = 2, Utf8 = 3 };

// A text file open for writing. Writes are buffered, so only ZQCloseFile can tell that all went
// well; destroying an open file abandons what is still buffered.
struct TextFile {
  std::unique_ptr<platform::File> handle;
  std::string name;
  Encoding encoding = Encoding::Utf8;
  std::string pending;       // Encoded bytes not yet written.
  std::int64_t written = 0;  // The bytes the file holds: where `pending` belongs.
  bool failed = false;       // A write was given up: later ones fail without another report.

  bool IsOpen() const { return handle != nullptr; }
};

}  // namespace zq
