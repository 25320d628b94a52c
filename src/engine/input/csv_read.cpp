/*
 * Delivers the lines of an input's CSV files one per READ and ties the columns of each file to
 * variables by its header row. TX_ReadCsv opens files in turn until one yields a header, and
 * MatchHeader then fills the input's serialColumn, columnOf and columnsInRow. These stay in force
 * for that file's data lines, so they must be set before the first one is used. UseLine takes the
 * serial and the list values from a line that is not blank, and other fields stay in input.csv
 * until they are fetched. ReadFields serves header and data lines alike and closes the file when
 * it can give no line.
 */
#include "engine/input/csv_read.h"

#include <algorithm>
#include <cinttypes>
#include <set>
#include <unordered_map>

#include "engine/faults.h"
#include "engine/input/input_files.h"
#include "engine/raw_fields/numeric_fields.h"
#include "formats/labels/text_item.h"
#include "formats/raw_data/text_lines.h"
#include "framework/files/paths.h"
#include "framework/messages/log.h"
#include "framework/messages/notices.h"
#include "framework/messages/reports.h"
#include "framework/text/numbers.h"
#include "framework/text/run_text.h"
#include "framework/text/strings.h"

namespace zq::engine {
namespace {

std::u16string Folded(std::u16string text) {
  std::ranges::transform(text, text.begin(), WideToUpper);
  return text;
}

// The header text given to a variable, in upper case; nothing when it has none or it is unreadable.
std::optional<std::u16string> TX_GetCsvHeaderText(RunContext& run, std::string_view name,
                                                  FilePosition position) {
  // Position 0 means that no text was given, which is no error. A position that leads to no usable
  // text is reported, and the variable can then still be matched by its name.
  if (position == 0) return std::nullopt;
  const std::optional<TextItem> item = ReadTextItem(run, FileUnit::Labels, position);
  if (item && !item->elements.empty() && item->elements.front().level != TextLevel::Empty) {
    return Folded(TextToWide(run, item->elements.front().lines.front()));
  }
  ZQErrorBox(
      run, Ask::No, name,
      item ? "CSV header text failure, faulty data" : "CSV header text failure, faulty address");
  return std::nullopt;
}

// Variables are numbered from 1, and those without a text are counted too, so that the numbers fit
// columnOf. When two variables share a text the first gets the column; when two columns share one
// the last is used.
void MatchHeaderTexts(COMTXI& tx, Input& input, const std::vector<std::u16string>& header) {
  const std::optional<std::u16string> serialText =
      TX_GetCsvHeaderText(tx.run, "SERIAL", tx.compiled.labelsHeader.serialHeaderPos);
  std::unordered_map<std::u16string, std::size_t> variables;
  std::size_t number = 0;
  for (const VarDirEntry& variable : tx.stage.variables) {
    ++number;
    if (auto text = TX_GetCsvHeaderText(tx.run, variable.name, variable.csvHeader)) {
      variables.try_emplace(std::move(*text), number);
    }
  }
  for (std::uint32_t column = 0; column < header.size(); ++column) {
    // Without a serial text this is never equal, not even for an empty header field.
    if (header[column] == serialText) input.serialColumn = column;
    const auto found = variables.find(header[column]);
    if (found != variables.end()) input.columnOf[found->second] = column;
  }
}

// Fills the gaps that the header texts left, so it must run after them. A serial column found by
// its text is likewise kept.
void MatchVariableNames(COMTXI& tx, Input& input, const std::vector<std::u16string>& header) {
  std::unordered_map<std::u16string, std::size_t> variables;
  for (std::size_t number = 1; number < input.columnOf.size(); ++number) {
    if (input.columnOf[number] != kNoCsvColumn) continue;
    variables.try_emplace(Folded(TextToWide(tx.run, tx.stage.variables[number - 1].name)), number);
  }
  for (std::uint32_t column = 0; column < header.size(); ++column) {
    const std::u16string& name = header[column];
    if (input.serialColumn == kNoCsvColumn && (name == u"SERIAL" || name == u"IOBS")) {
      input.serialColumn = column;
    }
    // Taking the name out of the map makes the first of several columns with that name count, and
    // later ones find nothing.
    if (const auto found = variables.extract(name)) input.columnOf[found.mapped()] = column;
  }
}

// A question may be missing from a wave on purpose, so this is only a warning. With several inputs
// there is no telling which of them a variable is meant to come from.
void WarnOfMissingColumns(COMTXI& tx, const Input& input) {
  RunContext& run = tx.run;
  for (const char other : {'B', 'C', 'D'}) {
    if (!DataInputOf(run, other).files.empty()) return;
  }
  // A set, so that a variable fetched by many instructions is named once, and in order of number.
  std::set<std::size_t> missing;
  for (const Instruction& in : tx.program.instructions) {
    if (in.opcode == Opcode::OP_TEXTNUM && input.columnOf[in.Word(1)] == kNoCsvColumn) {
      missing.insert(in.Word(1));
    }
  }
  const std::string file = Utf8ToText(run, FileNameOf(input.file.stream.name));
  for (const std::size_t number : missing) {
    const std::string& name = tx.stage.variables[number - 1].name;
    ZQLog(run, LogLevel::Error,
          std::string(kWarningNotice) + file + std::string(kNoColumnNotice) + name);
  }
}

// Rows of yes/no variables mostly stand in rows of columns, which can then be read in one sweep.
void CountColumnsInRow(Input& input) {
  const std::vector<std::uint32_t>& columnOf = input.columnOf;
  input.columnsInRow.assign(columnOf.size(), 0);
  // From the back, as each count builds on the one behind it. Variables in columns 4, 5, 6 and 9
  // get the counts 3, 2, 1 and 1; those without a column keep 0.
  for (std::size_t number = columnOf.size(); number-- > 0;) {
    if (columnOf[number] == kNoCsvColumn) continue;
    const bool continues =
        number + 1 < columnOf.size() && columnOf[number + 1] == columnOf[number] + 1;
    input.columnsInRow[number] = 1 + (continues ? input.columnsInRow[number + 1] : 0);
  }
}

void MatchHeader(COMTXI& tx, Input& input) {
  std::vector<std::u16string> header;
  for (std::size_t i = 0; i < input.csv.fieldCount; ++i) {
    header.push_back(Folded(WideCsvField(input.csv, i)));
  }
  input.headerColumns = header.size();
  input.serialColumn = kNoCsvColumn;
  // One entry more than there are variables, since their numbers start at 1; entry 0 never gets a
  // column. Starting afresh for each file lets files differ in the order of their columns.
  input.columnOf.assign(tx.stage.variables.size() + 1, kNoCsvColumn);

  const auto logColumns = [&](std::string_view label) {
    if (tx.run.info) LogLong(tx.run, LogLevel::Info, label, std::ssize(header));
  };
  logColumns("Columns in CSV data file (header texts)");
  MatchHeaderTexts(tx, input, header);
  logColumns("Columns in CSV data file (variable names)");
  MatchVariableNames(tx, input, header);
  CountColumnsInRow(input);
  WarnOfMissingColumns(tx, input);
}

// Takes a pass of its own over the file, so it is made only for the detailed log.
void LogCharacterCounts(COMTXI& tx, Input& input) {
  const TextSize size = MeasureText(tx.run, input.file.stream, input.encoding);
  LogLong(tx.run, LogLevel::Info, "Characters in CSV data file", size.characters);
  LogLong(tx.run, LogLevel::Info, "Usable characters in CSV data file",
          size.characters - size.nuls);
  input.csvCharacters = size.characters;
}

// False, with the file closed, when it has no further line.
bool ReadFields(COMTXI& tx, Input& input) {
  // The end of the file passes silently, while an unreadable file or an open quote counts as a
  // fatal fault. A line with an open quote is not delivered, and the rest of its file is given up
  // with it.
  const ReadResult result = ReadCsvLine(tx.run, input.file.stream, input.csv);
  if (result == ReadResult::Record) {
    MoveOneLine(tx.input, input);
    if (!input.csv.strayQuote) return true;
    ZQLog(tx.run, LogLevel::Error,
          Format("Unmatched quote after %" PRId64 " data lines", input.file.linesRead));
    RunMessageLogW(tx.run, RunMessage::CsvQuoteLeftOpen,
                   Utf8ToWide(input.file.stream.name + Format(":%" PRId64, input.csv.lineNumber)));
    CountFatalFault(tx.run, tx.errors);
  } else if (result != ReadResult::End) {
    ReportUnreadableFile(tx.run, tx.errors, input);
  }
  if (tx.run.info) {
    LogLong(tx.run, LogLevel::Info, "CSV data file reading finished at", input.csvCharacters);
  }
  CloseInputFile(tx, input);
  return false;
}

// Opens the next file that has a header row. A missing file, or one of another kind, is a failure
// that ends the stage.
ReadResult OpenNextCsvFile(COMTXI& tx, Input& input) {
  // A file that does not open as text or has no header line is passed over for the next one. Only
  // running out of names gives End.
  while (std::optional<std::string> path = TakeNextFileName(tx, input)) {
    StripFixedLen(*path);
    const bool exists = platform::Files().Exists(*path);
    if (!exists) ReportMessageWithPath(tx.run, Message::FileNotFound, *path);
    if (!exists || !TX_RawDataType(tx.run, *path)) {
      CountFatalFault(tx.run, tx.errors);
      return ReadResult::Failed;
    }
    if (!OpenTextInput(tx, input, *path)) continue;
    if (tx.run.info) LogCharacterCounts(tx, input);
    // All but the encoding goes back to its defaults, so nothing of the previous file's last line
    // is left.
    input.csv = {.encoding = input.encoding};
    if (!ReadFields(tx, input)) continue;
    MatchHeader(tx, input);
    return ReadResult::Record;
  }
  return ReadResult::End;
}

// A serial that is no number gets the value 0 and is known by its text alone.
void TakeSerial(COMTXI& tx, Input& input) {
  const std::string_view field = TrimmedCsvField(input.csv, input.serialColumn);
  std::optional<std::int64_t> value = ParseInt64(field);
  if (!value) value = WholeNumber(field);  // The longest serials are beyond ParseInt64.
  input.serial.value = value.value_or(0);
  if (value) {
    // A field that was read as a number needs no decoding: its characters are widened one by one.
    input.serial.text.resize(field.size());
    std::ranges::copy(field, input.serial.text.begin());
  } else {
    input.serial.text = WideCsvField(input.csv, input.serialColumn);
  }
  StoreSerial(tx, input.serial);
}

// A line with more fields than the header is reported and counted as a fault, yet still used. With
// a header of 5 columns that concerns a line of 6 fields; one of 4 passes without a message.
void UseLine(COMTXI& tx, Input& input) {
  ++input.file.linesRead;
  if (input.csv.fieldCount > input.headerColumns) {
    const std::string place =
        input.file.stream.name + ", line " + std::to_string(input.csv.lineNumber);
    RunMessageLogW(tx.run, RunMessage::CsvColumnCountDiffers, Utf8ToWide(place));
    CountFault(tx.run, tx.errors);
  }
  TakeSerial(tx, input);
  TX_SetCsvListValues(tx.records, input);
  CountDataLine(tx, input);
}

}  // namespace

// As with lines, the end of the data is delivered once: the READ after it ends the stage.
Flow TX_ReadCsv(COMTXI& tx, Input& input, std::uint32_t endOfFile) {
  if (input.state == InputState::Ended) return Flow::EndStage;
  // Goes round again after a blank line or the end of a file, so one READ may pass over several of
  // either before it delivers a line.
  while (!PumpMessages(tx.run)) {
    const ReadResult file = input.open ? ReadResult::Record : OpenNextCsvFile(tx, input);
    // Set before the jump, so that a further READ finds the state and ends the stage. With no
    // position to jump to, the stage ends at once.
    if (file == ReadResult::End) input.state = InputState::Ended;
    if (file == ReadResult::End && endOfFile != 0) return JumpTo(tx.control, endOfFile);
    if (file != ReadResult::Record) break;
    // The file is closed by now, so the next round opens the one that follows.
    if (!ReadFields(tx, input)) continue;
    if (!IsBlankCsvLine(input.csv)) {
      UseLine(tx, input);
      return Flow::Next;
    }
    // Blank lines are counted apart and do not enter linesRead.
    ++input.file.blankLines;
  }
  return Flow::EndStage;
}

// The columns are not matched again, as the file and its header are the same. Clearing the field
// count keeps the header texts from standing as the current record until the next READ.
void SkipCsvHeader(COMTXI& tx, Input& input) {
  ReadFields(tx, input);
  input.csv.fieldCount = 0;
}

}  // namespace zq::engine
