// Fixed-layout records of the internal files. A record's layout is written once, as a function of
// (fields, record) that names each offset, and serves for both reading and writing.
#pragma once

#include <algorithm>
#include <array>
#include <bit>
#include <cassert>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>

#include "framework/files/text_files.h"

namespace zq {

struct RunContext;

static_assert(std::endian::native == std::endian::little, "the internal files are little-endian");

template <std::size_t kSize>
using StoredBytes = std::array<std::uint8_t, kSize>;

inline std::span<const std::uint8_t> BytesOf(std::span<const std::uint16_t> words) {
  return {reinterpret_cast<const std::uint8_t*>(words.data()), words.size_bytes()};
}
inline std::string_view TextOf(std::span<const std::uint8_t> bytes) {
  return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

struct FieldReader {
  std::span<const std::uint8_t> bytes;

  template <typename Stored>
  Stored At(std::size_t offset) const {
    assert(offset + sizeof(Stored) <= bytes.size());
    Stored stored;
    std::memcpy(&stored, bytes.data() + offset, sizeof stored);
    return stored;
  }

  // A field held in a wider or stricter type than it is stored in.
  template <typename Stored, typename T>
  void As(std::size_t offset, T& value) const {
    value = static_cast<T>(At<Stored>(offset));
  }

  template <typename T>
  void operator()(std::size_t offset, T& value) const {
    static_assert(!std::is_same_v<T, bool>);
    value = At<T>(offset);
  }

  // Up to any NUL, without the trailing fill.
  void Text(std::size_t offset, std::size_t width, char fill, std::string& text) const {
    std::string_view stored = TextOf(bytes.subspan(offset, width));
    stored = stored.substr(0, stored.find('\0'));
    text = stored.substr(0, stored.find_last_not_of(fill) + 1);
  }

  bool Holds(std::size_t offset, std::string_view text) const {
    return TextOf(bytes.subspan(offset, text.size())) == text;
  }
};

struct FieldWriter {
  std::span<std::uint8_t> bytes;

  template <typename Stored, typename T>
  void As(std::size_t offset, const T& value) const {
    (*this)(offset, static_cast<Stored>(value));
  }

  template <typename T>
  void operator()(std::size_t offset, const T& value) const {
    assert(offset + sizeof value <= bytes.size());
    std::memcpy(bytes.data() + offset, &value, sizeof value);
  }

  void Text(std::size_t offset, std::size_t width, char fill, std::string_view text) const {
    std::ranges::fill(bytes.subspan(offset, width), fill);
    Put(offset, text.substr(0, width));
  }

  void Put(std::size_t offset, std::string_view text) const {
    std::ranges::copy(text, bytes.subspan(offset, text.size()).begin());
  }
};

// The version as the internal files record it, such as "2026.2".
std::string FileVersionText(const RunContext& run);

}  // namespace zq
