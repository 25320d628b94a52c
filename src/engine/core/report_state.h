// The state of the data report, and the counters behind its list summary and holecounts.
#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "framework/files/text_files.h"

namespace zq::engine {

// A count of lines since the last ruler at which the next printed record needs a new one.
inline constexpr int kRulerOverdue = 99;

struct DataReport {
  TextFile file;                // Closed under NORPT.
  std::size_t reportWidth = 0;  // What a listed line may fill.

  // Of the current stage.
  std::int64_t reportLines = 0;          // On the current page, unless the stage has XRPTLN.
  int pageLine = kRulerOverdue;          // Lines since the last ruler.
  std::vector<std::uint16_t> countList;  // The count-and-list area; empty under NOLSUM.
  bool listUsed = false;
  bool holecountUsed = false;

  // That many bytes from a 1-based word position of the area; null when they lie outside it.
  const std::uint16_t* Counters(std::uint32_t position, std::size_t bytes) const {
    const bool held = position >= 1 && position - 1 + bytes / 2 <= countList.size();
    return held ? countList.data() + (position - 1) : nullptr;
  }
  std::uint16_t* Counters(std::uint32_t position, std::size_t bytes) {
    return const_cast<std::uint16_t*>(std::as_const(*this).Counters(position, bytes));
  }
};

// What the area holds for each display statement.
struct ListCounters {
  std::uint32_t occurrences = 0;
  std::uint32_t failedTests = 0;  // Times that the condition before it was false.
};

}  // namespace zq::engine
