/*
 * Turns the preprocessor's lines into a stream of single characters, with a lookahead that does
 * not consume. Pieces that continue one another are joined into a SourceLine, which waits in
 * reader.ahead until EnterNextLine makes it the current line. Reading and looking ahead both fill
 * that queue through ReadAhead, so a line looked into early is still read later, in order. Listing
 * follows the reading column, not the lookahead, so a diagnostic comes below the text it concerns.
 */
#include "compiler/reader/statement_reader.h"

#include <cinttypes>
#include <optional>
#include <utility>

#include "compiler/listing/diagnostics.h"
#include "compiler/listing/listing.h"
#include "compiler/work_area.h"
#include "framework/text/strings.h"
#include "preproc/preprocessor.h"

namespace zq::compiler {
namespace {

constexpr std::size_t kLongestLine = 3000;

// A tab counts as a blank, unless a backquote protects it.
void TabsToBlanks(std::string& text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == kBackquote) {
      ++i;
    } else if (text[i] == '\t') {
      text[i] = ' ';
    }
  }
}

// Joins the pieces of one line of text; false when there are none.
bool ReadWholeLine(COMRTI& rt, SourceLine& line) {
  Reader& reader = rt.reader;
  line = {};
  for (bool goesOn = true; goesOn && !reader.endOfInput;) {
    preproc::SourcePosition position;
    std::string text;
    if (!preproc::PPNextLine(rt.run, position, text, goesOn)) {
      reader.endOfInput = true;
      break;
    }
    ++reader.lineCount;
    // The joined line carries the source place of its first piece.
    if (line.pieces.empty()) {
      line.source = preproc::PPSourceName(rt.run, position);
      line.sourceLine = position.line;
      line.number = reader.lineCount;
    }
    // Trailing blanks of a piece that goes on lie inside the joined line and are kept; those of
    // the last piece are dropped.
    const std::string_view piece = goesOn ? std::string_view(text) : RTrim(text);
    // Pieces of 10 and 5 characters start at 0 and 10. The length is judged before the cut, or no
    // piece would ever be too long.
    line.pieces.push_back({.start = line.text.size(),
                           .number = reader.lineCount,
                           .tooLong = piece.size() > kLongestLine});
    line.text += piece.substr(0, kLongestLine);
  }
  line.text.resize(RTrim(line.text).size());
  // A piece that starts past the trimmed text has nothing left to list. One that was too long
  // stays, so that ReachColumn can still report it.
  std::erase_if(line.pieces, [&](const LinePiece& piece) {
    return piece.start >= line.text.size() && !piece.tooLong;
  });
  TabsToBlanks(line.text);
  // This blank separates the line from the next one when reading character by character. It also
  // makes a blank line one character long, which is what ReadAhead tests for.
  line.text += ' ';
  return !line.pieces.empty();
}

// Adds the next line that is not blank to those ahead; false when there is none.
bool ReadAhead(COMRTI& rt) {
  SourceLine line;
  while (!rt.reader.endOfInput) {
    if (ReadWholeLine(rt, line) && line.text.size() > 1) {
      rt.reader.ahead.push_back(std::move(line));
      return true;
    }
  }
  return false;
}

// Where the line's comment starts, else its length.
std::size_t CodeEnd(const COMRTI& rt, std::string_view text) {
  const auto commentMark = static_cast<char>(rt.run.opt.Number(Opt::CPC));
  // A blank as the comment mark means that there are no comments.
  if (commentMark == ' ') return text.size();
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == commentMark) return i;
    // The character after a backquote is skipped, so a protected comment mark does not start a
    // comment.
    if (text[i] == kBackquote) ++i;
  }
  return text.size();
}

std::string_view PieceText(const SourceLine& line, std::size_t index) {
  const std::size_t start = line.pieces[index].start;
  const std::size_t end =
      index + 1 < line.pieces.size() ? line.pieces[index + 1].start : line.text.size();
  return std::string_view(line.text).substr(start, end - start);
}

// A piece of nothing but blanks is not listed, like a blank line.
void ListPiece(COMRTI& rt, const SourceLine& line, std::size_t index) {
  if (rt.run.noListing || !rt.run.opt.IsOn(Opt::LST)) return;
  const std::string_view text = PieceText(line, index);
  if (RTrim(text).empty()) return;
  const std::int64_t number = line.pieces[index].number;
  rtlist(rt, rt.run.xref ? Format("   %8" PRId64 "   ", number) + std::string(text)
                         : std::string(text));
}

// Lists the pieces of the current line that begin at or before the column; the last of them holds
// the current character.
void ReachColumn(COMRTI& rt, std::size_t column) {
  Reader& reader = rt.reader;
  SourceLine& line = reader.line;
  while (reader.piecesListed < line.pieces.size() &&
         line.pieces[reader.piecesListed].start <= column) {
    const std::size_t index = reader.piecesListed++;
    // The number and start are set before listing and reporting, so a diagnostic raised below
    // refers to this piece.
    line.number = line.pieces[index].number;
    reader.pieceStart = line.pieces[index].start;
    ListPiece(rt, line, index);
    if (line.pieces[index].tooLong) rterror(rt, RunMessage::TooMuchText);
  }
}

void ListRestOfLine(COMRTI& rt) { ReachColumn(rt, std::string::npos); }

bool EnterNextLine(COMRTI& rt) {
  Reader& reader = rt.reader;
  if (reader.ahead.empty() && !ReadAhead(rt)) return false;
  reader.line = std::move(reader.ahead.front());
  reader.ahead.pop_front();
  reader.piecesListed = 0;
  // There is a non-blank character to find, because ReadAhead queues no blank lines.
  reader.column = reader.line.text.find_first_not_of(' ');
  reader.end = CodeEnd(rt, reader.line.text);
  ReachColumn(rt, reader.column);
  return true;
}

// False when the script has no more characters.
bool Advance(COMRTI& rt) {
  Reader& reader = rt.reader;
  ++reader.column;
  // A loop, because a line holding only a comment has its end at its first non-blank column; such
  // a line is listed and passed over.
  while (reader.column >= reader.end) {
    ListRestOfLine(rt);
    if (!EnterNextLine(rt)) return false;
  }
  ReachColumn(rt, reader.column);
  return true;
}

// Walks over the non-blank characters after the current one without consuming them.
class Lookahead {
 public:
  // Starts after the current character and stops before the comment. The view points into the
  // reader's line, so a Lookahead must not be used after an rtgetc, which can replace that line.
  explicit Lookahead(COMRTI& rt)
      : rt_(rt), rest_(std::string_view(rt.reader.line.text).substr(0, rt.reader.end)) {
    rest_.remove_prefix(std::min(rest_.size(), rt.reader.column + 1));
  }

  // As written; nothing beyond the script.
  std::optional<char> Next() {
    for (;;) {
      const std::size_t at = rest_.find_first_not_of(' ');
      if (at != std::string_view::npos) {
        const char next = rest_[at];
        rest_.remove_prefix(at + 1);
        return next;
      }
      // Further lines are fetched only once those in the queue are used up, and they stay queued
      // for Advance.
      if (linesPassed_ == rt_.reader.ahead.size() && !ReadAhead(rt_)) return std::nullopt;
      const std::string_view text = rt_.reader.ahead[linesPassed_++].text;
      rest_ = text.substr(0, CodeEnd(rt_, text));
    }
  }

 private:
  COMRTI& rt_;
  std::string_view rest_;
  std::size_t linesPassed_ = 0;
};

}  // namespace

void rtgetc(COMRTI& rt, ReadMode mode) {
  Reader& reader = rt.reader;
  do {
    if (!Stopped(rt) && !Advance(rt)) rterror(rt, RunMessage::FinishNotFound);
    // Once the run has stopped, each call gives kEndOfInput again, which lets the loops of the
    // callers come to an end.
    if (Stopped(rt)) {
      reader.rawChar = reader.currentChar = kEndOfInput;
      return;
    }
    reader.rawChar = reader.line.text[reader.column];
  } while (mode == ReadMode::NextNonBlank && reader.rawChar == ' ');
  // Syntax is tested on the upper-cased character; names and literals are collected from the raw
  // one.
  reader.currentChar = ToUpper(reader.rawChar);

  // Dropping the older half only when the buffer is full keeps at least the last kRecentCharacters
  // and avoids shifting the text at each character.
  if (reader.recentChars.size() == 2 * kRecentCharacters) {
    reader.recentChars.erase(0, kRecentCharacters);
  }
  reader.recentChars += reader.rawChar;
}

void SkipBlank(COMRTI& rt) {
  if (Raw(rt) == ' ') rtgetc(rt);
}

char Current(const COMRTI& rt) { return rt.reader.currentChar; }

char Raw(const COMRTI& rt) { return rt.reader.rawChar; }

// Counts non-blank characters after the current one: n = 1 is the next, n = 2 the one after it.
// Beyond the script the answer is '\0'.
char Peek(COMRTI& rt, int n) {
  Lookahead ahead(rt);
  while (--n > 0) ahead.Next();
  return ToUpper(ahead.Next().value_or('\0'));
}

bool AtLastCharacter(COMRTI& rt) { return !Lookahead(rt).Next(); }

std::string PeekUpTo(COMRTI& rt, char stop, std::size_t limit) {
  std::string text;
  Lookahead ahead(rt);
  // Begins with the current character and leaves out `stop`; blanks after the first character are
  // missing from the result.
  for (std::optional<char> c = Raw(rt); c && c != stop && text.size() < limit; c = ahead.Next()) {
    text += *c;
  }
  return text;
}

// The word must be upper-case and not empty. Blanks between its letters are ignored, and nothing
// checks that the word ends there: "SET" is also found in "SETUP".
bool LookingAt(COMRTI& rt, std::string_view word) {
  if (Current(rt) != word.front()) return false;
  Lookahead ahead(rt);
  for (const char letter : word.substr(1)) {
    if (ToUpper(ahead.Next().value_or('\0')) != letter) return false;
  }
  return true;
}

bool rtkeywd(COMRTI& rt, std::string_view word) {
  if (!LookingAt(rt, word)) return false;
  // One step for each letter leaves the character after the word current. Without a match nothing
  // is consumed, so callers can try one word after another.
  for (std::size_t i = 0; i < word.size(); ++i) rtgetc(rt);
  return !Stopped(rt);
}

bool rtaccept(COMRTI& rt, char wanted) {
  if (Current(rt) != wanted) return false;
  rtgetc(rt);
  return true;
}

int rtexpect(COMRTI& rt, char wanted, RunMessage otherwise) {
  // On a mismatch the character stays current and the diagnostic becomes pending, unless an
  // earlier one already is.
  return rtaccept(rt, wanted) ? 0 : Fail(rt, otherwise);
}

int EndStatement(COMRTI& rt) {
  return rtexpect(rt, ',', RunMessage::StatementNotTerminatedProperly);
}

void ListRemainingLines(COMRTI& rt) {
  // What is left of the current line goes first, which keeps the listing in script order.
  ListRestOfLine(rt);
  while (ReadAhead(rt)) continue;  // The lines that nothing has looked into yet.
  for (const SourceLine& line : rt.reader.ahead) {
    for (std::size_t i = 0; i < line.pieces.size(); ++i) ListPiece(rt, line, i);
  }
  // The queued lines have been listed without being entered, so they are dropped and will not be
  // read as statements.
  rt.reader.ahead.clear();
}

}  // namespace zq::compiler
