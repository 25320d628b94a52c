// The fields of the current CSV line as values. A variable without a column has an empty field.
#pragma once

#include <cstdint>
#include <string_view>

#include "engine/raw_fields/numeric_fields.h"
#include "engine/work_area.h"

namespace zq::engine {

inline const Input& CsvInput(const COMTXI& tx) { return tx.input.inputs[tx.input.csvInput]; }

inline std::uint32_t CsvColumnOf(const Input& input, std::size_t variable) {
  return variable < input.columnOf.size() ? input.columnOf[variable] : kNoCsvColumn;
}

// Any field at all; CsvFieldInteger takes the common ones more quickly.
std::int64_t ConvertCsvInteger(const COMTXI& tx, std::uint32_t column);

inline std::int64_t CsvFieldInteger(const COMTXI& tx, std::size_t variable) {
  const Input& input = CsvInput(tx);
  const std::uint32_t column = CsvColumnOf(input, variable);
  const std::string_view field = input.csv.Field(column);
  if (field.empty()) return OptionInteger(tx, Opt::IFB);
  const std::int64_t value = PlainDigits(field);
  return value >= 0 ? value : ConvertCsvInteger(tx, column);
}

// Puts a variable's field into the register that fits the kind of value wanted.
Flow TX_CsvFieldToVar(COMTXI& tx, const Instruction& in);

}  // namespace zq::engine
