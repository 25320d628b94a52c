#include "engine/input/csv_fields.h"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cstring>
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

double ConvertCsvNumber(const COMTXI& tx, std::uint32_t column, Decimals decimals) {
  const std::string_view field = TrimmedCsvField(CsvInput(tx).csv, column);
  if (field.empty()) return OptionReal(tx, Opt::IFB);
  if (BeginsWithU(field)) return kUndefinedReal;
  const std::string digits = DateOrTimeDigits(field);
  return ConvertNumber(tx, digits.empty() ? field : digits, decimals);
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

constexpr std::uint64_t kEachByte = 0x0101'0101'0101'0101;
constexpr std::uint64_t kEvenBytes = 0x00FF'00FF'00FF'00FF;
constexpr std::uint64_t kLowSeven = 0x7F * kEachByte;
constexpr std::uint64_t kTopBits = 0x80 * kEachByte;

// The top bit of each byte that is more than its limit, which is at most 0x7F. No carry crosses
// from byte to byte.
std::uint64_t BytesAbove(std::uint64_t bytes, std::uint64_t limits) {
  return (((bytes & kLowSeven) + (kLowSeven - limits)) | bytes) & kTopBits;
}

constexpr std::size_t kFieldsInWord = sizeof(std::uint64_t) / 2;
constexpr std::size_t kBitsInWord = std::numeric_limits<std::uint64_t>::digits;

// The lowest `count` bits.
constexpr std::uint64_t LowBits(std::size_t count) {
  return count >= kBitsInWord ? ~std::uint64_t{0} : (std::uint64_t{1} << count) - 1;
}

// Four fields of one character and their separators in a word read from the line: the top bit of
// each byte that is not as it should be, and a bit for each field that is the wanted digit, the
// first field as bit 3.
struct FourFields {
  std::uint64_t wrong;
  std::uint64_t equal;
};

class OneCharacterFields {
 public:
  OneCharacterFields(char separator, std::uint64_t digit)
      : pattern_(('0' * kEachByte & kEvenBytes) |
                 (static_cast<unsigned char>(separator) * kEachByte & ~kEvenBytes)),
        wanted_(digit * kEachByte & kEvenBytes) {}

  FourFields Of(std::uint64_t word) const {
    // Digits become 0 to 9 in the even bytes, separators 0 in the odd ones.
    const std::uint64_t values = word ^ pattern_;
    // Where every byte is as it should be, the values differ from the digit by at most 15, so no
    // carry crosses from byte to byte.
    const std::uint64_t zeros = ~((values ^ wanted_) + kLowSeven) & kTopBits & kEvenBytes;
    // The top bits of the even bytes, 7 + 16 j, land at 63 - j; no two products meet.
    constexpr std::uint64_t kGather = std::uint64_t{1} << 56 | std::uint64_t{1} << 39 |
                                      std::uint64_t{1} << 22 | std::uint64_t{1} << 5;
    return {BytesAbove(values, kLimits), zeros * kGather >> (kBitsInWord - kFieldsInWord)};
  }

 private:
  static constexpr std::uint64_t kLimits = 9 * kEachByte & kEvenBytes;
  std::uint64_t pattern_;
  std::uint64_t wanted_;
};

// A row of `count` fields that take 2 * `count` bytes with their separators, from `row` on, of
// which `readable` may be read. When every odd byte is the separator and every even one a digit,
// those separators are the row's own, as it has no others: each field is one digit. A bit then for
// each field that is `digit`, the last one lowest; nothing otherwise.
std::optional<std::uint64_t> DigitsEqualTo(const char* row, std::size_t readable, std::size_t count,
                                           char separator, std::uint64_t digit) {
  static_assert(std::endian::native == std::endian::little);
  constexpr std::size_t kWordBytes = sizeof(std::uint64_t);
  const OneCharacterFields fields(separator, digit);
  // Without the separator behind the last field, which is known to be one and may lie beyond the
  // line. What is left after whole words is an odd number of bytes, less than a word.
  const std::size_t rowBytes = 2 * count - 1;
  std::uint64_t wrong = 0;
  std::uint64_t equal = 0;
  std::size_t at = 0;
  for (; at + kWordBytes <= rowBytes; at += kWordBytes) {
    std::uint64_t word;
    std::memcpy(&word, row + at, sizeof word);
    const FourFields four = fields.Of(word);
    wrong |= four.wrong;
    equal = equal << kFieldsInWord | four.equal;
  }
  const std::size_t taken = rowBytes - at;
  std::uint64_t word = 0;
  if (at + kWordBytes <= readable) {
    std::memcpy(&word, row + at, sizeof word);
  } else {
    for (std::size_t i = 0; i < taken; ++i)
      word |= std::uint64_t{static_cast<unsigned char>(row[at + i])} << (8 * i);
  }
  const FourFields last = fields.Of(word);
  const std::size_t lastFields = (taken + 1) / 2;
  wrong |= last.wrong & LowBits(8 * taken);
  equal = equal << lastFields | last.equal >> (kFieldsInWord - lastFields);
  if (wrong != 0) return std::nullopt;
  return equal;
}

}  // namespace

std::int64_t ConvertCsvInteger(const COMTXI& tx, std::uint32_t column) {
  const std::string_view field = TrimmedCsvField(CsvInput(tx).csv, column);
  if (const std::int64_t value = PlainDigits(field); value >= 0) return value;
  return WithAllDigits(RoundField(ConvertCsvNumber(tx, column, DecimalsByOption(tx))), field);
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
  const Input& input = CsvInput(tx);
  const std::uint32_t column = CsvColumnOf(input.columnOf, in.Word(1));
  switch (VarType{in.Word(2)}) {
    case VarType::Long:
      tx.reg.regA = CsvIntegers(tx).Of(in.Word(1));
      break;
    case VarType::Real:
      tx.reg.value = ConvertCsvNumber(tx, column, Decimals::Accepted);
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
