// The two lists of response codes that definitions, tests and tables work on. A statement appends
// codes numbered from a running code, normally in ascending order, and then settles the list for
// whatever reads it.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "engine/core/instruction.h"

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

// The code that a single-coded store takes from the list: its only one; else the else code; else
// its first, or 0. Several codes give way to an else code in the list too.
Code SingleCode(CodeLists& lists, CodeList& list);

// Settles list A for a multi-coded store: an empty list takes the else code, when there is one.
void SettleWithElseCode(CodeLists& lists);

// Makes a multi-coded field hold those of the codes that it has a bit for.
void StoreCodes(std::uint16_t* words, std::uint32_t firstBit, std::uint32_t bits,
                std::span<const Code> codes);

// Reports, as a data error, that a list had no room for a code. Returns Flow::Next.
Flow ReportListOverflow(COMTXI& tx);

// The handlers of the instructions that build, combine and store lists; null for any other.
Handler CodeListHandler(Opcode opcode);

}  // namespace zq::engine
