// The cells of a table. They lie in up to three sections (counts, unweighted counts, sums of
// squared weights), each holding every row in turn, the total row and the total column first.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>

#include "framework/undefined.h"

namespace zq {

enum class TableKind : std::uint16_t {
  Counts = 1,
  Statistics = 2,  // Rows: count, valid count, sum, sum of squares.
  // Value tables have a row for each value met. The values lie just before the cells.
  RealValues = 13,
  IntegerValues = 14,
  ShortTextValues = 17,
  MediumTextValues = 18,
  LongTextValues = 19,
};

// The characters kept of each value of a text value table; 0 for any other kind.
constexpr std::size_t ValueTextLength(TableKind kind) {
  switch (kind) {
    case TableKind::ShortTextValues:
      return 20;
    case TableKind::MediumTextValues:
      return 100;
    case TableKind::LongTextValues:
      return 250;
    default:
      return 0;
  }
}

// A value list is a 32-bit count of values, a 32-bit count of overflows, and the values.
inline constexpr std::size_t kValueListHeadBytes = 8;

// The bytes of one value in the list; 0 unless it is a value table.
constexpr std::size_t ValueBytes(TableKind kind) {
  const bool numeric = kind == TableKind::RealValues || kind == TableKind::IntegerValues;
  return numeric ? sizeof(double) : sizeof(char16_t) * ValueTextLength(kind);
}

constexpr bool IsValueTable(TableKind kind) { return ValueBytes(kind) > 0; }

enum class CellKind : std::uint16_t {
  SingleUnweighted = 1,  // One section of floats.
  SingleWeighted,        // Two.
  DoubleUnweighted,      // One section of doubles.
  DoubleWeighted,        // Two.
  DoubleEffective,       // Three.
};

constexpr bool IsValid(CellKind kind) {
  return kind >= CellKind::SingleUnweighted && kind <= CellKind::DoubleEffective;
}
constexpr bool IsDouble(CellKind kind) { return kind >= CellKind::DoubleUnweighted; }
constexpr std::size_t CellBytes(CellKind kind) {
  return IsDouble(kind) ? sizeof(double) : sizeof(float);
}
constexpr std::size_t SectionCount(CellKind kind) {
  if (kind == CellKind::DoubleEffective) return 3;
  return kind == CellKind::SingleWeighted || kind == CellKind::DoubleWeighted ? 2 : 1;
}

// Between a float cell and a double, an undefined value stays undefined.
constexpr double WidenCell(float cell) { return cell == kUndefinedFloat ? kUndefinedReal : cell; }
constexpr float NarrowCell(double value) {
  return value == kUndefinedReal ? kUndefinedFloat : static_cast<float>(value);
}

// A double cell can stand for a text of the labels file. Such a cell is a NaN, so it must be
// copied, never computed with.
inline constexpr std::uint64_t kTextReferenceMark = 0xFFFF'0000'0000'FFFF;

constexpr bool IsTextReference(double cell) {
  return (std::bit_cast<std::uint64_t>(cell) & kTextReferenceMark) == kTextReferenceMark;
}
constexpr double MakeTextReference(std::uint32_t position) {
  return std::bit_cast<double>(kTextReferenceMark | std::uint64_t{position} << 16);
}
constexpr std::uint32_t TextReferencePosition(double cell) {
  return static_cast<std::uint32_t>(std::bit_cast<std::uint64_t>(cell) >> 16);
}

}  // namespace zq
