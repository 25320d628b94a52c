// The special texts: the printer's own wording, which a script can replace by name.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace zq {

enum class SpecialText : std::size_t {
#define ZQ_SPECIAL_TEXT(name, text) name,
#include "resources/special_texts.def"
#undef ZQ_SPECIAL_TEXT
};

struct SpecialTextInfo {
  std::string_view name;
  std::string_view defaultText;
};

inline constexpr SpecialTextInfo kSpecialTexts[] = {
#define ZQ_SPECIAL_TEXT(name, text) {#name, text},
#include "resources/special_texts.def"
#undef ZQ_SPECIAL_TEXT
};
inline constexpr std::size_t kSpecialTextCount = std::size(kSpecialTexts);

// The position of each special text's item in the labels file; 0 for none.
struct SpecialTextDirectory {
  std::array<std::uint32_t, kSpecialTextCount> positions{};

  std::uint32_t& operator[](SpecialText text) { return positions[static_cast<std::size_t>(text)]; }
  std::uint32_t operator[](SpecialText text) const {
    return positions[static_cast<std::size_t>(text)];
  }
};

}  // namespace zq
