// The labels file: a header, then records of whole words, each beginning with a two-character kind
// and known by its position. Text items have a header of their own, text_item.h.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "formats/compiled_file.h"
#include "formats/labels/special_texts.h"
#include "framework/format_options.h"

namespace zq {

using Words = std::vector<std::uint16_t>;

// Two characters as one word, the first in the low byte.
constexpr std::uint16_t KindWord(char first, char second) {
  return static_cast<std::uint16_t>(first | second << 8);
}

struct LabelsFileHeader : CompiledFileHeader {
  std::uint32_t lastWordPos = 0;
  std::uint32_t formatRecordPos = 0;  // The run-wide format options; 0 for none.
  std::uint32_t orderRecordPos = 0;
  std::uint32_t specialTextsPos = 0;
  std::uint32_t serialHeaderPos = 0;  // The CSV header text of the serial; 0 for none.
};

// Written behind the last record.
inline constexpr std::array<std::uint16_t, 5> kLabelsEndMark = {static_cast<std::uint16_t>(-5)};

// The ORDER statement: the punch at each place, numbered V 1, X 2, 0 3, 1 4 ... 9 12.
using PunchOrder = std::array<std::uint16_t, 12>;

// The most pairs that a format record may hold.
inline constexpr std::size_t kMaxFormatPairs = 200;

StoredBytes<kCompiledHeaderBytes> EncodeLabelsFileHeader(const LabelsFileHeader& header);
Words EncodeFormatRecord(std::span<const OptionPair> pairs);
Words EncodeOrderRecord(const PunchOrder& order);
Words EncodeConstantsRecord(std::span<const double> constants);
Words EncodeSpecialTexts(const SpecialTextDirectory& directory);

std::optional<LabelsFileHeader> ReadLabelsFileHeader(RunContext& run, FileUnit unit);
std::optional<std::vector<OptionPair>> ReadFormatRecord(RunContext& run, FileUnit unit,
                                                        FilePosition position);
std::optional<PunchOrder> ReadOrderRecord(RunContext& run, FileUnit unit, FilePosition position);
// The record does not hold its count; the instruction that uses it does.
std::optional<std::vector<double>> ReadConstantsRecord(RunContext& run, FileUnit unit,
                                                       FilePosition position, std::uint32_t count);
std::optional<SpecialTextDirectory> ReadSpecialTexts(RunContext& run, FileUnit unit,
                                                     FilePosition position);

// Option pairs as records and instructions carry them: the option's number, then its value.
void AppendOptionPair(Words& words, OptionPair pair);
// Nothing when a number names no option.
std::optional<std::vector<OptionPair>> DecodeOptionPairs(std::span<const std::uint16_t> words);

// That many words from the position, if they lie within the file.
std::optional<Words> ReadStoredWords(RunContext& run, FileUnit unit, FilePosition position,
                                     std::size_t count);

}  // namespace zq
