/*
 * Converts the numeric variables of a record between the current form and the old one, in place.
 * Both public functions run the same walk over the variable directory and differ only in the
 * direction, which decides whether the undefined value is exchanged before or after the words are
 * turned round.
 */
#include "engine/data_file/old_numbers.h"

#include <algorithm>

#include "engine/record/variables.h"
#include "framework/undefined.h"

namespace zq::engine {
namespace {

constexpr std::int32_t kOldUndefinedInteger = -1234567890;

enum class Direction { FromOld, ToOld };

template <typename Number>
void Convert(std::uint16_t* words, Direction direction, Number undefined, Number oldUndefined) {
  const std::span number(words, sizeof(Number) / sizeof *words);
  // The comparison needs the words in current order, so it comes before the reversal here and
  // after it in the other direction.
  if (direction == Direction::ToOld && GetNumber<Number>(words) == undefined)
    SetNumber(words, oldUndefined);
  std::ranges::reverse(number);
  if (direction == Direction::FromOld && GetNumber<Number>(words) == oldUndefined)
    SetNumber(words, undefined);
}

void ConvertAll(std::span<const VarDirEntry> variables, std::span<std::uint16_t> words,
                std::int64_t firstWord, Direction direction) {
  for (const VarDirEntry& variable : variables) {
    const StorageKind kind = StorageKindOf(variable);
    // Variables before the span must be skipped, or the index below would be negative; with
    // firstWord 5, record word 7 is words[2].
    if (kind == StorageKind::None || variable.recordWord < firstWord) continue;
    std::uint16_t* number = &words[variable.recordWord - firstWord];
    if (kind == StorageKind::Int32)
      Convert(number, direction, kUndefinedInt32, kOldUndefinedInteger);
    if (kind == StorageKind::Real) Convert(number, direction, kUndefinedReal, kOldUndefinedReal);
  }
}

}  // namespace

void ConvertFromOldNumbers(std::span<const VarDirEntry> variables, std::span<std::uint16_t> words,
                           std::int64_t firstWord) {
  ConvertAll(variables, words, firstWord, Direction::FromOld);
}

void ConvertToOldNumbers(std::span<const VarDirEntry> variables, std::span<std::uint16_t> words,
                         std::int64_t firstWord) {
  ConvertAll(variables, words, firstWord, Direction::ToOld);
}

}  // namespace zq::engine
