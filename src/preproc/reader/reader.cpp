#include "preproc/reader/reader.h"

#include <algorithm>
#include <utility>

#include "framework/text/strings.h"
#include "preproc/expansion.h"
#include "preproc/reader/sources.h"
#include "preproc/report.h"
#include "preproc/text_rules.h"

namespace zq::preproc {
namespace {

int ReachEndOfInput(ZQPPVARS& pp) {
  if (pp.construct.depth > 0 && !pp.skip) return PPFail(pp, ScriptError::EndOfCommandExpected);
  pp.endOfInput = true;
  if (pp.skip) return PPFail(pp, ScriptError::FaultySkipTarget);
  if (!pp.loops.empty()) return PPFail(pp, ScriptError::FaultyLoop);
  if (!pp.pushLevels.empty()) return PPFail(pp, ScriptError::FaultyStackLevel);
  return 0;
}

char TakeCharacter(ZQPPVARS& pp) {
  SourcePosition& place = pp.sourcePos;
  const char c = (*place.text)[place.offset++];
  if (c != '\0' && !IsLineEnd(c)) pp.ring.Add(c);
  return place.current = c;
}

void PassOverCharacter(ZQPPVARS& pp) {
  if (pp.sourcePos.offset < pp.sourcePos.end) TakeCharacter(pp);
}

void CountLineFeed(ZQPPVARS& pp) {
  ++pp.sourcePos.line;
  pp.sourcePos.lineStart = pp.sourcePos.offset + 1;
  ++pp.line.newLines;
}

// Works out whether the current character is protected, and tells whether it is one to deliver.
bool AcceptCharacter(ZQPPVARS& pp) {
  SourcePosition& place = pp.sourcePos;
  if (place.escape == Escape::Pending) {
    place.escape = Escape::Protected;
    return true;
  }
  if (place.current == kBackquote) {
    place.escape = Escape::Pending;
    return pp.run.ppOnly != PPOnly::Strip;
  }
  place.escape = Escape::None;
  return place.current != ' ' || place.quotes || pp.construct.depth == 0;
}

constexpr std::size_t kNotQuoted = 0;

// Opens or closes a quoted part of a text argument. `quotedLevel` is the height of the source stack
// where the open part began: a quote that comes out of a substituted text is an ordinary character.
bool TakeQuote(ZQPPVARS& pp, std::size_t& quotedLevel) {
  if (!At(pp, '\'')) return false;
  if (quotedLevel == pp.frames.size()) {
    quotedLevel = kNotQuoted;
  } else if (!pp.sourcePos.quotes) {
    quotedLevel = pp.frames.size();
  } else {
    return false;
  }
  pp.sourcePos.quotes = quotedLevel != kNotQuoted;
  return true;
}

int ExpandOneNested(ZQPPVARS& pp, bool quotes) {
  std::string expansion;
  if (PPExpand(pp, expansion) != 0 || PPGetChar(pp) != 0) return -1;
  if (expansion.empty()) return 0;
  return PPInsertText(pp, std::move(expansion), /*brackets=*/false, quotes);
}

int ReadText(ZQPPVARS& pp, std::size_t limit, std::optional<char> terminator, std::string& text) {
  const std::size_t level = pp.frames.size();
  std::size_t quotedLevel = kNotQuoted;
  while (pp.frames.size() >= level && !AtCloseBracket(pp)) {
    if (AtOpenBracket(pp)) {
      if (ExpandOneNested(pp, /*quotes=*/true) != 0) return -1;
      continue;
    }
    if (!TakeQuote(pp, quotedLevel)) {
      if (quotedLevel == kNotQuoted && terminator && At(pp, *terminator)) break;
      if (text.size() >= limit) return PPFailLimit(pp, {limit, "nLenText"});
      text += Current(pp);
    }
    if (PPGetChar(pp) != 0) return -1;
  }
  if (quotedLevel != kNotQuoted) return PPFail(pp, ScriptError::EndOfQuoteExpected);
  return Stopped(pp.run) ? -1 : 0;
}

}  // namespace

int PPGetChar(ZQPPVARS& pp) {
  if (Stopped(pp.run)) return -1;
  while (true) {
    if (pp.sourcePos.offset >= pp.sourcePos.end) {
      if (pp.frames.size() <= 1) return ReachEndOfInput(pp);
      PPLeaveText(pp);
      if (Current(pp) != kResumeMarker) return 0;
      PassOverCharacter(pp);
      continue;
    }
    const char c = TakeCharacter(pp);
    if (c == '\n') {
      CountLineFeed(pp);
    } else if (c == kResumeMarker) {
      PassOverCharacter(pp);
    } else if (c != '\r' && AcceptCharacter(pp)) {
      return 0;
    }
  }
}

bool PPMatchChar(ZQPPVARS& pp, char c) {
  return (IsLetter(c) ? ToUpper(Current(pp)) == c : At(pp, c)) && PPGetChar(pp) == 0;
}

int PPMatchWord(ZQPPVARS& pp, std::string_view word) {
  for (const char c : word) {
    if (!PPMatchChar(pp, c)) return PPErrorAtChar(pp);
  }
  return 0;
}

int PPCheckClose(ZQPPVARS& pp) {
  if (Stopped(pp.run)) return -1;
  return AtCloseBracket(pp) ? 0 : PPFail(pp, ScriptError::EndOfCommandExpected);
}

int PPExpandNested(ZQPPVARS& pp) {
  while (AtOpenBracket(pp)) {
    if (ExpandOneNested(pp, /*quotes=*/false) != 0) return -1;
  }
  return Stopped(pp.run) ? -1 : 0;
}

std::optional<std::string> PPGetText(ZQPPVARS& pp, std::size_t limit,
                                     std::optional<char> terminator) {
  std::string text;
  if (ReadText(pp, limit, terminator, text) != 0) return std::nullopt;
  return text;
}

std::optional<std::string> PPExpandText(ZQPPVARS& pp, std::string text) {
  if (text.find('[') == std::string::npos) return text;

  // The blank keeps the reader inside the text when that ends with a construct.
  text += ' ';
  const std::size_t limit = std::max(kMaxTextLength + 1, text.size());
  const std::size_t level = pp.frames.size();
  if (PPInsertText(pp, std::move(text), /*brackets=*/true, /*quotes=*/true) != 0) {
    return std::nullopt;
  }
  std::optional<std::string> expanded = PPGetText(pp, limit);
  if (!expanded || pp.frames.size() > level) {
    PPErrorAtChar(pp);  // A "]" that closes nothing.
    return std::nullopt;
  }
  if (expanded->ends_with(' ')) expanded->pop_back();
  return expanded;
}

}  // namespace zq::preproc
