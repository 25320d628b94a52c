/*
 * Expands a substitution by appending the text of one segment after another to the caller's
 * string. PPSubstitute runs the loop, AppendSegment chooses the kind of segment by its first
 * character, and each helper reports through Segment whether a comma may lead to another. Values
 * go through PPReadValue, which tells expressions from data-set items and table columns. On
 * failure the string may already hold the earlier segments.
 */
#include "preproc/substitutions.h"

#include <algorithm>
#include <utility>

#include "framework/text/strings.h"
#include "preproc/arithmetic.h"
#include "preproc/data_items.h"
#include "preproc/database/database_commands.h"
#include "preproc/indexes.h"
#include "preproc/loops.h"
#include "preproc/reader/reader.h"
#include "preproc/report.h"
#include "preproc/text_rules.h"

namespace zq::preproc {
namespace {

// `width` starts at 1 and grows with each zero, so eight zeros are accepted and the ninth fails.
constexpr std::size_t kMaxLeadingZeros = 8;
constexpr int kAlphabet = 26;

// Whether another segment may follow the one just read.
enum class Segment { Failed, MayGoOn, Last };

Segment Outcome(int result, Segment success = Segment::MayGoOn) {
  return result == 0 ? success : Segment::Failed;
}

struct NumberForm {
  std::optional<LetterCase> letters;
  std::size_t width = 1;
};

std::optional<LetterCase> ReadCaseMark(ZQPPVARS& pp) {
  if (PPMatchChar(pp, '~')) return LetterCase::Lower;
  if (PPMatchChar(pp, '&')) return LetterCase::Upper;
  return std::nullopt;
}

// 1 is "a", 26 "z", 27 "aa".
std::string AsLetters(std::int32_t number, LetterCase letterCase) {
  const char first = letterCase == LetterCase::Upper ? 'A' : 'a';
  std::string letters;
  // There is no digit for zero, hence the `number - 1` in both places. For 28, 27 % 26 gives "b"
  // and 27 / 26 leaves 1, which gives "a"; the letters come out last first and are reversed to
  // "ab". A number below 1 would give an empty text, so AppendNumber refuses it beforehand.
  for (; number > 0; number = (number - 1) / kAlphabet) {
    letters += static_cast<char>(first + (number - 1) % kAlphabet);
  }
  std::ranges::reverse(letters);
  return letters;
}

int AppendNumber(ZQPPVARS& pp, std::int32_t number, const NumberForm& form,
                 std::string& expansion) {
  // Negative numbers have no written form here, and in letters zero has none either.
  if (number < (form.letters ? 1 : 0)) return PPFail(pp, ScriptError::FaultyArithmetic);
  if (form.letters) {
    expansion += AsLetters(number, *form.letters);
    return 0;
  }
  const std::string digits = std::to_string(number);
  // The width is a minimum: after two leading zeros it is 3, so 7 becomes "007" while 1234 stays
  // as it is.
  if (digits.size() < form.width) expansion.append(form.width - digits.size(), '0');
  expansion += digits;
  return 0;
}

// increment := "+" name
int AppendIncremented(ZQPPVARS& pp, std::string& expansion) {
  PPIndex* index = PPReadTarget(pp, Purpose::Plain);
  if (!index) return -1;
  if (!index->number) return PPFail(pp, ScriptError::IndexNotSet, "In add 1");
  // The index itself changes, and the text appended below is the one it has afterwards. The sum is
  // formed in 64 bits, so adding 1 to the largest 32-bit number does not overflow before Wrapped
  // deals with it.
  PPSetIndexNumber(*index, Wrapped(std::int64_t{*index->number} + 1));
  expansion += *index->text;
  return 0;
}

// stored-text := "@" ["~" | "&"] name
int AppendStoredText(ZQPPVARS& pp, std::string& expansion) {
  const std::optional<LetterCase> letterCase = ReadCaseMark(pp);
  const PPIndex* index = PPAddName(pp, Purpose::Plain);
  const std::optional<std::string> text = index ? PPIndexText(pp, *index) : std::nullopt;
  if (!text) return -1;
  expansion += letterCase ? InLetterCase(pp.run, *text, *letterCase) : *text;
  return 0;
}

// formed-value := ["~" | "&"] {"0"} value
Segment AppendValue(ZQPPVARS& pp, std::string& expansion) {
  NumberForm form{.letters = ReadCaseMark(pp)};
  // After a case mark zeros are not counted as padding, since letters have no width.
  while (!form.letters && PPMatchChar(pp, '0')) {
    if (form.width++ > kMaxLeadingZeros) return Outcome(PPFail(pp, ScriptError::FaultyArithmetic));
  }

  const PPIndex* first = nullptr;
  if (PPAtLetter(pp)) {
    first = PPFindName(pp);
    if (!first) return Segment::Failed;
    // A plain index that holds only text cannot enter arithmetic, so its text is taken directly,
    // and an unset one adds nothing. With a case mark or an operator behind the name, it goes on
    // to PPReadValue as part of an expression.
    if (first->purpose == Purpose::Plain && !first->number && !form.letters && !AtOperator(pp)) {
      expansion += first->text.value_or("");
      return Segment::MayGoOn;
    }
  }
  // The name has been consumed already, so it is passed along; null means that the value starts at
  // the current character.
  const std::optional<Value> value = PPReadValue(pp, first);
  if (!value) return Segment::Failed;
  if (value->kind == Value::Kind::Number) {
    return Outcome(AppendNumber(pp, value->number, form, expansion));
  }
  expansion += value->text;
  // Case marks and zeros have no effect on a text. An item whose data set was given by an
  // expression ends the substitution, even if a comma follows.
  return value->kind == Value::Kind::NumberedItem ? Segment::Last : Segment::MayGoOn;
}

// segment := increment | stored-text | formed-value
Segment AppendSegment(ZQPPVARS& pp, std::string& expansion) {
  if (PPMatchChar(pp, '+')) return Outcome(AppendIncremented(pp, expansion), Segment::Last);
  if (PPMatchChar(pp, '@')) return Outcome(AppendStoredText(pp, expansion));
  return AppendValue(pp, expansion);
}

std::optional<Value> TextValue(std::optional<std::string> text,
                               Value::Kind kind = Value::Kind::Text) {
  if (!text) return std::nullopt;
  return Value{.kind = kind, .text = std::move(*text)};
}

}  // namespace

std::optional<Value> PPReadValue(ZQPPVARS& pp, const PPIndex* first) {
  const Purpose purpose = first ? first->purpose : Purpose::Plain;
  if (purpose == Purpose::DataSet) return TextValue(PPIndexValueText(pp, *first));
  if (purpose == Purpose::TableLoop) return TextValue(PPTableColumnValue(pp, *first, ','));
  // File handles, subroutine names and parameters have no value to read.
  if (purpose != Purpose::Plain) {
    PPFailPurpose(pp, *first);
    return std::nullopt;
  }

  const std::optional<std::int32_t> number = PPArith(pp, first);
  if (!number) return std::nullopt;
  if (!At(pp, '.')) return Value{.kind = Value::Kind::Number, .number = *number};
  // The number serves as a name: an expression that yields 3 and is followed by "." refers to the
  // data set called "3".
  const PPIndex* dataSet = PPFindNameText(pp, std::to_string(*number));
  if (!dataSet) return std::nullopt;
  return TextValue(PPIndexValueText(pp, *dataSet), Value::Kind::NumberedItem);
}

// substitution := [segment {"," segment} [","]]
int PPSubstitute(ZQPPVARS& pp, std::string& expansion) {
  // Testing for the bracket first allows an empty substitution and a comma just before the "]".
  // The loop can also stop elsewhere, so a result of 0 does not promise that the reader is on the
  // "]".
  while (!AtCloseBracket(pp)) {
    const Segment segment = AppendSegment(pp, expansion);
    if (segment == Segment::Failed) return -1;
    if (segment == Segment::Last || !PPMatchChar(pp, ',')) break;
  }
  return 0;
}

}  // namespace zq::preproc
