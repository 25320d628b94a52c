// The fields of the current CSV line as values. A variable without a column has an empty field.
#pragma once

#include <algorithm>
#include <cstdint>
#include <span>
#include <string_view>

#include "engine/core/work_area.h"
#include "engine/raw_fields/numeric_fields.h"
#include "framework/text/strings.h"

namespace zq::engine {

inline const Input& CsvInput(const Inputs& inputs) { return inputs.inputs[inputs.csvInput]; }

inline std::uint32_t CsvColumnOf(std::span<const std::uint32_t> columnOf, std::size_t variable) {
  return variable < columnOf.size() ? columnOf[variable] : kNoCsvColumn;
}

// Any field at all; CsvIntegers takes the common ones more quickly.
std::int64_t ConvertCsvInteger(const RunContext& run, const Inputs& inputs, std::uint32_t column);

// The fields as integers, for as long as the line and the options stay as they are. It holds copies
// of what it needs, so that a loop over many fields can keep them in registers.
class CsvIntegers {
 public:
  explicit CsvIntegers(const COMTXI& tx)
      : tx_(tx),
        columnOf_(CsvInput(tx.input).columnOf),
        columnsInRow_(CsvInput(tx.input).columnsInRow),
        fields_(CsvInput(tx.input).csv.Fields()),
        separator_(CsvInput(tx.input).csv.separator),
        ifBlank_(OptionInteger(tx.run, Opt::IFB)) {}

  // A bit for each of up to 64 variables, the last one lowest: whether its field has that value.
  std::uint64_t EqualTo(std::int64_t value, std::size_t firstVariable, std::size_t count) const {
    if (firstVariable < columnsInRow_.size() && columnsInRow_[firstVariable] >= count) {
      const std::uint32_t column = columnOf_[firstVariable];
      if (column + count <= fields_.count) return RowEqualTo(value, firstVariable, column, count);
    }
    return ScatteredEqualTo(value, firstVariable, count);
  }

  // How many variables from this one on have fields side by side in the line.
  std::size_t VariablesInRow(std::size_t variable) const {
    return variable < columnsInRow_.size() ? columnsInRow_[variable] : 0;
  }

  // Fields side by side in the line, each with a separator behind it.
  struct Row {
    std::uint32_t column = 0;  // Of the first.
    std::uint32_t count = 0;
  };

  // The fields of as many of the `count` variables from `first` on as stand in such a row, from
  // the first; none when the first does not.
  Row RowOf(std::size_t first, std::size_t count) const {
    if (first >= columnsInRow_.size()) return {};
    const std::uint32_t column = columnOf_[first];
    const std::size_t followed = column < fields_.count ? fields_.count - 1 - column : 0;
    const std::size_t inRow = std::min({std::size_t{columnsInRow_[first]}, count, followed});
    return {column, static_cast<std::uint32_t>(inRow)};
  }

  // The same as Of, for a variable whose field in `column` has a separator behind it.
  std::int64_t OfFieldInRow(std::uint32_t column, std::size_t variable) const {
    const std::uint32_t start = fields_.starts[column];
    const std::uint32_t length = fields_.starts[column + 1] - start - 1;
    // The separator when the field is empty, and that is no digit: an empty field or a lone digit
    // is then one whose length is whether this is a digit.
    const unsigned digit = static_cast<unsigned char>(fields_.text[start]) - unsigned{'0'};
    const bool isDigit = digit <= 9;
    if (length == unsigned{isDigit}) [[likely]]
      return isDigit ? std::int64_t{digit} : ifBlank_;
    return Of(variable);
  }

  std::int64_t Of(std::size_t variable) const {
    const std::uint32_t column = CsvColumnOf(columnOf_, variable);
    const std::string_view field = fields_[column];
    if (field.size() == 1 && IsDigit(field[0])) [[likely]]
      return field[0] - '0';
    if (field.empty()) return ifBlank_;
    const std::int64_t value = PlainDigits(field);
    return value >= 0 ? value : ConvertCsvInteger(tx_.run, tx_.input, column);
  }

 private:
  // EqualTo for variables whose fields lie anywhere in the line.
  std::uint64_t ScatteredEqualTo(std::int64_t value, std::size_t firstVariable,
                                 std::size_t count) const;
  // EqualTo for variables whose fields stand side by side in the line, from `column` on.
  std::uint64_t RowEqualTo(std::int64_t value, std::size_t firstVariable, std::uint32_t column,
                           std::size_t count) const;
  // The same a field at a time. Kept apart from the quicker ways, which then need fewer registers.
  [[gnu::noinline]] std::uint64_t FieldsEqualTo(std::int64_t value, std::size_t firstVariable,
                                                std::uint32_t column, std::size_t count) const;
  bool FieldEqualTo(std::int64_t value, std::size_t variable, std::uint32_t column) const;

  const COMTXI& tx_;
  std::span<const std::uint32_t> columnOf_;
  std::span<const std::uint32_t> columnsInRow_;
  CsvFields fields_;
  char separator_;
  std::int64_t ifBlank_;
};

// The record may split a row of flags that stands whole in the line, so the first piece reads the
// whole row, up to a register of it, and keeps it for the pieces that follow.
class CsvFlagRow {
 public:
  // As CsvIntegers::EqualTo.
  std::uint64_t EqualTo(const CsvIntegers& csv, std::int64_t value, std::size_t firstVariable,
                        std::size_t count) {
    const std::size_t end = firstVariable + count;
    if (value != value_ || firstVariable < first_ || end > first_ + count_) {
      value_ = value;
      first_ = firstVariable;
      count_ = std::max(std::min(csv.VariablesInRow(firstVariable), kMostFlags), count);
      bits_ = csv.EqualTo(value, first_, count_);
    }
    // Without the variables behind, then without those before.
    const std::uint64_t bits = bits_ >> (first_ + count_ - end);
    return count >= kMostFlags ? bits : bits & ((std::uint64_t{1} << count) - 1);
  }

 private:
  static constexpr std::size_t kMostFlags = 64;
  std::int64_t value_ = 0;
  std::size_t first_ = 0;
  std::size_t count_ = 0;  // None yet.
  std::uint64_t bits_ = 0;
};

// Puts a variable's field into the register that fits the kind of value wanted.
Flow TX_CsvFieldToVar(COMTXI& tx, const Instruction& in);

}  // namespace zq::engine
