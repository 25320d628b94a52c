/*
 * Turns a control in angle brackets into the text that stands in its place, or into a change to
 * the line's justification, merging or margins. The name is looked up in a table that gives an
 * action and the kind of argument it takes. The argument is read and the closing '>' checked
 * before the action runs, so a refused placeholder leaves both `rest` and `line` as they were.
 * Actions draw on the run's date and time, the page counters and the part's output id, and leave
 * their text in a `Use` made for that one placeholder.
 */
#include "print/text/placeholders.h"

#include <algorithm>

#include "framework/text/numbers.h"
#include "framework/text/run_text.h"
#include "framework/text/strings.h"

namespace zq::print {
namespace {

constexpr std::size_t kMostArgumentCharacters = 50;
constexpr int kLetters = 26;

// Number is a run of digits directly behind the name, Text follows an '=' and may be left out, and
// Character is a single character that is skipped.
enum class Argument { None, Number, Text, Character };

// One use of a placeholder.
struct Use {
  const COMPRI& pr;
  const TablePart& part;
  const TextStyle& style;
  TextLine& line;
  int number = 0;
  std::optional<std::u16string> text;
  std::u16string result;

  void Write(std::string_view narrow) { result = TextToWide(pr.run, narrow); }
  void WriteNumber(int value) { Write(std::to_string(value)); }
  void WriteId(std::size_t length) { result = TextToWide(pr.run, part.outputId).substr(0, length); }
  // The run date is cut by fixed positions: a four-digit year at 0, the month at 5 and the day at
  // 8. A date shorter than `at` would make substr throw.
  void WriteDate(std::size_t at, std::size_t length) { Write(pr.run.runDate.substr(at, length)); }
  void WriteTime(std::size_t at) { Write(pr.run.runTime.substr(at, 2)); }
  // With `ignoreMargins` the placeholder is still accepted and removed from the text, but has no
  // effect.
  void SetMargin(int& margin) const {
    if (!style.ignoreMargins) margin = number;
  }
  // So that `number` positions are left.
  void LeaveWidth(int& margin) const {
    // With a line width of 60, a number of 40 gives a margin of 20. A number that is not below the
    // line width leaves the margin unchanged.
    if (!style.ignoreMargins && style.lineWidth > number) margin = style.lineWidth - number;
  }
};

void WriteMonth(Use& use) {
  constexpr std::string_view kMonths[] = {"January",   "February", "March",    "April",
                                          "May",       "June",     "July",     "August",
                                          "September", "October",  "November", "December"};
  // The clamp keeps the index inside the table: a month that reads as 0 gives January, and one
  // above 12 gives December.
  use.Write(kMonths[std::clamp(LeadingInteger(use.pr.run.runDate.substr(5)), 1, 12) - 1]);
}

void WriteContinuation(Use& use) {
  // Elsewhere the result stays empty. A text that is given but empty prints nothing, while one
  // that is left out prints the default.
  if (use.pr.pages.continuationPage) use.result = use.text.value_or(u"(continuation)");
}

void WritePanelLetters(Use& use) {
  const int panel = use.pr.pages.tphid;
  // Panels are numbered in base 26 with 'a' as the digit 0: panel 0 is "a", 25 is "z" and 26 is
  // "ba".
  if (panel >= kLetters) use.result += static_cast<char16_t>(u'a' + panel / kLetters % kLetters);
  use.result += static_cast<char16_t>(u'a' + panel % kLetters);
}

void WriteTotalCell(Use& use) {
  if (IsNumber(use.pr.pages.totalCell)) use.Write(DoubleToText(use.pr.pages.totalCell));
  // A number whose text ends in a bare point loses it, so "12." prints as "12". When the total is
  // not a number the result is empty, and stays so.
  if (use.result.ends_with(u'.')) use.result.pop_back();
}

void WriteSheet(Use& use) {
  // For the Data target the control is put back into the text, with its argument already freed of
  // backquotes. Other targets get nothing.
  if (use.style.target == TextTarget::Data)
    use.result = u"<&SHEET=" + use.text.value_or(u"") + u">";
}

struct Placeholder {
  // Names must be in upper case, because only the text is folded before the two are compared.
  std::string_view name;
  void (*act)(Use&);
  Argument argument = Argument::None;
};

// The first whose name the text begins with is taken.
constexpr Placeholder kPlaceholders[] = {
    {"JL", [](Use& use) { use.line.justification = Justification::Left; }},
    {"JC", [](Use& use) { use.line.justification = Justification::Centre; }},
    {"JR", [](Use& use) { use.line.justification = Justification::Right; }},
    {"J+", [](Use& use) { use.line.merge = true; }},
    {"&PAG", [](Use& use) { use.WriteNumber(use.pr.pages.pageNumber); }},
    {"&TID", [](Use& use) { use.WriteId(6); }},
    {"&DD", [](Use& use) { use.WriteDate(8, 2); }},
    {"&MM", [](Use& use) { use.WriteDate(5, 2); }},
    {"&YY", [](Use& use) { use.WriteDate(2, 2); }},
    {"&MONTH", WriteMonth},
    {"&WEEKDAY", [](Use&) {}},
    {"&HH", [](Use& use) { use.WriteTime(0); }},
    {"&NN", [](Use& use) { use.WriteTime(3); }},
    {"&SS", [](Use& use) { use.WriteTime(6); }},
    {"&CONTINUATION", WriteContinuation, Argument::Text},
    {"&TOTALCELL", WriteTotalCell},
    {"&L", [](Use&) {}, Argument::Character},
    {"&TPID", [](Use& use) { use.WriteNumber(use.pr.pages.tpid); }},
    {"&PGT", [](Use& use) { use.WriteNumber(use.pr.pages.contentsPages); }},
    {"&TABLEIDENTIFICATION", [](Use& use) { use.WriteId(20); }},
    {"&TPHID", WritePanelLetters},
    {"MLW", [](Use& use) { use.LeaveWidth(use.line.leftMargin); }, Argument::Number},
    {"MRW", [](Use& use) { use.LeaveWidth(use.line.rightMargin); }, Argument::Number},
    {"ML", [](Use& use) { use.SetMargin(use.line.leftMargin); }, Argument::Number},
    {"MR", [](Use& use) { use.SetMargin(use.line.rightMargin); }, Argument::Number},
    {"&YEAR", [](Use& use) { use.WriteDate(0, 4); }},
    {"&TBLID", [](Use& use) { use.WriteId(8); }},
    {"&SHEET", WriteSheet, Argument::Text},
};

// A text shorter than the name does not match, since substr stops at its end and the lengths then
// differ.
bool BeginsWith(std::u16string_view text, std::string_view name) {
  return std::ranges::equal(text.substr(0, name.size()), name, {}, WideToUpper);
}

bool Accept(std::u16string_view& rest, char16_t wanted) {
  if (!rest.starts_with(wanted)) return false;
  rest.remove_prefix(1);
  return true;
}

// Without digits the number is 0, so "<ML>" sets the left margin to 0.
int TakeNumber(std::u16string_view& rest) {
  int number = 0;
  for (; !rest.empty() && IsDigit(rest.front()); rest.remove_prefix(1)) {
    // The cap is applied at each digit, so a long run of digits cannot overflow, and all of it is
    // still consumed.
    number = std::min(number * 10 + (rest.front() - u'0'), kLongestLine);
  }
  return number;
}

std::u16string TakeText(std::u16string_view& rest) {
  std::u16string text;
  for (; !rest.empty() && rest.front() != u'>'; rest.remove_prefix(1)) {
    // A backquote makes the next character literal, so "`>" puts a '>' into the text instead of
    // ending it. A backquote that is the last character stands for itself; removing it would leave
    // nothing for front() to read.
    if (rest.size() > 1) Accept(rest, u'`');
    // Characters beyond the limit are dropped but still consumed, so that the closing '>' is
    // reached.
    if (text.size() < kMostArgumentCharacters) text += rest.front();
  }
  return text;
}

void TakeArgument(Argument argument, std::u16string_view& rest, Use& use) {
  if (argument == Argument::Number) use.number = TakeNumber(rest);
  if (argument == Argument::Text && Accept(rest, u'=')) use.text = TakeText(rest);
  // The character is taken only when '>' stands right behind it, so "<&L>" and "<&Lx>" are both
  // accepted.
  if (argument == Argument::Character && rest.size() > 1 && rest[1] == u'>') rest.remove_prefix(1);
}

}  // namespace

std::optional<std::u16string> PR_Placeholder(COMPRI& pr, const TablePart& part,
                                             const TextStyle& style, std::u16string_view& rest,
                                             TextLine& line) {
  // The first match wins, so MLW and MRW must stay ahead of ML and MR. With ML first, "<MLW40>"
  // would find no digits and then fail at the 'W'.
  const auto placeholder = std::ranges::find_if(
      kPlaceholders, [&](const Placeholder& known) { return BeginsWith(rest, known.name); });
  if (placeholder == std::end(kPlaceholders)) {
    PR_ReportMessage(pr, part, RunMessage::UnrecognisedLabelControl,
                     WideToText(pr.run, rest.substr(0, 4)));
    return std::nullopt;
  }

  Use use{pr, part, style, line};
  // Parsing moves this copy; `rest` follows only once the '>' has been found.
  std::u16string_view behind = rest.substr(placeholder->name.size());
  TakeArgument(placeholder->argument, behind, use);
  if (!Accept(behind, u'>')) {
    PR_ReportMessage(pr, part, RunMessage::UnrecognisedLabelControl, "<..");
    return std::nullopt;
  }
  rest = behind;
  placeholder->act(use);
  return use.result;
}

}  // namespace zq::print
