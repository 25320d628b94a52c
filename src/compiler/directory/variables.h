// The stage's variables and their places in the record. Variables are numbered from 1 in order of
// definition, and their names are compared without regard to case. The temporaries take the first
// words of a record; the words that go to the internal data file follow the temporary limit.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "formats/code/limits.h"
#include "formats/code/variable_directory.h"
#include "formats/data_file/record_fields.h"

namespace zq::compiler {

struct COMRTI;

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

enum class Use { Definition, Update };

// Stores the entry under its number; an entry without one is new and receives the next. A
// definition counts as a use for the cross reference. Returns -1 after aborting the compile.
[[nodiscard]] int rtvarf(COMRTI& rt, Variable& entry, Use use);

// Empties the directory for a new stage.
void ClearVariables(VariableDirectory& directory);

// The variable of that name, which this marks as used.
std::optional<Variable> rtvarfind(COMRTI& rt, std::string_view name);

// The number must be that of a variable.
const Variable& VariableByNumber(const COMRTI& rt, int number);

// Gives the entry storage for its type and stores it. `size` is the number of codes or characters:
// an M or C variable of size 0 is still without storage. S and M variables take the global texts.
[[nodiscard]] int rtvspace(COMRTI& rt, Variable& entry, int size);

// Whether it names one of the variables that the system keeps, such as XIERR.
bool IsReservedName(std::string_view name);

// Makes the reserved variable of that name, a temporary.
std::optional<Variable> MakeReservedVariable(COMRTI& rt, std::string_view name);

}  // namespace zq::compiler
