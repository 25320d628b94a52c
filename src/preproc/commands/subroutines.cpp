// Subroutines. A body is read from where it was defined. Parameters stand for the caller's indexes
// themselves, and keep the bindings of the latest call.

#include <utility>
#include <vector>

#include "preproc/commands/commands.h"
#include "preproc/indexes.h"
#include "preproc/reader/reader.h"
#include "preproc/reader/sources.h"
#include "preproc/report.h"

namespace zq::preproc {
namespace {

constexpr std::size_t kMaxParameters = 100;

// list := ["=" [name {"," name} [","]]], up to the "]"
template <typename ReadName>
int ReadList(ZQPPVARS& pp, std::vector<PPIndex*>& list, ReadName readName) {
  for (const char* lead = "="; !AtCloseBracket(pp); lead = ",") {
    if (PPMatchWord(pp, lead) != 0) return -1;
    if (AtCloseBracket(pp)) break;
    if (list.size() >= kMaxParameters) return PPFail(pp, ScriptError::TooManyParameters);
    list.push_back(readName(pp));
    if (!list.back()) return -1;
  }
  return 0;
}

int ReadParameters(ZQPPVARS& pp, const PPIndex& subroutine, std::vector<PPIndex*>& parameters) {
  return ReadList(pp, parameters, [&](ZQPPVARS&) -> PPIndex* {
    PPIndex* parameter = PPAddName(pp, Purpose::Parameter);
    if (!parameter) return nullptr;
    if (!parameter->owner) parameter->owner = &subroutine;
    if (parameter->owner == &subroutine) return parameter;
    PPFail(pp, ScriptError::IndexPurposeDiffers);
    return nullptr;
  });
}

// Reads on to the character behind the name in the *SBEND command, which must stand in the text at
// this level of the source stack.
int PassBody(ZQPPVARS& pp, const PPIndex& subroutine, std::size_t level) {
  for (bool atEnd = false; !atEnd;) {
    const bool opens = AtOpenBracket(pp);
    if (PPGetChar(pp) != 0) return -1;
    atEnd = opens && PPMatchChar(pp, '*') && PPMatchChar(pp, 'S') && PPMatchChar(pp, 'B') &&
            PPMatchChar(pp, 'E');
    if (pp.frames.size() != level) return PPFail(pp, ScriptError::SubroutineEndMissing);
  }
  if (PPMatchWord(pp, "ND") != 0) return -1;
  const PPIndex* ended = PPAddName(pp, Purpose::Subroutine);
  if (!ended) return -1;
  if (ended == &subroutine && pp.frames.size() == level) return 0;
  return PPFail(pp, ScriptError::SubroutineEndMissing);
}

}  // namespace

// *SBDEF name list "]" body "[" *SBEND name
int PPSubDef(ZQPPVARS& pp) {
  PPIndex* subroutine = PPAddName(pp, Purpose::Subroutine);
  if (!subroutine) return -1;
  const std::size_t level = pp.frames.size();
  SourcePosition body = pp.sourcePos;

  std::vector<PPIndex*> parameters;
  if (ReadParameters(pp, *subroutine, parameters) != 0) return -1;
  subroutine->count = static_cast<std::int32_t>(parameters.size());
  if (pp.frames.size() != level) return PPFail(pp, ScriptError::SubroutineEndMissing);

  if (PassBody(pp, *subroutine, level) != 0) return -1;
  if (pp.sourcePos.text != body.text) return PPFail(pp, ScriptError::SubroutineEndMissing);
  body.end = pp.sourcePos.offset;
  subroutine->body = std::move(body);
  return 0;
}

// *SBCALL name list
int PPSubCall(ZQPPVARS& pp) {
  const PPIndex* subroutine = PPAddName(pp, Purpose::Subroutine);
  if (!subroutine) return -1;
  if (!subroutine->body) return PPFail(pp, ScriptError::IndexNotSet, "The subroutine name");
  std::vector<PPIndex*> arguments;
  if (ReadList(pp, arguments, PPFindName) != 0) return -1;
  if (std::ssize(arguments) != subroutine->count) {
    return PPFail(pp, ScriptError::ParameterCountDiffers, "parameters in call");
  }

  // The definition's list is read again, which leaves the reader on the "]" before the body.
  std::vector<PPIndex*> parameters;
  if (PPEnterText(pp, *subroutine->body, OnReturn::PassOver) != 0) return -1;
  if (ReadParameters(pp, *subroutine, parameters) != 0) return -1;
  if (parameters.size() != arguments.size()) {
    return PPFail(pp, ScriptError::ParameterCountDiffers, "parameters set");
  }
  for (std::size_t i = 0; i < parameters.size(); ++i) parameters[i]->alias = arguments[i];
  return 0;
}

// *SBEND name
int PPSubEnd(ZQPPVARS& pp) {
  const PPIndex* subroutine = PPAddName(pp, Purpose::Subroutine);
  if (!subroutine) return -1;
  return subroutine->body ? 0 : PPFail(pp, ScriptError::IndexNotSet, "*SBEND");
}

}  // namespace zq::preproc
