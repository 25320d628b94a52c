/*
 * Looks up the condition's keyword in a table and calls the evaluator of that row, which reads its
 * own operands from the script. Evaluators advance the reader as they go, so operands and
 * comparison must be read in written order, and the first failure stops the reading. The result
 * has three states: true, false, and nothing for a failure, which must not be mistaken for false.
 */
#include "preproc/commands/conditions.h"

#include <compare>

#include "framework/text/strings.h"
#include "preproc/arithmetic.h"
#include "preproc/database/database_commands.h"
#include "preproc/indexes.h"
#include "preproc/reader/reader.h"
#include "preproc/report.h"
#include "preproc/text_rules.h"

namespace zq::preproc {
namespace {

// One flag for each possible outcome of comparing left with right. LE has the first two set, so 3
// LE 3 picks whenEqual and holds.
struct Comparison {
  std::string_view letters;
  bool whenLess, whenEqual, whenGreater;

  bool Holds(std::strong_ordering order) const {
    return order < 0 ? whenLess : order > 0 ? whenGreater : whenEqual;
  }
};

constexpr Comparison kComparisons[] = {
    {"LT", true, false, false}, {"LE", true, true, false}, {"EQ", false, true, false},
    {"NE", true, false, true},  {"GE", false, true, true}, {"GT", false, false, true},
};

// comparison := "." letter letter "."
const Comparison* ReadComparison(ZQPPVARS& pp) {
  if (PPMatchWord(pp, ".") != 0) return nullptr;
  std::string letters;
  // Exactly two characters are taken before the lookup and put in upper case, so ".lt." means the
  // same as ".LT.".
  while (letters.size() < 2) {
    letters += ToUpper(Current(pp));
    if (PPGetChar(pp) != 0) return nullptr;
  }
  for (const Comparison& comparison : kComparisons) {
    if (comparison.letters == letters) return PPMatchWord(pp, ".") == 0 ? &comparison : nullptr;
  }
  PPErrorAtChar(pp);
  return nullptr;
}

// cell := table-loop "." column
std::optional<std::string> ReadCell(ZQPPVARS& pp, std::optional<char> terminator = std::nullopt) {
  const PPIndex* loop = PPAddName(pp, Purpose::TableLoop);
  return loop ? PPTableColumnValue(pp, *loop, terminator) : std::nullopt;
}

// ON expression comparison expression
std::optional<bool> CompareNumbers(ZQPPVARS& pp) {
  // After a failed operand the comparison is not read, and a null comparison then covers both
  // failures.
  const std::optional<std::int32_t> left = PPArith(pp);
  const Comparison* comparison = left ? ReadComparison(pp) : nullptr;
  if (!comparison) return std::nullopt;
  const std::optional<std::int32_t> right = PPArith(pp);
  if (!right) return std::nullopt;
  return comparison->Holds(*left <=> *right);
}

// STRING (quoted-text | cell) comparison text
std::optional<bool> CompareTexts(ZQPPVARS& pp) {
  // A quote marks literal text; otherwise a table cell is read. Both are given the point as
  // terminator, because the comparison that follows begins with one.
  const std::optional<std::string> left =
      At(pp, '\'') ? PPGetText(pp, kMaxTextLength, '.') : ReadCell(pp, '.');
  const Comparison* comparison = left ? ReadComparison(pp) : nullptr;
  if (!comparison) return std::nullopt;
  const std::optional<std::string> right = PPGetText(pp, kMaxTextLength);
  if (!right) return std::nullopt;
  // Equality and order are both judged on the folded texts, character by character, so "10" is
  // less than "9" here, unlike under ON.
  return comparison->Holds(FoldCase(pp.run, *left) <=> FoldCase(pp.run, *right));
}

std::optional<bool> IsNull(ZQPPVARS& pp) {
  const PPIndex* index = PPAddName(pp, Purpose::Plain);
  if (!index) return std::nullopt;
  // True for an index that has no number; one that holds 0 is not null.
  return !index->number;
}

std::optional<bool> IsEmpty(ZQPPVARS& pp) {
  const std::optional<std::string> cell = ReadCell(pp);
  if (!cell) return std::nullopt;
  return cell->empty();
}

std::optional<bool> IsInteger(ZQPPVARS& pp) {
  const std::optional<std::string> cell = ReadCell(pp);
  if (!cell) return std::nullopt;
  // An empty cell is ruled out before parsing, so it satisfies EMPTY and NOTINTEGER but not
  // INTEGER.
  return !cell->empty() && PPParseInteger(*cell);
}

std::optional<bool> IsNotInteger(ZQPPVARS& pp) {
  const std::optional<bool> integer = IsInteger(pp);
  // A failure is passed on before the negation, or an unreadable cell would count as not being an
  // integer.
  if (!integer) return std::nullopt;
  return !*integer;
}

std::optional<bool> Always(ZQPPVARS&) { return true; }

struct Condition {
  std::string_view keyword;
  std::optional<bool> (*evaluate)(ZQPPVARS&);
};

// The row with the empty keyword stands for a command without a condition; its evaluator reads
// nothing.
constexpr Condition kConditions[] = {
    {"", Always},
    {"EMPTY", IsEmpty},
    {"INTEGER", IsInteger},
    {"NOTINTEGER", IsNotInteger},
    {"NULL", IsNull},
    {"ON", CompareNumbers},
    {"STRING", CompareTexts},
};

}  // namespace

std::optional<bool> PPReadCondition(ZQPPVARS& pp) {
  const Condition* condition = PPMatchKeyword(pp, kConditions);
  if (condition) return condition->evaluate(pp);
  PPErrorAtChar(pp);
  return std::nullopt;
}

}  // namespace zq::preproc
