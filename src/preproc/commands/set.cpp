// *SET, with the functions that only it can call.

#include <utility>

#include "framework/text/run_text.h"
#include "framework/text/strings.h"
#include "preproc/commands/commands.h"
#include "preproc/indexes.h"
#include "preproc/loops.h"
#include "preproc/reader/reader.h"
#include "preproc/report.h"
#include "preproc/substitutions.h"

namespace zq::preproc {
namespace {

using platform::CalendarTime;

constexpr std::size_t kMaxCompilerNameLength = 32;

// The template argument picks the lookup, so one body serves columns, rows and items. The keyword
// has already taken the opening bracket, and reading stops at the ")" that is matched next.
template <DirectoryLookups::Lookup DirectoryLookups::*kLookup>
int SetFromDirectory(ZQPPVARS& pp, PPIndex& target) {
  const std::optional<std::string> name = PPGetText(pp, kMaxCompilerNameLength, ')');
  if (!name || PPMatchWord(pp, ")") != 0) return -1;
  const DirectoryLookups::Lookup& lookup = pp.lookups.*kLookup;
  // The name is looked up in upper case, so its case in the script does not matter. If no lookup
  // is set, a default answer goes through the same status checks.
  const DirectoryAnswer answer = lookup ? lookup(ToUpper(*name)) : DirectoryAnswer{};
  if (answer.status == DirectoryAnswer::Status::DirectoryEmpty) {
    return PPFail(pp, ScriptError::DirectoryEmpty);
  }
  if (answer.status == DirectoryAnswer::Status::NotDefined) {
    return PPFail(pp, ScriptError::ItemNotDefined);
  }
  PPSetIndexNumber(target, answer.value);
  return 0;
}

template <int CalendarTime::*kField>
int SetFromStartTime(ZQPPVARS& pp, PPIndex& target) {
  // Taken from the stored start of the run and not from the clock, so an hour and a minute fetched
  // by separate commands belong to the same moment.
  PPSetIndexNumber(target, pp.run.zqvars.runStart.*kField);
  return 0;
}

template <std::string ZQVars::*kName>
int SetFromScriptName(ZQPPVARS& pp, PPIndex& target) {
  // The stored name is UTF-8 and has to be converted to the encoding of the run's text.
  PPSetIndexText(target, Utf8ToText(pp.run, pp.run.zqvars.*kName));
  return 0;
}

struct Function {
  std::string_view keyword;
  int (*set)(ZQPPVARS&, PPIndex&);
};

// The bracket and its "#" or "$" are part of the keyword, which leaves the reader on the name
// itself. The START entries take no argument.
constexpr Function kFunctions[] = {
    {"COLS(#", SetFromDirectory<&DirectoryLookups::tableColumns>},
    {"ITEMS($", SetFromDirectory<&DirectoryLookups::variableItems>},
    {"ROWS(#", SetFromDirectory<&DirectoryLookups::tableRows>},
    {"STARTDAY", SetFromStartTime<&CalendarTime::day>},
    {"STARTHOUR", SetFromStartTime<&CalendarTime::hour>},
    {"STARTMINUTE", SetFromStartTime<&CalendarTime::minute>},
    {"STARTMONTH", SetFromStartTime<&CalendarTime::month>},
    {"STARTSECOND", SetFromStartTime<&CalendarTime::second>},
    {"STARTSETUPFILE", SetFromScriptName<&ZQVars::scriptName>},
    {"STARTSETUPPATH", SetFromScriptName<&ZQVars::scriptFolder>},
    {"STARTYEAR", SetFromStartTime<&CalendarTime::year>},
};

int SetFromFunction(ZQPPVARS& pp, PPIndex& target) {
  const Function* function = PPMatchKeyword(pp, kFunctions);
  return function ? function->set(pp, target) : PPFail(pp, ScriptError::FaultyFunctionCall);
}

int SetFromText(ZQPPVARS& pp, PPIndex& target) {
  std::optional<std::string> text = PPGetText(pp, kMaxTextLength, ',');
  if (!text) return -1;
  PPSetIndexText(target, std::move(*text));
  return 0;
}

int SetFromValue(ZQPPVARS& pp, PPIndex& target) {
  const bool named = PPAtLetter(pp);
  // A value that starts with a letter must begin with a name that can be found; otherwise
  // PPReadValue gets a null pointer and reads from the current character.
  const PPIndex* first = named ? PPFindName(pp) : nullptr;
  if (named && !first) return -1;
  std::optional<Value> value = PPReadValue(pp, first);
  if (!value) return -1;
  // The target takes its kind from the value, whatever it held before.
  if (value->kind == Value::Kind::Number) {
    PPSetIndexNumber(target, value->number);
  } else {
    PPSetIndexText(target, std::move(value->text));
  }
  return 0;
}

// assignment := name "=" (quoted-text | "%" function | value)
int Assign(ZQPPVARS& pp) {
  PPIndex* target = PPReadTarget(pp, Purpose::Plain);
  if (!target || PPMatchWord(pp, "=") != 0) return -1;
  // The quote is only looked at, since PPGetText has to read it, whereas the "%" below is
  // consumed.
  if (At(pp, '\'')) return SetFromText(pp, *target);
  if (PPMatchChar(pp, '%')) return SetFromFunction(pp, *target);
  return SetFromValue(pp, *target);
}

}  // namespace

// *SET assignment {"," assignment}
int PPSet(ZQPPVARS& pp) {
  do {
    // Each assignment is stored before the next is read: in A=1,B=A the second finds A at 1. If
    // one fails, those before it stay in force.
    if (Assign(pp) != 0) return -1;
  } while (PPMatchChar(pp, ','));
  return 0;
}

}  // namespace zq::preproc
