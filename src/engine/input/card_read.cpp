/*
 * Reads lines into input.hold and decides what becomes of each: passed over, delivered as it is,
 * placed in the raw record by its card number, or held because its serial begins the next record.
 * TX_ReadCards first lets Resume settle what an earlier READ left, then reads until some function
 * returns a Flow; an empty Outcome asks for a further line. Between READs, input.state and
 * input.nextPending tell whether the line in hold is still to be used.
 */
#include "engine/input/card_read.h"

#include <algorithm>
#include <cinttypes>
#include <optional>
#include <utility>

#include "engine/faults.h"
#include "engine/input/input_files.h"
#include "engine/record/counters.h"
#include "engine/record/raw_columns.h"
#include "engine/report/data_report.h"
#include "engine/report/listing.h"
#include "framework/messages/reports.h"
#include "framework/text/numbers.h"
#include "framework/text/strings.h"
#include "platform/code_page.h"

namespace zq::engine {
namespace {

// How a READ goes on; nothing while it wants a further line.
using Outcome = std::optional<Flow>;

// Free to mean "no card", since card numbers begin at 1.
constexpr std::size_t kFaultyCard = 0;

// Indexed by LineFault in RejectLine, so the order must be that of the enumerators.
constexpr struct {
  ScriptError question;
  RunMessage message;
} kLineFaults[] = {
    {ScriptError::FaultySerialFound, RunMessage::FaultySerialNumber},
    {ScriptError::FaultyCardFound, RunMessage::FaultyCardNumber},
    {ScriptError::DuplicateCardFound, RunMessage::DuplicateCardNumber},
};

// Writes the latest line to the report with its position.
void ReportLine(COMTXI& tx, const Input& input, const std::string& lead) {
  const auto columns = static_cast<std::size_t>(tx.run.cardCols);
  // Columns count from 1, so a record of Size() elements has Size() - 1 of them. Shorter lines are
  // filled with blanks, which keeps the closing quote in one place.
  std::u16string card = ColumnsText(input.hold, 1, std::min(columns, input.hold.Size() - 1));
  card.resize(columns, u' ');
  TX_WriteReportLine(
      tx.run, tx.report,
      lead + WideToUtf8(card) + Format("' position=%" PRId64, tx.input.dataLinesUsed));
}

void RejectRecord(COMTXI& tx) {
  CountRecordError(tx);
  CountDataError(tx.run, tx.errors);
}

void RejectLine(COMTXI& tx, const Input& input, LineFault fault) {
  const auto index = static_cast<std::size_t>(fault);
  const auto& [question, message] = kLineFaults[index];
  // Any answer but Yes silences the question for this kind of fault. The line is still written to
  // the report and its record still rejected.
  if (!tx.input.quietAbout[index]) {
    const std::string place = Format("(line %" PRId64 ")", tx.input.dataLinesUsed);
    tx.input.quietAbout[index] =
        ReportScriptErrorWithText(tx.run, question, place, BoxType::YesNo) != Button::Yes;
  }
  ReportLine(tx, input, RunMessageText(message, static_cast<std::size_t>(tx.run.cardCols)) + "'");
  RejectRecord(tx);
}

bool BeginsWithIcPattern(const COMTXI& tx, const RawRecord& line) {
  const std::u16string& pattern = tx.input.icPattern;
  if (pattern.empty() || pattern.size() >= line.Size()) return false;
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    if (ColumnCharacter(line, i + 1) != pattern[i]) return false;
  }
  return true;
}

// Whether the latest line is one to pass over: a line of comment, or a blank one.
bool SkipsLine(COMTXI& tx, const Input& input, std::size_t width) {
  if (BeginsWithIcPattern(tx, input.hold)) {
    if (tx.run.icList) ReportLine(tx, input, std::string(kReportIndent, ' '));
    return true;
  }
  // Blank lines are passed over and counted, unless the bra option keeps them as data.
  if (tx.run.bra || !AreColumnsBlank(input.hold, 1, width)) return false;
  ++tx.input.blankLinesUnused;
  return true;
}

// Digits, perhaps with blanks around them.
std::optional<std::int64_t> ParseSerial(std::u16string_view text) {
  // "  0042 " gives 42, while "4 2" and a number beyond 64 bits give nothing. For a blank text the
  // search finds no place, and min then removes no more than there is.
  text = RTrimW(text);
  text.remove_prefix(std::min(text.find_first_not_of(u' '), text.size()));
  std::int64_t value = 0;
  for (const char16_t c : text) {
    if (!IsDigit(c) || __builtin_mul_overflow(value, 10, &value) ||
        __builtin_add_overflow(value, c - u'0', &value)) {
      return std::nullopt;
    }
  }
  return text.empty() ? std::nullopt : std::optional(value);
}

void TakeSerialText(const COMTXI& tx, Input& input) {
  const std::vector<std::uint16_t>& columns = tx.input.serialColumns;
  std::u16string& text = input.lineSerial;
  // The serial's columns need not adjoin; their characters are joined in the order listed.
  text.resize(columns.size());
  for (std::size_t i = 0; i < columns.size(); ++i)
    text[i] = ColumnCharacter(input.hold, columns[i]);
}

// The latest line begins a record, which takes the blame for a faulty serial.
void StartRecord(COMTXI& tx, Input& input) {
  Serial& serial = input.serial;
  serial.text = input.lineSerial;
  // A serial kept as text has the value 0 and cannot be faulty. Otherwise an unreadable one also
  // gets 0, and the faulty mark tells the two apart.
  const std::optional<std::int64_t> value = tx.input.serialIsText ? 0 : ParseSerial(serial.text);
  serial.value = value.value_or(0);
  serial.faulty = !value;
  input.spoiled = false;
  if (serial.faulty) RejectLine(tx, input, LineFault::Serial);
  if (input.letter == 'A') StoreSerial(tx, serial);
}

void CheckForMissingCards(COMTXI& tx) {
  const Inputs& all = tx.input;
  if (all.cardNumberColumns.empty()) return;
  for (std::size_t card = 1; card <= all.cardTypes.size(); ++card) {
    // Only fixed cards can be missing. cardTypes counts from 0 and cardsSeen from 1, so card 1 is
    // looked up at 0 and at 1. Each missing card rejects the record anew.
    if (all.cardTypes[card - 1] != CardType::Fixed || all.cardsSeen[card]) continue;
    if (!tx.run.stripReport) ListInReport(tx, Utf8ToWide(Format("Missing card type %zu", card)));
    RejectRecord(tx);
  }
}

bool HasSerial(const COMTXI& tx, const Input& input) {
  return input.IsMain() && !tx.input.serialColumns.empty();
}

bool PlacesCards(const COMTXI& tx, const Input& input) {
  return input.IsMain() && !tx.input.cardNumberColumns.empty();
}

// Whether there is a record to deliver when the serial changes or the data ends.
bool RecordUnderWay(const COMTXI& tx, const Input& input) {
  // Before the first record the serial text is empty. Where cards are placed, a serial alone is
  // not enough: at least one line must have come to PlaceLine.
  return !input.serial.text.empty() && (!PlacesCards(tx, input) || input.hasCards);
}

// Copies the latest line to where the READ wants it, and goes on at the position, if there is one.
Flow DeliverLine(COMTXI& tx, const Input& input, const ReadRequest& read,
                 std::uint32_t position = 0) {
  CopyColumns(input.hold, 1, tx.raw, read.start, read.width);
  // A line that is only looked at leaves the CSV values alone, as it will be read again.
  if (!read.lookAhead) TX_SetCsvListValues(tx.records, input);
  return position == 0 ? Flow::Next : JumpTo(tx.control, position);
}

// The number of the latest line's card, when it is one that the record has a place for.
std::size_t CardNumber(COMTXI& tx, const Input& input, std::size_t width) {
  std::string& digits = tx.input.scratch;
  digits.clear();
  for (const std::uint16_t column : tx.input.cardNumberColumns) {
    const char c = PunchToChar(ColumnPunches(input.hold, column));
    const bool punched = input.hold.mode == RawMode::Binary;
    if (punched && c != ' ' && !IsDigit(c)) return kFaultyCard;
    // In punched data a blank counts as zero, so " 3" becomes "03" and card 3. In text data the
    // characters go unchanged to ParseInt64, and a failure gives 0, which is refused below.
    digits += punched && c == ' ' ? '0' : c;
  }
  const std::int64_t number = ParseInt64(digits).value_or(0);
  if (number < 1 || number > std::ssize(tx.input.cardTypes)) return kFaultyCard;
  const auto card = static_cast<std::size_t>(number);
  const CardType type = tx.input.cardTypes[card - 1];
  // Card n starts at n * kCardStride + 1, and its last column must lie within the raw record, or
  // the copy in PlaceLine would run past it.
  const bool hasPlace = (type == CardType::Fixed || type == CardType::Optional) &&
                        card * kCardStride + 1 + width <= tx.raw.Size();
  return hasPlace ? card : kFaultyCard;
}

Outcome PlaceLine(COMTXI& tx, Input& input, const ReadRequest& read) {
  if (!PlacesCards(tx, input)) return DeliverLine(tx, input, read);
  auto& seen = tx.input.cardsSeen;
  // Marks the record as having a line and remembers whether this is its first.
  const bool firstCard = !std::exchange(input.hasCards, true);
  // What is left of a rejected respondent must not pass as a respondent of its own.
  if (input.spoiled && firstCard) CountRecordError(tx);

  const std::size_t card = CardNumber(tx, input, read.width);
  if (card == kFaultyCard || seen[card]) {
    RejectLine(tx, input, card == kFaultyCard ? LineFault::CardNumber : LineFault::DuplicateCard);
    // A fault on the first line does not spoil the record; one on a later line does, as cards
    // already placed are then rejected with it.
    input.spoiled |= !firstCard;
    // A rejected line is still delivered, at the place for unnumbered lines, and this ends the
    // READ.
    return DeliverLine(tx, input, read);
  }
  seen.set(card);
  CopyColumns(input.hold, 1, tx.raw, card * kCardStride + 1, read.width);
  TX_SetCsvListValues(tx.records, input);
  // A placed card does not end the READ: gathering goes on until the serial changes, a line is
  // rejected or the data ends.
  return std::nullopt;
}

Outcome UseLine(COMTXI& tx, Input& input, const ReadRequest& read) {
  if (!HasSerial(tx, input)) return DeliverLine(tx, input, read);
  TakeSerialText(tx, input);
  const bool sameSerial = input.lineSerial == input.serial.text;
  // Looking ahead changes neither serial nor record: a line of the same serial is simply
  // delivered, and another serial takes the jump for the end of record.
  if (read.lookAhead) return DeliverLine(tx, input, read, sameSerial ? 0 : read.endOfRecord);

  if (sameSerial) {
    const bool beginsRecord = PlacesCards(tx, input) ? !input.hasCards : read.endOfRecord == 0;
    // Lines that follow under a faulty serial are refused again whenever they begin a record,
    // since StartRecord is not called for an unchanged serial.
    if (beginsRecord && input.serial.faulty) RejectLine(tx, input, LineFault::Serial);
    return PlaceLine(tx, input, read);
  }
  ++tx.input.rawRecords;
  if (read.endOfRecord != 0 && RecordUnderWay(tx, input)) {
    // The line already belongs to the next record, so it waits in hold while the program deals
    // with the finished one. With serials 1, 1, 2 the third line is held, and the next READ starts
    // record 2 from it. rawRecords was raised above, so UseHeldLine does not count it again.
    input.state = InputState::LineHeld;
    CheckForMissingCards(tx);
    return JumpTo(tx.control, read.endOfRecord);
  }
  StartRecord(tx, input);
  return PlaceLine(tx, input, read);
}

Outcome UseHeldLine(COMTXI& tx, Input& input, const ReadRequest& read) {
  if (read.lookAhead) return DeliverLine(tx, input, read);
  input.state = InputState::Reading;
  StartRecord(tx, input);
  return PlaceLine(tx, input, read);
}

Flow DeliverEndOfFile(COMTXI& tx, Input& input, const ReadRequest& read) {
  // After a look ahead the state stays as it was, so the next READ meets the end once more. A true
  // READ without a position for the end of file ends the stage.
  if (!read.lookAhead) input.state = InputState::Ended;
  if (!read.lookAhead && read.endOfFile == 0) return Flow::EndStage;
  return DeliverLine(tx, input, read, read.endOfFile);
}

Flow DeliverLastRecord(COMTXI& tx, Input& input, const ReadRequest& read) {
  // Blanked so that a READ at the end delivers blanks and not the last line again. Clearing
  // nextPending keeps this blank from being taken for a line looked at before.
  input.hold.Blank(0, input.hold.Size());
  input.nextPending = false;
  if (!HasSerial(tx, input) || read.endOfRecord == 0) return DeliverEndOfFile(tx, input, read);
  if (!read.lookAhead) {
    if (!RecordUnderWay(tx, input)) return DeliverEndOfFile(tx, input, read);
    // The end of data is told in two parts: this READ jumps to the end of the last record, and the
    // next one, through Resume, delivers the end of file.
    input.state = InputState::LastDelivered;
    CheckForMissingCards(tx);
  }
  return JumpTo(tx.control, read.endOfRecord);
}

// What the input still owes from earlier READs.
Outcome Resume(COMTXI& tx, Input& input, const ReadRequest& read) {
  // Taken before the next line overwrites it with the wish of the present READ.
  const bool lookedAt = input.nextPending;
  input.nextPending = read.lookAhead;
  switch (input.state) {
    case InputState::Reading:
      // A line looked at before is used from hold without reading or counting it twice. It is
      // tested for skipping again, because this READ may have another width.
      if (!lookedAt || SkipsLine(tx, input, read.width)) return std::nullopt;
      return UseLine(tx, input, read);
    case InputState::LineHeld:
      return UseHeldLine(tx, input, read);
    case InputState::LastDelivered:
      return DeliverEndOfFile(tx, input, read);
    case InputState::Ended:
      break;
  }
  return read.lookAhead ? DeliverLine(tx, input, read) : Flow::EndStage;
}

}  // namespace

Flow TX_ReadCards(COMTXI& tx, Input& input, const ReadRequest& read) {
  Outcome outcome = Resume(tx, input, read);
  while (!outcome) {
    if (PumpMessages(tx.run)) return Flow::EndStage;
    if (!ReadNextLine(tx, input, read.width)) return DeliverLastRecord(tx, input, read);
    // Counted before the test, so lines of comment and blank lines count as data lines too.
    CountDataLine(tx, input);
    if (!SkipsLine(tx, input, read.width)) outcome = UseLine(tx, input, read);
  }
  return *outcome;
}

}  // namespace zq::engine
