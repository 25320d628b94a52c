// The fields of an export: what is written of each variable, under which name, and where. A
// variable gives one field, except that a delimited format splits a multi-coded one into several.
// Whatever a field reads of a record lies within it.
#pragma once

#include <cstdint>
#include <string>

#include "formats/code/variable_directory.h"

namespace zq::exporter {

inline constexpr int kDefaultDecimals = 4;
inline constexpr int kQuotesWidth = 2;  // Around a text in a delimited format.

struct ExportField {
  const VarDirEntry* var = nullptr;

  // The variable's storage, kept here for the passes over the data.
  VarType kind = VarType::None;
  bool stored = false;     // Without storage every value is empty.
  std::uint32_t word = 0;  // Of the record, from 0.
  int bitOffset = 0;
  int bits = 0;
  int length = 0;  // Codes, or characters.

  int width = 0;  // Of a value, or of each code of a spread field.
  int decimals = 0;
  // Fixed formats: the first column, from 1; on cards, 100 times the card plus the column.
  std::int64_t location = 0;

  // Multi-coded variables.
  bool spread = false;    // The numbers of the codes present, not a 0 or 1 for each code.
  bool allCodes = false;  // The whole variable is in this field; otherwise only `slot` is.
  bool split = false;     // One of several fields, which follow each other.
  int slot = 0;           // From 1: which code or, when spread, which of those present.
  int repeats = 0;        // The most codes that a respondent has, or has room for.

  std::string varName;  // The variable's name as the receiving package can take it.
  std::string outName;  // With "_" and the slot, for a split variable.

  bool IsCoded() const { return kind == VarType::Single || kind == VarType::Multi; }
  bool IsInteger() const { return kind == VarType::Integer || kind == VarType::Long; }
  // Whether it holds a 0 or 1 for each of its codes.
  bool HoldsFlags() const { return kind == VarType::Multi && !spread; }
  // The codes or characters that it stands for.
  int Count() const { return HoldsFlags() && !allCodes ? 1 : length; }
  // The columns that it takes in a fixed format.
  std::int64_t Columns() const {
    if (HoldsFlags()) return Count();
    return spread && allCodes ? std::int64_t{repeats} * width : width;
  }
  std::int64_t LastColumn() const { return location + Columns() - 1; }
};

// The letters of the Map file and of entry lists: for the variable, and for the field.
inline constexpr char kSpreadLetter = 'F';
constexpr char KindLetter(VarType kind) { return ".SMWIxxCI"[static_cast<int>(kind)]; }
inline char OutKindLetter(const ExportField& field) {
  return field.spread ? kSpreadLetter : KindLetter(field.kind);
}

}  // namespace zq::exporter
