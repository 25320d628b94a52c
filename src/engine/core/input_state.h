// What a DATA stage knows of its raw data inputs A to D and of its punch files.
#pragma once

#include <array>
#include <bitset>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "engine/core/raw_record.h"
#include "formats/code/code_file.h"
#include "formats/code/limits.h"
#include "formats/raw_data/csv_lines.h"
#include "formats/raw_data/raw_files.h"
#include "framework/run_context.h"

namespace zq::engine {

// A data location is its card's number times this, plus its column.
inline constexpr std::size_t kCardStride = 100;
inline constexpr std::uint32_t kNoCsvColumn = std::numeric_limits<std::uint32_t>::max();

struct Serial {
  std::u16string text;  // Empty before the first record.
  std::int64_t value = 0;
  bool faulty = false;
};

enum class InputState {
  Reading,
  LineHeld,       // A record is complete, and the first line of the next has been read.
  LastDelivered,  // The data has ended and its last record has been delivered.
  Ended,          // The end of the data has been delivered too.
};

// How far an input has come through its data: the files it has opened, and the lines it has read
// of the latest. A rewind takes it back.
struct Reach {
  std::size_t files = 0;
  std::int64_t lines = 0;

  auto operator<=>(const Reach&) const = default;
};
inline constexpr Reach kEndOfData{std::numeric_limits<std::size_t>::max(), 0};

// A variable that takes its value from a column of the list of data files.
struct ListColumn {
  std::size_t column = 0;
  std::uint32_t recordWord = 0;
  std::int32_t value = 0;  // For the file being read.
};

struct Input {
  char letter = 'A';
  const DataInput* names = nullptr;
  std::size_t filesOpened = 0;
  bool open = false;  // A file is in use, even if it could not be opened.
  Reach reach;
  Reach furthest;  // That the input has had at any time in the stage.
  DataFileDesc file;
  bool asText = false;  // Its lines are read as characters, not decoded to punches.
  Encoding encoding = Encoding::Ansi;
  std::vector<ListColumn> listColumns;

  InputState state = InputState::Reading;
  RawRecord hold;             // The latest line, from index 1, in the form of its file.
  bool nextPending = false;   // A READ NEXT has looked at that line, but nothing has taken it.
  Serial serial;              // Of the record being assembled.
  std::u16string lineSerial;  // Of the latest line.
  bool hasCards = false;      // The current record has had a card of this input, sound or not.
  bool spoiled = false;       // Some cards of this serial went into a rejected record.

  CsvReader csv;
  std::size_t headerColumns = 0;
  std::int64_t csvCharacters = 0;  // Counted only for the detailed log.
  std::uint32_t serialColumn = kNoCsvColumn;
  std::vector<std::uint32_t> columnOf;  // By variable number.
  // By variable number: how many variables from it on lie in consecutive columns, itself included.
  std::vector<std::uint32_t> columnsInRow;

  // Inputs A and B may have several files and assemble records; C and D are plain lines.
  bool IsMain() const { return letter <= 'B'; }
};

enum class LineFault { Serial, CardNumber, DuplicateCard };

struct Inputs {
  std::array<Input, kInputCount> inputs;
  std::size_t csvInput = 0;            // The one whose line supplies the CSV fields.
  bool formChosen = false;             // A data file has given the raw record its form.
  Encoding encoding = Encoding::Ansi;  // Of the text file opened last.

  std::vector<std::uint16_t> serialColumns;
  bool serialIsText = false;
  std::vector<std::uint16_t> cardNumberColumns;
  std::vector<CardType> cardTypes;  // Card n at index n - 1.
  std::u16string icPattern;

  // Of the current record, by card number, from whichever input.
  std::bitset<kMaxCardNumber + 1> cardsSeen;
  std::bitset<3> quietAbout;  // By LineFault: the user has seen enough of it.
  bool movedOn = false;       // In this record, an input has come further than ever before.

  std::int64_t dataLinesUsed = 0;
  std::int64_t blankLinesUnused = 0;
  std::int64_t rawRecords = 0;

  std::string scratch;  // A field's bytes, when the record holds them in another form.
};

// A punch file is open as one of the two, by the form of the raw record at its first use.
struct PunchOutput {
  bool tried = false;
  DataFileDesc binary;
  TextFile text;
};

struct PunchOutputs {
  std::array<PunchOutput, kPunchFileCount> files;
  std::int64_t linesPunched = 0;
  std::int64_t blankNotPunched = 0;
};

}  // namespace zq::engine
