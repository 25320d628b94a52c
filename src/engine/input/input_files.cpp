/*
 * Feeds the inputs with lines from their lists of data files. ReadNextLine drives the work: while
 * no file is open it has OpenNextFile take names until one opens, then it reads a line into the
 * input's hold area, and at an end or a failure it closes the file and turns to the next. A file
 * is read either as text or as punched columns, and the main input's files also settle the form of
 * the raw record. MoveTo keeps how far an input has come. Failures are counted as fatal faults
 * while reading goes on with the files that are left.
 */
#include "engine/input/input_files.h"

#include <algorithm>
#include <cinttypes>

#include "engine/faults.h"
#include "engine/record/counters.h"
#include "engine/record/raw_columns.h"
#include "engine/record/variables.h"
#include "engine/report/data_report.h"
#include "formats/raw_data/card_codecs.h"
#include "formats/raw_data/text_lines.h"
#include "framework/files/paths.h"
#include "framework/messages/log.h"
#include "framework/messages/reports.h"
#include "framework/text/numbers.h"
#include "framework/text/strings.h"
#include "framework/undefined.h"
#include "platform/code_page.h"

namespace zq::engine {
namespace {

// Lines used in the stage between two updates of the status line, besides the update at the first
// line of a file.
constexpr std::int64_t kLinesPerStatus = 100;

// The bytes of one record of a file that is read in fixed lengths; 0 when its layout has none.
std::size_t TX_RawRecordLength(const COMTXI& tx, RawDataType type) {
  const auto columns = static_cast<std::size_t>(tx.stage.recordColumns);
  // Cbd takes two bytes a column, so 80 columns make 160 bytes a card.
  const std::size_t bytes = type == RawDataType::Cbd ? 2 * columns : RecordBytes(type, columns);
  if (bytes == 0 || type == RawDataType::Uni) return 0;
  const auto cards = std::ranges::count_if(tx.input.cardTypes, [](CardType card) {
    return card == CardType::Fixed || card == CardType::Optional;
  });
  // Each card of a line layout ends in two further bytes. With three fixed or optional cards, 80
  // one-byte columns then make (80 + 2) * 3 = 246 bytes; a stage without such cards counts as
  // having one.
  const std::size_t lineEnd = IsLineLayout(type) ? 2 : 0;
  return (bytes + lineEnd) * std::max<std::size_t>(static_cast<std::size_t>(cards), 1);
}

// The first file gives the raw record its form. A later one may only widen it from bytes, which
// every form can hold, so that the cards already read keep their meaning.
void AdoptForm(COMTXI& tx, RawMode mode) {
  // Only the first file, or a record still in bytes, may bring a change. Bytes followed by a
  // UTF-16 file become wide, and a later file of bytes leaves the record wide.
  const bool mayChange = !tx.input.formChosen || tx.raw.mode == RawMode::Bytes;
  tx.input.formChosen = true;
  if (!mayChange || tx.raw.mode == mode) return;
  // The columns are converted from a copy, because the record changes its form under them.
  const RawRecord former = tx.raw;
  tx.raw.mode = mode;
  CopyColumns(former, 0, tx.raw, 0, former.Size());
}

// An empty data file is most likely the wrong one, or one not yet written: it is passed over, and
// the stage fails once it has read the other files.
void PassEmptyFile(COMTXI& tx, Input& input) {
  // A failed read can look like an empty file, so the stream's state is asked before the file is
  // called empty. Either way exactly one fatal fault is counted.
  if (CloseRawFile(tx.run, input.file) != 0 || input.file.stream.failed) {
    ReportUnreadableFile(tx.run, tx.errors, input);
    return;
  }
  RunMessageLogW(tx.run, RunMessage::DataFileEmpty, Utf8ToWide(input.file.stream.name));
  CountFatalFault(tx.run, tx.errors);
}

void CheckLineEnds(COMTXI& tx, Input& input, Encoding encoding) {
  // This reports and counts the fault but leaves the file open, so its lines are still read.
  if (!LacksLineFeeds(tx.run, input.file.stream, encoding)) return;
  ZQLog(tx.run, LogLevel::Error, "Lines end with a carriage return alone");
  ReportUnreadableFile(tx.run, tx.errors, input);
}

// False when the file is empty, and so passed over.
bool OpenPunchedInput(COMTXI& tx, Input& input, const std::string& path, bool fixedLength) {
  // The input is marked open before the attempt and stays so when the file cannot be opened.
  // ReadPunchedLine then finds no file, returns Failed, and ReadNextLine closes the input and goes
  // on to the next name.
  input.open = true;
  input.asText = false;
  input.hold.mode = RawMode::Binary;
  // A new descriptor drops the line counts of the file before, and carries the name so that
  // messages can give it even if the opening fails.
  input.file = {.stream = {.name = path}};
  const std::optional<RawDataType> type = TX_RawDataType(tx.run, path);
  if (type && OpenRawFile(tx.run, input.file, path, *type, RawOpenMode::Read,
                          fixedLength ? TX_RawRecordLength(tx, *type) : 0) == 0) {
    if (HoldsNothing(input.file.stream)) {
      // PassEmptyFile closes the file itself. Were the input still marked open, the next read
      // would go to a closed file instead of a new name.
      input.open = false;
      PassEmptyFile(tx, input);
      return false;
    }
    // Looking ahead would defeat reading a record at a time, and pass a UTF-16 file's mark unseen.
    if (IsLineLayout(*type) && *type != RawDataType::Uni && !fixedLength)
      CheckLineEnds(tx, input, Encoding::Ansi);
    return true;
  }
  if (input.IsMain()) {
    ReportUnreadableFile(tx.run, tx.errors, input);
  } else {
    ReportFileMessage(tx.run, Message::UnableToOpen, path);
    CountFatalFault(tx.run, tx.errors);
  }
  return true;
}

void ReportUnnamedInput(COMTXI& tx, const Input& input) {
  if (input.IsMain()) {
    RunMessageLog(tx.run, RunMessage::DiskErrorCardsB);
  } else {
    RunMessageLogText(tx.run, RunMessage::UnableToOpenFile, Format("CARDS(%c)", input.letter));
  }
  CountFatalFault(tx.run, tx.errors);
}

bool OpenNextFile(COMTXI& tx, Input& input) {
  while (std::optional<std::string> path = TakeNextFileName(tx, input)) {
    // The strip comes first in the condition because it also takes the mark off the path. With the
    // operands the other way round, a run with fixedRead would keep the mark in the name that is
    // opened.
    const bool fixedLength = StripFixedLen(*path) || tx.run.fixedRead;
    const RawDataType type = DataTypeFromExt(*path);
    const bool wideText = type == RawDataType::Uni;
    // Inputs other than the main one are read as punched columns whatever their extension. The
    // main one is so read for column binary files or in a binaryData run, except that Uni files
    // are text in both cases.
    if (!input.IsMain() || (!wideText && (IsColumnBinary(type) || tx.run.binaryData))) {
      if (!OpenPunchedInput(tx, input, *path, fixedLength)) continue;
    } else if (OpenTextInput(tx, input, *path)) {
      const bool wide = wideText || input.encoding == Encoding::Utf16;
      input.hold.mode = wide ? RawMode::Wide : RawMode::Bytes;
    } else {
      continue;
    }
    // The other inputs keep their lines in their own hold areas and have no say in the raw
    // record's form.
    if (input.IsMain()) AdoptForm(tx, input.hold.mode);
    return true;
  }
  return false;
}

ReadResult ReadPunchedLine(COMTXI& tx, Input& input, std::size_t width) {
  if (!input.file.IsOpen()) {
    ReportMessageWithPath(tx.run, Message::UnableToUseFile, input.file.stream.name);
    return ReadResult::Failed;
  }
  // Where lines have no ends, the width asked for is also the size of a record.
  const std::span columns = std::span(input.hold.codes).subspan(1);
  // A line may be of any length up to the hold area, so the whole area is offered. Otherwise the
  // width must not be more than the hold area has after its unused first place.
  if (IsLineLayout(input.file.dataType)) width = columns.size();
  // Clears what an earlier, longer record left beyond this one's width.
  std::ranges::fill(columns.subspan(width), PunchWord{0});
  return udread(tx.run, input.file, columns.first(width));
}

ReadResult ReadCharacterLine(COMTXI& tx, Input& input) {
  // ReadTextLine passes over blank lines and counts them by file. The difference goes to the
  // stage's total: a count that rises from 3 to 5 adds 2.
  const std::int64_t blankBefore = input.file.blankLines;
  const ReadResult result =
      input.hold.mode == RawMode::Bytes
          ? ReadTextLine(tx.run, input.file, std::span(input.hold.bytes).subspan(1))
          : ReadTextLine(tx.run, input.file, input.encoding, std::span(input.hold.wide).subspan(1));
  tx.input.blankLinesUnused += input.file.blankLines - blankBefore;
  return result;
}

// Logs and reports what was read from a file.
void txDataLines(COMTXI& tx, const DataFileDesc& file) {
  const std::string name = RelativePath(file.stream.name, tx.run.zqvars.scriptFolder);
  const auto tell = [&](const std::string& text) {
    ZQLogUtf8(tx.run, LogLevel::Info, text + name);
    // stripReport keeps the line out of the report only; the log still gets it.
    if (!tx.run.stripReport) TX_WriteReportLine(tx.run, tx.report, text + name);
  };
  const std::string blanks =
      file.blankLines > 0 ? Format(" (plus %" PRId64 " blank lines)", file.blankLines) : "";
  // Gives, for example, " 120 lines (plus 3 blank lines) read from " and then the name, relative
  // to the script's folder.
  tell(Format(" %" PRId64 " lines%s read from ", file.linesRead, blanks.c_str()));
  if (file.stream.lockedRecords > 0) {
    tell(Format(" %" PRId64 " records skipped because locked from ", file.stream.lockedRecords));
  }
}

void LogFileFailure(RunContext& run, const Input& input) {
  if (input.IsMain() || run.csvData) {
    RunMessageLogW(run, RunMessage::DiskErrorCardsA, Utf8ToWide(input.file.stream.name));
  } else {
    RunMessageLogText(run, RunMessage::DiskFileError, "CARDS(C or D)");
  }
}

// Records where the input has come to. Coming further than ever before in the stage is the progress
// that a record of a stage that reads without taking lines must make.
void MoveTo(Inputs& inputs, Input& input, Reach reach) {
  input.reach = reach;
  if (reach <= input.furthest) return;
  input.furthest = reach;
  inputs.movedOn = true;
}

// Undefined unless the column holds a number, which an empty or blank one does not.
std::int64_t ListValue(const std::vector<std::string>& row, std::size_t column) {
  // Text without a digit is turned away before parsing, and so is a column that the row does not
  // have.
  if (column >= row.size() || std::ranges::none_of(row[column], IsDigit)) return kUndefinedInt64;
  return ParseInt64(row[column]).value_or(kUndefinedInt64);
}

}  // namespace

void CountFatalFault(RunContext& run, Errors& errors) {
  CountFault(run, errors);
  RaiseErrorLevel(errors, Severity::Error);
}

std::optional<RawDataType> TX_RawDataType(RunContext& run, std::string_view path) {
  // What an unknown extension means depends on the run: Csv in a csvData run, Asc in an ordinary
  // one, and a refusal in a binaryData run, which takes only Asc and column binary. A type that no
  // branch returns falls through to the report.
  const RawDataType type = DataTypeFromExt(path);
  if (run.csvData) {
    if (type == RawDataType::Csv || type == RawDataType::Unknown) return RawDataType::Csv;
  } else if (run.binaryData) {
    if (type == RawDataType::Asc || IsColumnBinary(type)) return type;
  } else if (type != RawDataType::Refused) {
    return type == RawDataType::Unknown ? RawDataType::Asc : type;
  }
  ReportMessageWithPath(run, Message::IncorrectSuffix, path);
  return std::nullopt;
}

std::optional<std::string> TakeNextFileName(COMTXI& tx, Input& input) {
  const DataInput& names = *input.names;
  if (names.files.empty() && input.filesOpened == 0 && input.letter != 'A') {
    ReportUnnamedInput(tx, input);
    // Marks the missing list as dealt with, so that the next read does not report it again. As 1
    // is not less than the 0 names there are, the input then goes straight to the end of its data.
    input.filesOpened = 1;
  }
  if (Stopped(tx.run)) return std::nullopt;
  if (input.filesOpened >= names.files.size()) {
    MoveTo(tx.input, input, kEndOfData);
    return std::nullopt;
  }

  // The index counts from 0 and filesOpened from 1: the third file has index 2 and starts at reach
  // {3, 0}. The list's rows run parallel to its names, so the same index serves both.
  const std::size_t index = input.filesOpened++;
  MoveTo(tx.input, input, {input.filesOpened, 0});
  for (ListColumn& list : input.listColumns) {
    list.value = Missing64To32(ListValue(names.listRows[index], list.column));
  }
  if (input.IsMain()) {
    LogLong(tx.run, LogLevel::Info,
            Format("Now opening %sfile (%c) number", tx.run.csvData ? "CSV " : "", input.letter),
            static_cast<std::int64_t>(input.filesOpened));
    ZQLogUtf8(tx.run, LogLevel::Info, names.files[index]);
  }
  return names.files[index];
}

bool OpenTextInput(COMTXI& tx, Input& input, const std::string& path) {
  ByteStream& stream = input.file.stream;
  // The file is opened as Asc whatever its extension; its encoding comes from StartText, which
  // must therefore run before the line ends are checked.
  if (OpenRawFile(tx.run, input.file, path, RawDataType::Asc, RawOpenMode::Read) != 0) {
    ReportUnreadableFile(tx.run, tx.errors, input);
    return false;
  }
  input.encoding = StartText(tx.run, stream);
  if (HasText(tx.run, stream)) {
    CheckLineEnds(tx, input, input.encoding);
    input.open = true;
    input.asText = true;
    // Punch files opened later as text take this encoding. The raw record's own encoding is only
    // ever an 8-bit one, so a UTF-16 file sets it to Ansi.
    tx.input.encoding = input.encoding;
    tx.raw.encoding = input.encoding == Encoding::Utf8 ? Encoding::Utf8 : Encoding::Ansi;
    return true;
  }
  PassEmptyFile(tx, input);
  return false;
}

void ReportUnreadableFile(RunContext& run, Errors& errors, const Input& input) {
  LogFileFailure(run, input);
  CountFatalFault(run, errors);
}

void CloseInputFile(COMTXI& tx, Input& input) {
  // Makes a second call harmless: the counts are reported and the file closed once.
  if (!input.open) return;
  input.open = false;
  input.csv.fieldCount = 0;
  txDataLines(tx, input.file);
  if (CloseRawFile(tx.run, input.file) != 0) ReportUnreadableFile(tx.run, tx.errors, input);
}

void MoveOneLine(Inputs& inputs, Input& input) {
  MoveTo(inputs, input, {input.reach.files, input.reach.lines + 1});
}

bool ReadNextLine(COMTXI& tx, Input& input, std::size_t width) {
  // With two lines in the first file and an empty second one, the third call closes the first,
  // passes over the second and returns the first line of the third. The loop also ends when the
  // run has been stopped, as no further name is then given out.
  while (input.open || OpenNextFile(tx, input)) {
    const ReadResult result =
        input.asText ? ReadCharacterLine(tx, input) : ReadPunchedLine(tx, input, width);
    if (result == ReadResult::Record) {
      MoveOneLine(tx.input, input);
      return true;
    }
    // A file that fails midway is counted as a fault and then left like one that has ended; the
    // lines already read from it stay used.
    if (result == ReadResult::Failed) ReportUnreadableFile(tx.run, tx.errors, input);
    CloseInputFile(tx, input);
  }
  return false;
}

void CountDataLine(COMTXI& tx, const Input& input) {
  ++tx.run.dataLinesRead;
  ++tx.input.dataLinesUsed;
  // Input A has a counter of its own, and the inputs of all other letters share the second.
  TX_BumpCounter(tx, input.letter == 'A' ? BuiltIn::XCNTCA : BuiltIn::XCNTCB);
  if (tx.run.info && (tx.input.dataLinesUsed % kLinesPerStatus == 0 || input.file.linesRead == 1)) {
    ShowReadProgress(tx.run, tx.input);
  }
}

void ShowReadProgress(RunContext& run, const Inputs& inputs) {
  SetStatusLine(run, 1, Format("Data lines %" PRId64, inputs.dataLinesUsed));
  if (inputs.rawRecords > 0) {
    SetStatusLine(run, 2, Format("Records %" PRId64, inputs.rawRecords));
  }
}

void RewindInput(RunContext& run, Input& input) {
  input.state = InputState::Reading;
  input.nextPending = false;
  input.serial = {};
  input.csv.fieldCount = 0;
  // Without an open file the names start again from the first; with one, filesOpened stays and
  // only that file is read again. The reach below is built from the result, so this must come
  // before it. The furthest reach is left alone, or rereading would pass for progress.
  if (!input.open) input.filesOpened = 0;
  input.reach = {input.filesOpened, 0};
  if (!input.open) return;
  RewindStream(input.file.stream);
  // Text must be started again just as at its opening, before a line is read.
  if (input.asText) StartText(run, input.file.stream);
}

void TX_SetCsvListValues(Records& records, const Input& input) {
  for (const ListColumn& list : input.listColumns)
    SetNumber(records.At(list.recordWord), list.value);
}

void StoreSerial(COMTXI& tx, const Serial& serial) {
  // Variables are numbered from 1, and 0 means that the stage has no IOBS.
  const int number = tx.preserved.NumberOf(BuiltIn::IOBS);
  if (number == 0) return;
  const VarDirEntry& variable = tx.stage.variables[static_cast<std::size_t>(number - 1)];
  const auto word = static_cast<std::uint32_t>(variable.recordWord);
  switch (StorageKindOf(variable)) {
    case StorageKind::Text:
      RecordTextFieldStore(tx, {word, variable.length}, serial.text);
      break;
    case StorageKind::Int64:
      SetNumber(tx.records.At(word), serial.value);
      break;
    case StorageKind::Int32:
      SetNumber(tx.records.At(word), Missing64To32(serial.value));
      break;
    case StorageKind::Real:
      SetNumber(tx.records.At(word), static_cast<double>(serial.value));
      break;
    default:
      break;
  }
}

}  // namespace zq::engine
