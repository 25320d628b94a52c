// The two lists of response codes that definitions, tests and tables work on. A statement appends
// codes numbered from a running code, normally in ascending order, and then settles the list for
// whatever reads it.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

namespace zq::engine {

// Wide enough for the values of repeated fields, which list B holds as codes.
using Code = std::uint32_t;

inline constexpr std::uint32_t kMaxCodes = 30010;

struct CodeList {
  std::uint32_t length = 0;  // The working length.
  std::uint32_t count = 0;   // The settled length.
  bool overflowed = false;   // A code found no room since the list was last emptied or settled.
  std::array<Code, kMaxCodes> codes{};

  std::span<const Code> Working() const { return {codes.data(), length}; }
  std::span<const Code> Settled() const { return {codes.data(), count}; }

  // Empties the working list; the settled length stays.
  void Clear() {
    length = 0;
    overflowed = false;
  }

  // False when the list is full.
  bool Append(std::int64_t code) {
    if (length == kMaxCodes) {
      overflowed = true;
      return false;
    }
    codes[length++] = static_cast<Code>(code);
    return true;
  }

  void Settle() { count = length; }
};

struct CodeLists {
  bool activeIsB = false;
  Code runningCode = 1;  // The code of the statement's next category.
  Code elseCode = 0;     // Stands in where a store finds no code; 0 for none.
  int singleVar = 0;     // The variable to name when its store finds several codes.
  CodeList a;
  CodeList b;

  struct Saved {
    std::vector<Code> codes;
    Code runningCode = 1;
    Code elseCode = 0;
    int singleVar = 0;
  } saved;
  std::vector<Code> scratch;  // The former list A while an operation rebuilds it.

  CodeList& Active() { return activeIsB ? b : a; }
};

}  // namespace zq::engine
