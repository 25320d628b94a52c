// Code frames: lists of answer codes kept in CSV files of their own and named by FRAME=.
#pragma once

#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

namespace zq {

struct RunContext;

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

// Adds the frame in this file to the run's frames. Returns -1 after a report.
[[nodiscard]] int ReadCodeFrameFile(RunContext& run, std::string_view name);

// The frame with exactly this name, or null.
const CodeFrame* FindCodeFrame(const RunContext& run, std::string_view name);

}  // namespace zq
