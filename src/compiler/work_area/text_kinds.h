// What a text is for, and sets of those kinds.
#pragma once

#include <initializer_list>

namespace zq::compiler {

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

}  // namespace zq::compiler
