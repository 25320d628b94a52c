// The shortcuts found in the loaded code, for the statements that make up most of any job: the
// definition of a coded variable from ranges of values, the table of one coded variable by another,
// or of the statistics of a numeric variable by a coded one, and the assignment of a value read as
// it stands.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "engine/core/code_lists.h"
#include "engine/core/counted_table.h"
#include "engine/core/instruction.h"

namespace zq::engine {

// Consecutive categories of a definition: one for each of `count` values from `lowest`.
struct Categories {
  enum class Source : std::uint8_t {
    Field,     // The number in `widthOrMask` raw columns from `place`.
    CsvField,  // The number in the CSV field of variable `place`.
    Variable,  // Record word `place`, shifted right and masked.
    Previous,  // The value of the categories before.
    // These have no value, but a flag for each category.
    ColumnFlags,  // The raw columns from `place`, chosen by a '1'.
    CsvFlags,     // The CSV fields of the variables from `place`, chosen by the number `lowest`.
    BitFlags,     // The bits of the record from bit `place`.
  };
  Source source = Source::Previous;
  std::uint8_t shift = 0;
  std::uint32_t place = 0;
  std::uint32_t widthOrMask = 0;
  std::int32_t lowest = 0;
  std::uint32_t count = 0;
  Code firstCode = 1;

  bool AreFlags() const { return source >= Source::ColumnFlags; }
};

struct Definition {
  std::uint32_t firstCategories = 0;  // In `Shortcuts::categories`, behind those of the one before.
  std::uint32_t categoriesCount = 0;
  bool multi = false;  // Also for one or more single-coded variables of one bit each.
  // The operands of the store: a multi's first bit and bits, or a single's shift and mask to keep.
  std::uint32_t recordWord = 0;
  std::uint16_t bitOrShift = 0;
  std::uint16_t bitsOrMask = 0;
  // The instruction behind it, unless that begins the next definition of the list.
  const Instruction* resume = nullptr;
  // Single-coded, and so is the next, in other bits of the same word, which it does not read: the
  // word can be stored once for both.
  bool sharesWordWithNext = false;
  // Where it is a plain single (see below): its place in `Shortcuts::plainSingles`, and how many
  // plain singles from it on can be defined in one loop, itself included; else 0.
  std::uint32_t plainSingle = 0;
  std::uint32_t plainRunLeft = 0;
};

// A single-coded definition with one set of categories, from a raw field of one or two columns or
// from a CSV field, which is how most questions are defined. Runs of them are defined in a flat
// loop, with what the loop needs side by side.
struct PlainSingle {
  std::uint32_t place = 0;  // As `Categories::place`.
  std::uint32_t width = 0;  // Of the raw field; 0 for a CSV field.
  std::int32_t lowest = 0;
  std::uint32_t count = 0;
  // As in `Definition`.
  std::uint32_t recordWord = 0;
  std::uint16_t bitOrShift = 0;
  std::uint16_t bitsOrMask = 0;
  bool sharesWordWithNext = false;
  // For a CSV field: how many plain singles from it on, itself included, read consecutive
  // variables.
  std::uint32_t variablesInRow = 0;
};

// The operands of an OP_SCODE or OP_MCODES.
struct CodedVariable {
  bool multi = false;
  std::uint32_t recordWord = 0;
  std::uint16_t firstBit = 0;
  std::uint16_t bits = 0;
  std::uint16_t codes = 0;
};

// The operands of the OP_LOADW or OP_LOADIV that loads the value of a table of statistics.
struct NumericVariable {
  enum class Type : std::uint8_t { Real, Integer, Long };
  Type type = Type::Real;
  std::uint32_t recordWord = 0;
};

struct Tabulation {
  CountedTable table;
  std::span<const Instruction> weights;  // The instructions that set them.
  CodedVariable rows;                    // Unless the table sums a value.
  std::optional<NumericVariable> value;  // For a table of statistics.
  std::span<const Instruction> columns;  // The instructions that fill list B.
  // The instruction behind it, unless that begins the next tabulation of the list and that one has
  // the same weights and columns.
  const Instruction* resume = nullptr;
};

// Consecutive blocks that hold nothing but tabulations with the same weights and columns, each into
// cells of its own. No record can tell in which order those are done, so its weights and columns
// are worked out once for all the blocks.
struct Sweep {
  std::uint32_t firstTabulation = 0;
  std::uint32_t tabulationCount = 0;
  const Instruction* format = nullptr;    // Of each block.
  const Instruction* blockEnd = nullptr;  // Of the last block.
};

// An assignment of one value, which the arithmetic only passes on: the handler of the load does the
// load, and the code goes on behind the end of the expression.
struct LoneValue {
  Handler load;                       // The handler that the shortcut replaces.
  const Instruction* push = nullptr;  // The OP_APUSH behind the load.
};

struct Shortcuts {
  std::vector<Categories> categories;
  std::vector<Definition> definitions;
  std::vector<PlainSingle> plainSingles;
  std::vector<Tabulation> tabulations;
  std::vector<Sweep> sweeps;
  std::vector<LoneValue> loneValues;
};

}  // namespace zq::engine
