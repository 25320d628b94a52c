#include "formats/data_file/record_codec.h"

#include <algorithm>
#include <bit>
#include <cassert>
#include <cstring>

namespace zq {
namespace {

constexpr std::uint16_t kCountMask = 0x1FFF;
constexpr std::uint16_t kZeroRun = 0x4000;
constexpr std::uint16_t kRepeatRun = 0x6000;
// Set in the last control word: the rest of the record follows uncoded.
constexpr std::uint16_t kRestFollows = 0x8000;
constexpr std::size_t kLongestRun = kCountMask;

struct Comparison {
  const std::uint16_t* record;
  const std::uint16_t* previous;
  std::size_t size;

  bool IsZero(std::size_t i) const { return record[i] == 0; }
  bool IsRepeat(std::size_t i) const { return record[i] == previous[i]; }
};

// The control word of the run of zeros or repeats that starts here; 0 when a literal is better.
// A run of one word pays only at the end or before a run of the other kind.
std::uint16_t RunAt(const Comparison& words, std::size_t at) {
  const std::size_t limit = std::min(kLongestRun, words.size - at);
  std::size_t zeros = 0;
  while (zeros < limit && words.IsZero(at + zeros)) ++zeros;
  std::size_t repeats = 0;
  while (repeats < limit && words.IsRepeat(at + repeats)) ++repeats;

  const bool last = at + 1 == words.size;
  if (repeats > zeros && (repeats > 1 || last || words.IsZero(at + 1))) return kRepeatRun | repeats;
  if (zeros > 0 && (zeros > 1 || last || words.IsRepeat(at + 1))) return kZeroRun | zeros;
  return 0;
}

// Four words as the lanes of one register, the first lowest.
std::uint64_t FourWords(const std::uint16_t* words) {
  static_assert(std::endian::native == std::endian::little);
  std::uint64_t lanes;
  std::memcpy(&lanes, words, sizeof lanes);
  return lanes;
}

// The top bit of each lane that is zero. No carry crosses from lane to lane.
std::uint64_t ZeroLanes(std::uint64_t lanes) {
  constexpr std::uint64_t kLowBits = 0x7FFF'7FFF'7FFF'7FFF;
  return ~(((lanes & kLowBits) + kLowBits) | lanes | kLowBits);
}

// The end of the literal that starts here: the first two zeros or two repeats in a row. Four
// places are looked at together as long as the word behind the last of them exists.
std::size_t LiteralEnd(const Comparison& words, std::size_t at) {
  constexpr std::size_t kLanes = 4;
  constexpr int kLaneBits = 16;
  const std::size_t limit = std::min(at + kLongestRun, words.size);
  std::size_t i = at + 1;
  for (; i + kLanes <= limit && i + kLanes < words.size; i += kLanes) {
    const std::uint64_t here = FourWords(words.record + i);
    const std::uint64_t next = FourWords(words.record + i + 1);
    const std::uint64_t changed = here ^ FourWords(words.previous + i);
    const std::uint64_t nextChanged = next ^ FourWords(words.previous + i + 1);
    const std::uint64_t ends = ZeroLanes(here | next) | ZeroLanes(changed | nextChanged);
    if (ends != 0) return i + static_cast<std::size_t>(std::countr_zero(ends) / kLaneBits);
  }
  for (; i < limit && i + 1 < words.size; ++i) {
    const bool zeros = (words.record[i] | words.record[i + 1]) == 0;
    const bool repeats = words.IsRepeat(i) && words.IsRepeat(i + 1);
    if (zeros | repeats) return i;
  }
  return limit;
}

}  // namespace

std::size_t TX_PackIdfRecord(std::span<const std::uint16_t> record,
                             std::span<std::uint16_t> previous, std::span<std::uint16_t> packed) {
  assert(previous.size() == record.size() && packed.size() >= MaxPackedWords(record.size()));
  const Comparison words{record.data(), previous.data(), record.size()};
  std::uint16_t* const code = packed.data() + kPackedCountWords;
  std::uint16_t* out = code;
  std::uint16_t* lastControl = nullptr;

  for (std::size_t at = 0; at < words.size;) {
    if (const std::uint16_t run = RunAt(words, at)) {
      lastControl = out;
      *out++ = run;
      at += run & kCountMask;
      continue;
    }
    const std::size_t end = LiteralEnd(words, at);
    if (end < words.size || lastControl == nullptr) {
      lastControl = out;
      *out++ = static_cast<std::uint16_t>(end - at);
    }
    if (end == words.size) *lastControl |= kRestFollows;
    out = std::copy(words.record + at, words.record + end, out);
    at = end;
  }

  const auto count = static_cast<std::size_t>(out - code);
  packed[0] = static_cast<std::uint16_t>(count);
  packed[1] = static_cast<std::uint16_t>(count >> 16);
  // std::copy hands the words to memmove, where ranges::copy would copy them one by one.
  std::copy(record.begin(), record.end(), previous.begin());
  return kPackedCountWords + count;
}

bool TX_DecodeIdfRecord(std::span<const std::uint16_t> code, std::span<std::uint16_t> record) {
  while (!record.empty()) {
    if (code.empty()) return false;
    const std::uint16_t control = code.front();
    code = code.subspan(1);
    const std::size_t count = control & kCountMask;
    if (count == 0 || count > record.size()) return false;

    if ((control & kZeroRun) == 0) {
      if (count > code.size()) return false;
      std::copy_n(code.begin(), count, record.begin());
      code = code.subspan(count);
    } else if ((control & kRepeatRun) != kRepeatRun) {
      std::fill_n(record.begin(), count, 0);
    }
    record = record.subspan(count);
    if ((control & kRestFollows) != 0) break;
  }
  if (code.size() != record.size()) return false;
  std::copy(code.begin(), code.end(), record.begin());
  return true;
}

}  // namespace zq
