// The global texts that new variables and tables start with, and the item that a text statement
// without names refers to.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

#include "compiler/work_area/text_kinds.h"

namespace zq::compiler {

struct TextSlot {
  std::uint32_t position = 0;  // 0 for no text.
  int items = 0;
};

// A text of each kind from FL to Special.
struct TextSlots {
  std::array<TextSlot, static_cast<std::size_t>(TextKind::Special) + 1> slots;

  TextSlot& operator[](TextKind kind) { return slots[static_cast<std::size_t>(kind)]; }
  const TextSlot& operator[](TextKind kind) const { return slots[static_cast<std::size_t>(kind)]; }
};

// The variable or table that a text statement without names refers to.
struct CurrentItem {
  enum class Kind { None, Variable, Table };
  Kind kind = Kind::None;
  std::string name;
};

struct TextDefaults {
  TextSlots forVariables;
  TextSlots forTables;  // FILTER keeps its text as the BT text here ...
  int filterCode = 0;   // ... and its code here.
  CurrentItem current;  // rtvardef sets a variable, and the table statements a table.
};

}  // namespace zq::compiler
