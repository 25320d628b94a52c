// The raw record of a DATA stage. Its form is that of the data file being read. Each form is
// indexed by data location (card x 100 + column, or the plain column), so index 0 is no column, and
// all three have the same size.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "formats/raw_data/punch_codes.h"
#include "framework/files/text_files.h"

namespace zq::engine {

enum class RawMode { Binary, Bytes, Wide };

struct RawRecord {
  RawMode mode = RawMode::Bytes;
  Encoding encoding = Encoding::Ansi;  // Of `bytes`: Ansi or Utf8.
  std::vector<PunchWord> codes;
  std::string bytes;
  std::u16string wide;

  std::size_t Size() const { return bytes.size(); }

  bool Holds(std::int64_t first, std::int64_t width) const {
    return first >= 0 && width >= 0 && first + width <= static_cast<std::int64_t>(Size());
  }

  // Blanks columns that the record holds, in its current form.
  void Blank(std::size_t first, std::size_t width) {
    switch (mode) {
      case RawMode::Binary:
        std::fill_n(codes.data() + first, width, 0);
        break;
      case RawMode::Bytes:
        std::fill_n(bytes.data() + first, width, ' ');
        break;
      case RawMode::Wide:
        std::fill_n(wide.data() + first, width, u' ');
        break;
    }
  }
};

}  // namespace zq::engine
