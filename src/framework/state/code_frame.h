// A code frame: a list of answer codes kept in a CSV file of its own and named by FRAME=.
#pragma once

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace zq {

struct FrameItem {
  enum class Kind { Single = 1, Range = 2, NoCode = 3, Heading = 5 };
  Kind kind = Kind::Single;
  std::int32_t first = 0;
  std::int32_t last = 0;  // Of a range only.
};

struct FrameRow {
  std::string text;  // The code list as written.
  std::vector<FrameItem> items;
};

struct CodeFrame {
  std::string name;  // The FRAME= text, unchanged.
  bool header = false;
  std::vector<FrameRow> rows;
  std::int32_t lowestCode = std::numeric_limits<std::int32_t>::max();
  std::int32_t highestCode = std::numeric_limits<std::int32_t>::min();
};

}  // namespace zq
