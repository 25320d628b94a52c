/*
 * Reads the names of variables, tables, positions, special texts and code frames. ReadWhile
 * collects the characters, ReadName adds the quoted form, and Required turns an empty result into
 * the diagnostic that suits the kind of name. The readers differ in length limit, in the
 * characters accepted and in whether the result is upper-cased.
 */
#include "compiler/reader/names.h"

#include "compiler/listing/diagnostics.h"
#include "compiler/reader/statement_reader.h"
#include "compiler/work_area.h"
#include "framework/text/strings.h"

namespace zq::compiler {
namespace {

constexpr std::size_t kVariableNameLimit = 100;
constexpr std::size_t kShortNameLimit = 8;  // Of tables and positions.
constexpr std::size_t kSpecialNameLimit = 3;
constexpr std::size_t kFrameNameLimit = 780;

// The characters that `belongs` accepts, as written; nothing for none or too many.
std::optional<std::string> ReadWhile(COMRTI& rt, std::size_t limit, bool (*belongs)(char)) {
  std::string name;
  while (belongs(Current(rt)) && !Stopped(rt)) {
    // Tested before adding, so a name of exactly `limit` characters passes and one more is
    // refused.
    if (name.size() == limit) return std::nullopt;
    name += Raw(rt);
    rtgetc(rt);
  }
  // A name cut off because the run stopped is dropped, not returned in part.
  if (name.empty() || Stopped(rt)) return std::nullopt;
  return name;
}

bool IsNameCharacter(char c) { return IsLetter(c) || IsDigit(c) || c == '_'; }

std::optional<std::string> UpperCased(const std::optional<std::string>& name) {
  if (!name) return std::nullopt;
  return ToUpper(*name);
}

std::optional<std::string> ReadName(COMRTI& rt, std::size_t limit,
                                    bool (*belongs)(char) = IsNameCharacter) {
  if (!rtaccept(rt, '\'')) return ReadWhile(rt, limit, belongs);
  // An overlong name stops short of its closing quote and fails the next test; '' passes that test
  // but still gives nothing.
  const auto name = ReadWhile(rt, limit, [](char c) { return c != '\'' && c != '\0'; });
  if (!rtaccept(rt, '\'')) return std::nullopt;
  // Only the quoted form is upper-cased here: for a variable 'ab' gives AB while ab stays ab.
  // Table and position names are upper-cased by their readers in both forms.
  return UpperCased(name);
}

std::optional<std::string> Required(COMRTI& rt, std::optional<std::string> name,
                                    RunMessage otherwise) {
  if (!name) return Refuse(rt, otherwise);
  return name;
}

}  // namespace

std::optional<std::string> rtname(COMRTI& rt, std::size_t limit) {
  return Required(rt, ReadName(rt, limit), RunMessage::FaultyVariableName);
}

std::optional<std::string> rtvarnm(COMRTI& rt) { return rtname(rt, kVariableNameLimit); }

std::optional<std::string> rttabnm(COMRTI& rt) {
  return Required(rt, UpperCased(ReadName(rt, kShortNameLimit)), RunMessage::FaultyTableName);
}

std::optional<std::string> rtposnm(COMRTI& rt) {
  return Required(rt, UpperCased(ReadName(rt, kShortNameLimit)), RunMessage::FaultyPositionName);
}

std::optional<std::string> rtname3(COMRTI& rt) {
  // Calls ReadWhile directly, so an opening quote is refused as a faulty name.
  return Required(rt, UpperCased(ReadWhile(rt, kSpecialNameLimit, IsNameCharacter)),
                  RunMessage::FaultySpecialTextName);
}

std::optional<std::string> rttxtnm(COMRTI& rt) {
  // The unquoted form takes blanks' neighbours, points and signs alike: A-B.C$ gives A-B.C, with
  // the "$" left current.
  return Required(rt, ReadName(rt, kFrameNameLimit, [](char c) { return c != '$'; }),
                  RunMessage::FaultyVariableName);
}

}  // namespace zq::compiler
