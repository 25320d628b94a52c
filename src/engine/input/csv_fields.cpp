#include "engine/input/csv_fields.h"

#include <algorithm>
#include <charconv>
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

}  // namespace

std::int64_t ConvertCsvInteger(const COMTXI& tx, std::uint32_t column) {
  const std::string_view field = TrimmedCsvField(CsvInput(tx).csv, column);
  if (const std::int64_t value = PlainDigits(field); value >= 0) return value;
  return WithAllDigits(RoundField(ConvertCsvNumber(tx, column, DecimalsByOption(tx))), field);
}

// Most fields of such a row are a lone digit or empty, which are told apart by their length alone.
std::uint64_t CsvIntegers::RowEqualTo(std::int64_t value, std::size_t firstVariable,
                                      std::uint32_t column, std::size_t count) const {
  const char* const text = fields_.text;
  const std::uint32_t* const starts = fields_.starts + column;
  const bool blankIsValue = ifBlank_ == value;
  std::uint64_t bits = 0;
  for (std::size_t i = 0; i < count; ++i) {
    const std::uint32_t length = starts[i + 1] - starts[i] - 1;
    bool equal = false;
    if (length == 1 && IsDigit(text[starts[i]])) [[likely]] {
      equal = text[starts[i]] - '0' == value;
    } else if (length == 0) {
      equal = blankIsValue;
    } else {
      equal = Of(firstVariable + i) == value;
    }
    bits = bits * 2 + equal;
  }
  return bits;
}

std::uint64_t CsvIntegers::EqualTo(std::int64_t value, std::size_t firstVariable,
                                   std::size_t count) const {
  const CsvIntegers line = *this;  // A copy can stay in registers.
  if (firstVariable < columnsInRow_.size() && columnsInRow_[firstVariable] >= count) {
    const std::uint32_t column = columnOf_[firstVariable];
    if (column + count <= fields_.count)
      return line.RowEqualTo(value, firstVariable, column, count);
  }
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
