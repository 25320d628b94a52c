#include "engine/input/csv_fields.h"

#include <emmintrin.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <limits>
#include <optional>
#include <string>

#include "framework/text/strings.h"

namespace zq::engine {
namespace {

// Stands for "undefined".
bool BeginsWithU(std::string_view text) { return text.starts_with('U') || text.starts_with('u'); }

bool HasTwoMarks(std::string_view text, std::size_t length, char mark) {
  return text.size() == length && text[2] == mark && text[5] == mark;
}

// A date dd/mm/yyyy as yyyymmdd, a time hh:mm:ss as hhmmss; empty for any other text.
std::string DateOrTimeDigits(std::string_view text) {
  const auto join = [&](std::string_view first, std::string_view last) {
    return std::string(first).append(text.substr(3, 2)).append(last);
  };
  if (HasTwoMarks(text, 10, '/')) return join(text.substr(6), text.substr(0, 2));
  if (HasTwoMarks(text, 8, ':')) return join(text.substr(0, 2), text.substr(6));
  return {};
}

double ConvertCsvNumber(const RunContext& run, const Inputs& inputs, std::uint32_t column,
                        Decimals decimals) {
  const std::string_view field = TrimmedCsvField(CsvInput(inputs).csv, column);
  if (field.empty()) return OptionReal(run, Opt::IFB);
  if (BeginsWithU(field)) return kUndefinedReal;
  const std::string digits = DateOrTimeDigits(field);
  return ConvertNumber(run, digits.empty() ? field : digits, decimals);
}

void FillListB(COMTXI& tx, std::string_view field) {
  CodeList& list = tx.lists.b;
  list.Clear();
  const char* const end = field.data() + field.size();
  for (const char* next = BeginsWithU(field) ? end : field.data(); next != end;) {
    std::int64_t value = 0;
    next = std::from_chars(next, end, value).ptr;
    if (value >= 1) InsertCode(list, value);
    if (next != end) ++next;
  }
  list.Settle();
}

constexpr std::size_t kBitsInWord = std::numeric_limits<std::uint64_t>::digits;

// The lowest `count` bits.
constexpr std::uint64_t LowBits(std::size_t count) {
  return count >= kBitsInWord ? ~std::uint64_t{0} : (std::uint64_t{1} << count) - 1;
}

// Fields of one character are read a block at a time: each field and the separator behind it
// make a lane of 16 bits, the field in the low byte.
constexpr std::size_t kBlockBytes = sizeof(__m128i);
constexpr std::size_t kFieldsInBlock = kBlockBytes / 2;
constexpr unsigned kWholeBlock = (1u << kBlockBytes) - 1;

// By the bits of a block's fields, the first as bit 0: the same with the first as bit 7.
constexpr auto kFirstFieldHighest = [] {
  std::array<std::uint8_t, 1 << kFieldsInBlock> all{};
  for (std::size_t bits = 0; bits < all.size(); ++bits) {
    for (std::size_t field = 0; field < kFieldsInBlock; ++field) {
      if (bits >> field & 1) all[bits] |= 1 << (kFieldsInBlock - 1 - field);
    }
  }
  return all;
}();

// Eight fields of one character and their separators in a block read from the line: a bit for each
// byte that is as it should be, and a bit for each field that is the wanted digit, the first field
// as bit 7.
struct EightFields {
  unsigned sound;
  unsigned equal;
};

class OneCharacterFields {
 public:
  OneCharacterFields(char separator, std::uint64_t digit)
      : pattern_(_mm_set1_epi16(static_cast<short>(
            '0' | static_cast<unsigned>(static_cast<unsigned char>(separator)) << 8))),
        wanted_(_mm_set1_epi16(static_cast<short>(digit))) {}

  EightFields Of(__m128i block) const {
    // Digits become 0 to 9 in the low bytes, separators 0 in the high ones; nothing else does.
    const __m128i values = _mm_xor_si128(block, pattern_);
    const __m128i beyond = _mm_subs_epu8(values, _mm_set1_epi16(kHighestDigit));
    const auto sound =
        static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(beyond, _mm_setzero_si128())));
    const __m128i digits = _mm_and_si128(values, _mm_set1_epi16(kLowByte));
    const __m128i equal = _mm_cmpeq_epi16(digits, wanted_);
    const auto bits = static_cast<unsigned>(_mm_movemask_epi8(_mm_packs_epi16(equal, equal)));
    return {sound, kFirstFieldHighest[bits & kLowByte]};
  }

 private:
  static constexpr short kHighestDigit = 9;
  static constexpr short kLowByte = 0xFF;
  __m128i pattern_;
  __m128i wanted_;
};

// A row of `count` fields that take 2 * `count` bytes with their separators, from `row` on, of
// which `readable` may be read. When every odd byte is the separator and every even one a digit,
// those separators are the row's own, as it has no others: each field is one digit. A bit then for
// each field that is `digit`, the last one lowest; nothing otherwise.
std::optional<std::uint64_t> DigitsEqualTo(const char* row, std::size_t readable, std::size_t count,
                                           char separator, std::uint64_t digit) {
  const OneCharacterFields fields(separator, digit);
  // Without the separator behind the last field, which is known to be one and may lie beyond the
  // line. What is left after whole blocks is an odd number of bytes, less than a block.
  const std::size_t rowBytes = 2 * count - 1;
  unsigned sound = kWholeBlock;
  std::uint64_t equal = 0;
  std::size_t at = 0;
  for (; at + kBlockBytes <= rowBytes; at += kBlockBytes) {
    const EightFields eight =
        fields.Of(_mm_loadu_si128(reinterpret_cast<const __m128i*>(row + at)));
    sound &= eight.sound;
    equal = equal << kFieldsInBlock | eight.equal;
  }
  const std::size_t taken = rowBytes - at;
  std::array<char, kBlockBytes> copy{};
  const char* const last = at + kBlockBytes <= readable ? row + at : copy.data();
  if (last == copy.data()) std::copy_n(row + at, taken, copy.begin());
  const EightFields lastFields = fields.Of(_mm_loadu_si128(reinterpret_cast<const __m128i*>(last)));
  const std::size_t lastCount = (taken + 1) / 2;
  sound &= lastFields.sound | (kWholeBlock & ~static_cast<unsigned>(LowBits(taken)));
  equal = equal << lastCount | lastFields.equal >> (kFieldsInBlock - lastCount);
  if (sound != kWholeBlock) return std::nullopt;
  return equal;
}

}  // namespace

std::int64_t ConvertCsvInteger(const RunContext& run, const Inputs& inputs, std::uint32_t column) {
  const std::string_view field = TrimmedCsvField(CsvInput(inputs).csv, column);
  if (const std::int64_t value = PlainDigits(field); value >= 0) return value;
  return WithAllDigits(RoundField(ConvertCsvNumber(run, inputs, column, DecimalsByOption(run))),
                       field);
}

// Most fields of such a row are a lone digit or empty, which are told apart by their length alone.
bool CsvIntegers::FieldEqualTo(std::int64_t value, std::size_t variable,
                               std::uint32_t column) const {
  const std::uint32_t start = fields_.starts[column];
  const std::uint32_t length = fields_.starts[column + 1] - start - 1;
  if (length == 1 && IsDigit(fields_.text[start])) [[likely]]
    return fields_.text[start] - '0' == value;
  if (length == 0) return ifBlank_ == value;
  return Of(variable) == value;
}

// Whole rows are mostly empty, where the question was not asked, or lone digits. Such fields take
// one byte each when empty and two when they have one character; in the latter case the separators
// stand at every other byte.
std::uint64_t CsvIntegers::RowEqualTo(std::int64_t value, std::size_t firstVariable,
                                      std::uint32_t column, std::size_t count) const {
  const std::uint32_t first = fields_.starts[column];
  const std::uint32_t bytes = fields_.starts[column + count] - first;
  if (bytes == count) return ifBlank_ == value ? LowBits(count) : 0;
  if (bytes == 2 * count && value >= 0 && value <= 9) {
    const std::size_t lineEnd = fields_.starts[fields_.count] - 1;
    const std::optional<std::uint64_t> equal =
        DigitsEqualTo(fields_.text + first, lineEnd - first, count, separator_,
                      static_cast<std::uint64_t>(value));
    if (equal) return *equal;
  }
  return FieldsEqualTo(value, firstVariable, column, count);
}

std::uint64_t CsvIntegers::FieldsEqualTo(std::int64_t value, std::size_t firstVariable,
                                         std::uint32_t column, std::size_t count) const {
  std::uint64_t bits = 0;
  for (std::size_t i = 0; i < count; ++i)
    bits =
        bits * 2 + FieldEqualTo(value, firstVariable + i, column + static_cast<std::uint32_t>(i));
  return bits;
}

std::uint64_t CsvIntegers::ScatteredEqualTo(std::int64_t value, std::size_t firstVariable,
                                            std::size_t count) const {
  const CsvIntegers line = *this;  // A copy can stay in registers.
  std::uint64_t bits = 0;
  for (std::size_t variable = firstVariable; variable < firstVariable + count; ++variable) {
    bits = bits * 2 + (line.Of(variable) == value);
  }
  return bits;
}

Flow TX_CsvFieldToVar(COMTXI& tx, const Instruction& in) {
  const Input& input = CsvInput(tx.input);
  const std::uint32_t column = CsvColumnOf(input.columnOf, in.Word(1));
  switch (VarType{in.Word(2)}) {
    case VarType::Long:
      tx.reg.regA = CsvIntegers(tx).Of(in.Word(1));
      break;
    case VarType::Real:
      tx.reg.value = ConvertCsvNumber(tx.run, tx.input, column, Decimals::Accepted);
      break;
    case VarType::Multi:
      FillListB(tx, TrimmedCsvField(input.csv, column));
      break;
    case VarType::Character:
      tx.reg.textA = WideCsvField(input.csv, column);
      tx.reg.textA.resize(std::min(tx.reg.textA.size(), kMaxTextLength));
      break;
    default:
      break;
  }
  return Flow::Next;
}

}  // namespace zq::engine
