// The stage's variables and their places in the record, and what a statement defines.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "compiler/work_area/text_kinds.h"
#include "formats/code/limits.h"
#include "formats/code/variable_directory.h"
#include "formats/data_file/record_fields.h"

namespace zq::compiler {

inline constexpr int kMaxTextVariableLength = 4000;

enum class OperandKind { Variable, Location, CsvField };
enum class SubKind { Plain, Array, BinaryColumn };
enum class VarClass { Record, Temporary, Array };

// A variable or a data location, with what only the compiler knows of it.
struct Variable : VarDirEntry {
  int number = 0;  // In the directory; 0 for what is not in it.
  OperandKind operandKind = OperandKind::Variable;
  SubKind subKind = SubKind::Plain;
  VarClass varClass = VarClass::Record;
  bool existing = false;  // As a statement's target: it was there before the statement.

  std::int32_t location = 0;  // Card * 100 + column, or the column of a record.
  std::int32_t locationWidth = 0;
  int repeat = 0;  // The n of "*n".

  std::int64_t arrayBase = 0;  // In bytes, among the stage's arrays.
  std::int64_t arrayBytes = 0;
  int elementSize = 0;
  int dimCount = 0;
  std::array<int, kMaxDimensions> dims{};

  bool IsArray() const { return subKind == SubKind::Array; }
  bool IsLocation() const { return operandKind == OperandKind::Location; }
  bool IsCsvField() const { return operandKind == OperandKind::CsvField; }
  bool IsBinary() const { return subKind == SubKind::BinaryColumn; }
  bool HasCodes() const { return type == VarType::Single || type == VarType::Multi; }
};

struct VariableDirectory {
  std::vector<Variable> entries;                // Variable n at index n - 1.
  std::unordered_map<std::string, int> byName;  // Numbers by upper-case name.
  NameList names;
  bool longNames = false;  // Some stage has had a name too long for a record.
  bool sizeWarningGiven = false;
};

// The next free bit of a part of the record. Bit 16 means that the word is full.
struct StorageCursor {
  std::int32_t word = 1;
  int bit = 0;

  std::int32_t LastWordUsed() const { return bit > 0 ? word : word - 1; }
};

struct Storage {
  std::int32_t temporaryLimit = 0;
  StorageCursor temporary;
  StorageCursor record;
};

// What the statement defines.
struct Definition {
  Variable entry;
  // One set for each of the letters X, FL, V and H, as written before the "$".
  std::vector<TextKinds> inlineTexts;
  int codeCount = 0;           // The codes so far, which is what "$$" stands for.
  bool selfReference = false;  // "$$" is allowed: the value list of an M variable, before its E.
};

}  // namespace zq::compiler
