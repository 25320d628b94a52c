/*
 * Sets up the inputs of a data stage and carries out its READ and REWIND instructions.
 * TX_PrepareInput must run first: it clears the state left by the stage before, then loads the
 * card layout and the settings of each input, on which the handlers rely. InputOutputHandler maps
 * an opcode to its handler, and Read passes the work on to the CSV or the card reader. Two checks
 * deal with stages whose reading never moves on: TX_ReadsWithoutTaking judges by the instructions
 * alone, TX_InputStoodStill by what has happened to the input.
 */
#include "engine/input/input.h"

#include <algorithm>
#include <cstdlib>

#include "engine/faults.h"
#include "engine/input/card_read.h"
#include "engine/input/csv_fields.h"
#include "engine/input/csv_read.h"
#include "engine/input/input_files.h"
#include "engine/input/punch_files.h"
#include "engine/record/raw_columns.h"
#include "engine/record/variables.h"
#include "formats/code/operands.h"
#include "framework/messages/log.h"
#include "framework/messages/reports.h"
#include "framework/text/run_text.h"
#include "framework/text/strings.h"

namespace zq::engine {
namespace {

// Pairs the columns of the list file with the record words of the variables they name, whatever
// the case of the letters. The first column is left out, and a header that names no variable is
// skipped. A variable that is not stored as Int32 ends the matching with -1.
int MatchListColumns(COMTXI& tx, Input& input) {
  const std::vector<std::string>& header = input.names->listHeader;
  for (std::size_t column = 1; column < header.size(); ++column) {
    const std::string name = Utf8ToText(tx.run, header[column]);
    const auto variable = std::ranges::find_if(tx.stage.variables, [&](const VarDirEntry& entry) {
      return EqualsNoCase(entry.name, name);
    });
    if (variable == tx.stage.variables.end()) continue;
    ZQLog(tx.run, LogLevel::Info,
          Format("CSV file %scolumn %zu used to set $%s", input.letter == 'B' ? "(B) " : "",
                 column + 1, variable->name.c_str()));
    if (StorageKindOf(*variable) != StorageKind::Int32) {
      ReportMessageWithText(tx.run, Message::ListColumnNotInteger, variable->name);
      return -1;
    }
    input.listColumns.push_back({column, static_cast<std::uint32_t>(variable->recordWord)});
  }
  return 0;
}

void LogCardLayout(COMTXI& tx) {
  const Inputs& all = tx.input;
  if (!all.cardNumberColumns.empty()) {
    LogLong(tx.run, LogLevel::Info, "Card number location", all.cardNumberColumns.front());
    LogLong(tx.run, LogLevel::Info, "Card number columns", std::ssize(all.cardNumberColumns));
  }
  std::int64_t card = 0;
  for (const CardType type : all.cardTypes) {
    // Counted for every type, also those not logged, so that the number shown is the card's own.
    ++card;
    if (type == CardType::Fixed) {
      LogLong(tx.run, LogLevel::Info, "Fixed card type", card);
    } else if (type == CardType::Optional) {
      LogLong(tx.run, LogLevel::Info, "Optional card type", card);
    } else if (type == CardType::Temporary || type == CardType::SlashedTemporary) {
      LogLong(tx.run, LogLevel::Info, "Temporary card type", card);
    }
  }
}

// False when the stage header's layout does not fit its own record.
bool LoadCardLayout(COMTXI& tx) {
  const StageHeader& header = tx.stage.header;
  // The sign is a flag and the size is the count: -3 stands for three serial columns with the
  // serial taken as text.
  const auto serialCount = static_cast<std::size_t>(std::abs(header.serialCount));
  std::optional<std::vector<CardType>> types = ReadCardTypes(tx.run, FileUnit::Code, header);
  // The counts must be checked before the copies below, which would otherwise run past the
  // header's arrays.
  if (!types || types->size() > kMaxCardNumber || serialCount > header.serialColumns.size() ||
      header.cardNumberCount > header.cardNumberColumns.size()) {
    return false;
  }
  Inputs& all = tx.input;
  all.cardTypes = std::move(*types);
  all.serialIsText = header.serialCount < 0;
  all.serialColumns.assign(header.serialColumns.data(), header.serialColumns.data() + serialCount);
  all.cardNumberColumns.assign(header.cardNumberColumns.data(),
                               header.cardNumberColumns.data() + header.cardNumberCount);
  // Columns count from 1. Under CSV data they are not checked, as fields are then found by column
  // of the file and not by place on a card.
  const auto isOnLine = [&](int column) { return column >= 1 && column <= tx.stage.recordColumns; };
  return tx.run.csvData || (std::ranges::all_of(all.serialColumns, isOnLine) &&
                            std::ranges::all_of(all.cardNumberColumns, isOnLine));
}

// Besides finding the input, this makes it the one whose CSV line later field fetches use. Number
// 2 gives inputs[1], which has the letter B. An invalid number leaves the choice as it was.
Input* InputOf(COMTXI& tx, std::size_t number) {
  if (tx.stage.type != StageType::Data || number < 1 || number > kInputCount) return nullptr;
  tx.input.csvInput = number - 1;
  return &tx.input.inputs[number - 1];
}

Flow Read(COMTXI& tx, const Instruction& in) {
  if (PumpMessages(tx.run)) return Flow::EndStage;
  Input* const input = InputOf(tx, in.Word(4));
  if (input == nullptr) return Flow::Fault;
  const std::uint32_t endOfFile = in.U32(9);
  // Leaves before the width and the start are looked at, as they mean nothing for a CSV line.
  if (tx.run.csvData) return TX_ReadCsv(tx, *input, endOfFile);

  // A width of 0 or less stands for the whole record. With 80 record columns, 0 becomes 80, while
  // 90 is refused as a fault.
  const std::int32_t width = in.I32(5) > 0 ? in.I32(5) : tx.stage.recordColumns;
  if (width < 1 || width > tx.stage.recordColumns || !tx.raw.Holds(in.U32(1), width)) {
    return Flow::Fault;
  }
  // The implicit read of a multi-card job goes on only once the record is complete.
  const std::uint32_t endOfRecord =
      in.opcode == Opcode::OP_READCARDS ? in.NextPosition() : in.U32(7);
  return TX_ReadCards(tx, *input,
                      {.start = in.U32(1),
                       .width = static_cast<std::size_t>(width),
                       .lookAhead = ReadKind{in.Word(3)} == ReadKind::Next,
                       .endOfRecord = endOfRecord,
                       .endOfFile = endOfFile});
}

bool UsesInput(const Instruction& in) {
  return in.opcode == Opcode::OP_READ || in.opcode == Opcode::OP_READCARDS ||
         in.opcode == Opcode::OP_REWIND;
}

// A CSV READ takes its line whether or not it is a NEXT.
bool TakesData(const Instruction& in, bool csv) {
  if (in.opcode == Opcode::OP_READCARDS) return true;
  return in.opcode == Opcode::OP_READ && (csv || ReadKind{in.Word(3)} == ReadKind::Plain);
}

Flow Rewind(COMTXI& tx, const Instruction& in) {
  Input* const input = InputOf(tx, in.Word(1));
  if (input == nullptr) return Flow::Fault;
  RewindInput(tx.run, *input);
  // Otherwise the next READ would deliver the header row as data. An input that is not open has no
  // line to skip.
  if (tx.run.csvData && input->open) SkipCsvHeader(tx, *input);
  return Flow::Next;
}

}  // namespace

// Returns 0 on success and for stages without data, whose input state is cleared all the same; -1
// when the card layout or a list column does not fit.
int TX_PrepareInput(COMTXI& tx) {
  RunContext& run = tx.run;
  tx.input = {};
  tx.punch = {};
  if (tx.stage.type != StageType::Data) return 0;

  if (!LoadCardLayout(tx)) {
    RunMessageLogText(run, RunMessage::DiskFileError, ".ICF (stage header)");
    return -1;
  }
  if (run.info) LogCardLayout(tx);
  // Cut to the card's width first, then trimmed, so that blanks which the cut leaves at the end go
  // too.
  tx.input.icPattern =
      RTrimW(TextToWide(run, run.icPattern).substr(0, static_cast<std::size_t>(run.cardCols)));
  tx.raw.mode = run.binaryData ? RawMode::Binary : RawMode::Bytes;

  // The loop looks up settings for each input by its letter, so both counts must agree.
  static_assert(kInputCount == kDataInputCount);
  for (std::size_t i = 0; i < kInputCount; ++i) {
    Input& input = tx.input.inputs[i];
    input.letter = static_cast<char>('A' + i);
    input.names = &DataInputOf(run, input.letter);
    ResizeRawRecord(input.hold, static_cast<std::size_t>(tx.stage.recordColumns) + 1);
    if (input.IsMain() && MatchListColumns(tx, input) != 0) return -1;
  }
  return 0;
}

// True for a program whose card READs are all of the NEXT kind, or one that only rewinds. A
// program that does not touch its input gives false.
bool TX_ReadsWithoutTaking(const COMTXI& tx) {
  if (tx.stage.type != StageType::Data) return false;
  const std::vector<Instruction>& code = tx.program.instructions;
  const bool csv = tx.run.csvData;
  return std::ranges::any_of(code, UsesInput) &&
         std::ranges::none_of(code, [&](const Instruction& in) { return TakesData(in, csv); });
}

// True means that the run has been reported as halted and the error level raised to Abort; false
// leaves everything untouched.
bool TX_InputStoodStill(COMTXI& tx) {
  if (tx.input.movedOn) return false;
  RunMessageLog(tx.run, RunMessage::NoReadTakesData);
  RunMessageLog(tx.run, RunMessage::ExecutionHalted);
  RaiseErrorLevel(tx.errors, Severity::Abort);
  CountFault(tx.run, tx.errors);
  return true;
}

Handler InputOutputHandler(Opcode opcode) {
  switch (opcode) {
    case Opcode::OP_READ:
    case Opcode::OP_READCARDS:
      return Read;
    case Opcode::OP_REWIND:
      return Rewind;
    case Opcode::OP_TEXTNUM:
      return TX_CsvFieldToVar;
    case Opcode::OP_PUNCH:
      return TX_WritePunch;
    default:
      // Null tells the caller that the opcode is none of those handled here.
      return nullptr;
  }
}

}  // namespace zq::engine
