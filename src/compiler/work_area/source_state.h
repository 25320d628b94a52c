// The script as the statement reader holds it: the current line, and those looked into ahead.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

namespace zq::compiler {

// Where a line of the script came from: its file and its number there. A line of substituted text
// has no file.
struct SourcePlace {
  std::string source;
  std::int64_t line = 0;
};

// One line as the pre-processor delivered it. A line of text too long for one such line comes in
// several, which are listed one by one but read as one.
struct LinePiece {
  std::size_t start = 0;    // In the text of its SourceLine.
  std::int64_t number = 0;  // Among all the lines that the pre-processor has delivered.
  bool tooLong = false;
};

struct SourceLine {
  std::string text;    // Its pieces as listed, joined, with one blank appended.
  std::string source;  // The file it came from; empty for substituted text.
  std::int64_t sourceLine = 0;
  std::int64_t number = 0;  // Of the piece that holds the current character, else of the first.
  std::vector<LinePiece> pieces;
};

// The most characters that a diagnostic shows of those read last; the reader keeps at least as
// many.
inline constexpr std::size_t kRecentCharacters = 50;

struct Reader {
  SourceLine line;               // Holds the current character.
  std::size_t column = 0;        // Of the current character.
  std::size_t piecesListed = 0;  // Of the line.
  std::size_t pieceStart = 0;    // Of the piece that holds the current character.
  std::size_t end = 0;           // Of the line, or where its comment starts.
  std::deque<SourceLine> ahead;  // Looked into but not yet entered.
  std::int64_t lineCount = 0;    // Lines taken from the pre-processor.
  bool endOfInput = false;       // The pre-processor has no more.
  char rawChar = ' ';            // The current character as written ...
  char currentChar = ' ';        // ... and in upper case.
  std::string recentChars;       // Ends with the characters delivered last.
};

}  // namespace zq::compiler
