// DECK, SLIDE and SH describe a presentation that another program makes from the tables. Only their
// form is checked here, and they leave nothing in the code.

#include <string_view>

#include "compiler/directory/tables.h"
#include "compiler/listing/diagnostics.h"
#include "compiler/reader/names.h"
#include "compiler/reader/statement_reader.h"
#include "compiler/statements/statements.h"
#include "compiler/work_area.h"
#include "framework/text/strings.h"

namespace zq::compiler {
namespace {

// These statements have no diagnostics of their own.
constexpr RunMessage kFaultySyntax = RunMessage::VariableWrongLength;
constexpr RunMessage kSecondSlideItem = RunMessage::TooManyBranches;
constexpr RunMessage kSecondName = RunMessage::MoreThanOneValue;

constexpr std::size_t kMaxTextLength = 500;
constexpr int kAnyItemCount = -1;

enum class Value { Faulty, NoOption, Text, List, Free, Layout, None, Object };
enum class AllowedIn { Deck, Slide, All };

struct DeckOption {
  std::string_view keyword;
  AllowedIn allowedIn;
  Value value;
  int items = kAnyItemCount;  // What the item list before it must have counted.
};

constexpr DeckOption kDeckOptions[] = {
    {"ARRANGE", AllowedIn::Deck, Value::List, 0}, {"BKGND", AllowedIn::All, Value::Text},
    {"CONTENT", AllowedIn::Slide, Value::Text},   {"FIND", AllowedIn::All, Value::Text},
    {"FREPLACE", AllowedIn::All, Value::Text},    {"FOOTER", AllowedIn::All, Value::Text},
    {"FILENAME", AllowedIn::Deck, Value::Text},   {"HIDE", AllowedIn::Slide, Value::Text},
    {"HEADER", AllowedIn::All, Value::Text},      {"INSERT", AllowedIn::Deck, Value::Text, 1},
    {"LAYOUT", AllowedIn::All, Value::Layout},    {"OPT", AllowedIn::Deck, Value::Object},
    {"POSITION", AllowedIn::Slide, Value::Text},  {"REMOVE", AllowedIn::All, Value::None},
    {"SRC", AllowedIn::Deck, Value::Text},        {"TITLE", AllowedIn::All, Value::Text},
    {"TFONT", AllowedIn::All, Value::Free},       {"TRANSITION", AllowedIn::All, Value::Free},
    {"TEMPLATE", AllowedIn::Deck, Value::Text},
};

// A word that begins with one of these can only be meant as an option.
constexpr std::string_view kOptionInitials = "ABCFHILOPRSTWXY";

void SkipTo(COMRTI& rt, std::string_view stops) {
  while (!Stopped(rt) && !IsOneOf(Current(rt), stops)) rtgetc(rt);
}

void SkipPast(COMRTI& rt, char stop) {
  SkipTo(rt, {&stop, 1});
  rtgetc(rt);
}

int FailSyntax(COMRTI& rt) {
  rt.pendingError = kFaultySyntax;  // In place of whatever a name reader has left there.
  return -1;
}

// The items up to and including ")". Returns how many of them count.
std::optional<int> ReadItems(COMRTI& rt) {
  const bool deck = rt.statementCode == Statement::Deck;
  bool named = false;
  bool slideGiven = false;
  while (!Failed(rt) && !rtaccept(rt, ')')) {
    if (rtkeywd(rt, "T#")) {
      const auto name = rttabnm(rt);
      if (name) rttabfFind(rt, *name);  // For the cross reference; the table need not exist.
      if (!name) FailSyntax(rt);
    } else if (rtkeywd(rt, "TCH#") || rtkeywd(rt, "SH#")) {
      SkipTo(rt, ",.)");
    } else if (LookingAt(rt, "NAME'") || LookingAt(rt, "N'")) {
      if (named) return Refuse(rt, kSecondName);
      named = Peek(rt) == '\'';
      SkipPast(rt, '\'');
      SkipPast(rt, '\'');
    } else if (LookingAt(rt, deck ? "N" : "NAME")) {
      FailSyntax(rt);
    } else if (deck && rtaccept(rt, 'S')) {
      if (slideGiven) return Refuse(rt, kSecondSlideItem);
      slideGiven = true;
    } else {
      rtgetc(rt);
    }
  }
  if (Failed(rt)) return std::nullopt;
  return int{named} + int{slideGiven};
}

// "#" name ["(" items ")"]. Returns the count of items.
std::optional<int> ReadObject(COMRTI& rt) {
  if (!rtaccept(rt, '#')) return Refuse(rt, kFaultySyntax);
  while (IsLetter(Current(rt)) || IsDigit(Current(rt)) || Current(rt) == '_') rtgetc(rt);
  if (!rtaccept(rt, '(')) return 0;
  if (rt.statementCode != Statement::Shape) return ReadItems(rt);
  SkipPast(rt, ')');
  return 0;
}

bool IsAllowed(const DeckOption& option, Statement statement, int items) {
  if (option.items != kAnyItemCount && option.items != items) return false;
  return option.allowedIn == AllowedIn::All ||
         statement == (option.allowedIn == AllowedIn::Deck ? Statement::Deck : Statement::Slide);
}

// Reads an option's keyword and tells what kind of value follows it.
Value rtdkopt(COMRTI& rt, int items) {
  if (LookingAt(rt, "='")) return Value::Text;
  if (LookingAt(rt, "=(")) return Value::List;
  for (const DeckOption& option : kDeckOptions) {
    if (!rtkeywd(rt, option.keyword)) continue;
    return IsAllowed(option, rt.statementCode, items) ? option.value : Value::Faulty;
  }
  return IsOneOf(Current(rt), kOptionInitials) ? Value::Faulty : Value::NoOption;
}

bool ReadText(COMRTI& rt) {
  if (!rtaccept(rt, '=')) return false;
  SkipTo(rt, "',");
  return Current(rt) == '\'' && rtname(rt, kMaxTextLength);
}

bool ReadLayout(COMRTI& rt) {
  for (const std::string_view layout : {"=T2C", "=TC", "=T", "=CC", "=PC"}) {
    if (rtkeywd(rt, layout)) return true;
  }
  return false;
}

bool ReadValue(COMRTI& rt, Value value) {
  switch (value) {
    case Value::Text:
      return ReadText(rt);
    case Value::List:
      if (!rtkeywd(rt, "=(")) return false;
      SkipPast(rt, ')');
      return true;
    case Value::Free:
      SkipTo(rt, ",");
      return true;
    case Value::Layout:
      return ReadLayout(rt);
    default:
      return value != Value::Faulty;
  }
}

}  // namespace

// [object ["=" text | "." option]], where the option OPT is followed by another object.
int rtdeck(COMRTI& rt) {
  if (Current(rt) == ',') return EndStatement(rt);

  Value value = Value::Object;
  while (value == Value::Object) {
    const auto items = ReadObject(rt);
    if (!items) return -1;
    value = Current(rt) == '=' ? Value::Text : Value::None;
    if (rtaccept(rt, '.')) value = rtdkopt(rt, *items);
  }
  // A word that is no option begins the next statement.
  if (value == Value::NoOption && IsLetter(Current(rt))) return 0;
  if (!ReadValue(rt, value) || Current(rt) != ',') return FailSyntax(rt);
  return EndStatement(rt);
}

}  // namespace zq::compiler
