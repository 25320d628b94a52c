// The format options: run-wide settings named by three-letter codes, one 16-bit value each.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace zq {

// The value of a numeric option that is set to "undefined".
inline constexpr std::int16_t kUndefinedOption = -12345;

// Counted from 0. Files and instructions carry OptionNumber(), which counts from 1.
enum class Opt : std::uint16_t {
#define ZQ_FORMAT_OPTION(code, kind, classes, value, description) code,
#include "resources/format_options.def"
#undef ZQ_FORMAT_OPTION
};

enum class OptionKind { Unused, Numeric, Character, Logical };

// The phases that read an option, by their letters in the option table.
enum class OptionClass : char { Compile = 'C', Execute = 'E', Print = 'P' };

struct OptionInfo {
  Opt option;
  std::string_view code;
  OptionKind kind;
  std::string_view classes;
  std::int16_t defaultValue;
  std::string_view description;

  constexpr bool IsIn(OptionClass wanted) const {
    return classes.find(static_cast<char>(wanted)) != std::string_view::npos;
  }
};

inline constexpr OptionInfo kOptions[] = {
#define ZQ_FORMAT_OPTION(code, kind, classes, value, description) \
  {Opt::code, #code, OptionKind::kind, classes, value, description},
#include "resources/format_options.def"
#undef ZQ_FORMAT_OPTION
};
inline constexpr std::size_t kOptionCount = std::size(kOptions);

constexpr const OptionInfo& InfoOf(Opt option) {
  return kOptions[static_cast<std::size_t>(option)];
}

constexpr std::uint16_t OptionNumber(Opt option) {
  return static_cast<std::uint16_t>(static_cast<int>(option) + 1);
}

// Nothing for a number that names no option, as one read from a damaged file may.
constexpr std::optional<Opt> OptionFromNumber(int number) {
  if (number < 1 || number > static_cast<int>(kOptionCount)) return std::nullopt;
  return static_cast<Opt>(number - 1);
}

// The option with this upper-case code, if a script may name it.
constexpr std::optional<Opt> FindOption(std::string_view code) {
  for (const OptionInfo& info : kOptions) {
    if (info.kind != OptionKind::Unused && info.code == code) return info.option;
  }
  return std::nullopt;
}

// One option with a value: the unit in which settings travel through the internal files.
struct OptionPair {
  Opt option;
  std::int16_t value;

  bool operator==(const OptionPair&) const = default;
};

// A value for every option; a new set holds the defaults.
class FormatOptions {
 public:
  constexpr FormatOptions() {
    for (const OptionInfo& info : kOptions) Set(info.option, info.defaultValue);
  }

  constexpr std::int16_t Number(Opt option) const {
    return values_[static_cast<std::size_t>(option)];
  }
  constexpr bool IsOn(Opt option) const { return Number(option) != 0; }
  // As stored: a UTF-16 unit when the run's texts are UTF-8, else an ANSI byte.
  constexpr char16_t Char(Opt option) const { return static_cast<char16_t>(Number(option)); }

  constexpr void Set(Opt option, int value) {
    values_[static_cast<std::size_t>(option)] = static_cast<std::int16_t>(value);
  }
  constexpr void Set(OptionPair pair) { Set(pair.option, pair.value); }

  bool operator==(const FormatOptions&) const = default;

 private:
  std::array<std::int16_t, kOptionCount> values_{};
};

}  // namespace zq
