// From a quoted text of the script to a text item: delimiters split it into lines,
// items and headings, and controls in angle brackets set the attributes of an element.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <optional>

#include "compiler/texts/label_writer.h"

namespace zq::compiler {

struct COMRTI;

// What a text is for. The first three are lists of items.
enum class TextKind {
  FL,
  V,
  H,
  VT,
  HT,
  BT,
  FT,
  IT,
  Special,
  Display,  // Of LIST, SHOW, CHECK and the dialogue statements.
  Count,
  Tex,
  Identifier,
  CsvHeader,
};

class TextKinds {
 public:
  constexpr TextKinds() = default;
  constexpr TextKinds(std::initializer_list<TextKind> kinds) {
    for (const TextKind kind : kinds) bits_ |= 1U << static_cast<unsigned>(kind);
  }

  constexpr bool Has(TextKind kind) const { return HasAnyOf({kind}); }
  constexpr bool HasAnyOf(TextKinds kinds) const { return (bits_ & kinds.bits_) != 0; }
  bool operator==(const TextKinds&) const = default;

 private:
  unsigned bits_ = 0;
};

// The texts that X sets.
inline constexpr TextKinds kItemTexts{TextKind::FL, TextKind::V, TextKind::H};

// Compiles the text whose opening quote is the current character.
std::optional<TextItem> rttxcomp(COMRTI& rt, TextKinds kinds);

// Compiles the text that must come next, writes it and returns its position.
std::optional<std::uint32_t> CompileText(COMRTI& rt, TextKind kind);

}  // namespace zq::compiler
