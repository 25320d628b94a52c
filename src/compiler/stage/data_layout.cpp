/*
 * Reads the statements that head a DATA stage and records in the stage's layout and storage how
 * the raw data is laid out. The loop at the end classifies one statement at a time and hands it to
 * its reader. A layout reader returns 0 with the closing comma still current, and that comma is
 * consumed only after success; a failed statement is left to the classifier. Values that are still
 * empty or zero mean "not given yet", which is how repeats are noticed. Once a statement of
 * another kind turns up, the defaults and the values that depend on several statements are filled
 * in, whatever the order they came in.
 */
#include "compiler/stage/data_layout.h"

#include <algorithm>
#include <limits>
#include <utility>

#include "compiler/classifier.h"
#include "compiler/code/emitter.h"
#include "compiler/code/format_settings.h"
#include "compiler/directory/variables.h"
#include "compiler/labels/label_writer.h"
#include "compiler/listing/diagnostics.h"
#include "compiler/reader/constants.h"
#include "compiler/reader/statement_reader.h"
#include "compiler/text_statements.h"
#include "compiler/texts/text_compiler.h"
#include "compiler/work_area.h"
#include "framework/text/strings.h"

namespace zq::compiler {
namespace {

// Limits a serial that is kept as a number; a serial identifier is kept as characters and has its
// own limit, kMaxSerialColumns.
constexpr std::size_t kMostSerialDigits = 19;
constexpr std::int32_t kDefaultTemporaryWords = 10000;
// The code file keeps a serial's column in one word.
constexpr std::int32_t kLastSerialColumn = std::numeric_limits<std::uint16_t>::max();

// The opening character alone decides the type of a card, so no two entries may share one.
struct CardBrackets {
  char open, close;
  CardType type;
};
constexpr CardBrackets kCardBrackets[] = {{'(', ')', CardType::Optional},
                                          {'<', '>', CardType::Temporary},
                                          {'/', '/', CardType::SlashedTemporary}};

// Null means that the character opens no bracket, which ReadCard takes as a card written plainly.
const CardBrackets* BracketsOpenedBy(char c) {
  const auto* found = std::ranges::find(kCardBrackets, c, &CardBrackets::open);
  return found == std::end(kCardBrackets) ? nullptr : found;
}

// The result is empty both when no number could be read and when it lies outside 1 to `highest`;
// only the second case is refused here with `otherwise`.
std::optional<std::int32_t> ReadNumberUpTo(COMRTI& rt, std::int32_t highest, RunMessage otherwise) {
  const std::optional<std::int32_t> number = rtint32(rt);
  if (number && (*number < 1 || *number > highest)) return Refuse(rt, otherwise);
  return number;
}

// column "-" column | column { "," column }
int ReadColumns(COMRTI& rt, std::int32_t lastColumn, std::size_t most, std::vector<int>& columns) {
  const auto readColumn = [&] {
    return ReadNumberUpTo(rt, lastColumn, RunMessage::FaultyColumnNumber);
  };
  const std::optional<std::int32_t> first = readColumn();
  if (!first) return -1;
  std::vector<int> list = {*first};
  // "5-8" becomes 5, 6, 7, 8, and "5-5" the single column 5. A range that runs backwards is
  // refused.
  if (rtaccept(rt, '-')) {
    const std::optional<std::int32_t> last = readColumn();
    if (!last) return -1;
    if (*last < *first) return Fail(rt, RunMessage::FaultyColumnNumber);
    for (int column = *first + 1; column <= *last; ++column) list.push_back(column);
  } else {
    // A comma also ends the statement, so it continues the list only when a digit follows.
    // Otherwise it stays current for EndStatement. Columns keep the order in which they are
    // written.
    while (Current(rt) == ',' && IsDigit(Peek(rt))) {
      rtgetc(rt);
      const std::optional<std::int32_t> next = readColumn();
      if (!next) return -1;
      list.push_back(*next);
    }
  }
  // The caller's list is replaced only after all checks, so a refused statement leaves it empty
  // and ReadSerial can still accept a later one.
  if (list.size() > most) return Fail(rt, RunMessage::TooManyDataLocations);
  columns = std::move(list);
  return 0;
}

// length ["CHARACTERS"]
int ReadRecordLength(COMRTI& rt, RecordMode mode) {
  DataLayout& layout = rt.stage.layout;
  // The record length must come before any card is numbered, and can be given only once, because
  // it takes the layout out of card mode.
  if (!layout.HasCards() || layout.highestCard > 0) {
    return Fail(rt, RunMessage::CardNumberAlreadySpecified);
  }
  const auto length = ReadNumberUpTo(rt, kMaxRecordLength, RunMessage::FaultyRecordSize);
  if (!length) return -1;
  layout.mode = mode;
  layout.recordColumns = *length;
  rtkeywd(rt, "CHARACTERS");
  // A serial that was given first has been checked only against the width of a card.
  if (!rt.run.csvData &&
      std::ranges::any_of(layout.serialColumns, [&](int column) { return column > *length; })) {
    // A serial in columns 1-10 followed by a record length of 8 fails here, as columns 9 and 10
    // lie outside the record.
    return Fail(rt, RunMessage::FaultyColumnNumber);
  }
  return 0;
}

// number | "(" number ")" | "<" number ">" | "/" number "/"
int ReadCard(COMRTI& rt) {
  DataLayout& layout = rt.stage.layout;
  const CardBrackets* brackets = BracketsOpenedBy(Current(rt));
  if (brackets != nullptr) rtgetc(rt);
  const auto card = ReadNumberUpTo(rt, kMaxCardNumber, RunMessage::FaultyCardNumberSpecified);
  if (!card) return -1;
  if (brackets != nullptr && !rtaccept(rt, brackets->close)) {
    return Fail(rt, RunMessage::FaultyCardNumberSpecified);
  }
  if (layout.IsCardDefined(*card)) return Fail(rt, RunMessage::CardNumberAlreadySpecified);
  layout.highestCard = std::max(layout.highestCard, *card);
  // Entry n-1 belongs to card n. After cards 1 and 4 there are four entries, and those of cards 2
  // and 3 are None. The highest card never falls, so resizing cannot drop an entry.
  layout.cardTypes.resize(layout.highestCard, CardType::None);
  layout.cardTypes[*card - 1] = brackets != nullptr ? brackets->type : CardType::Fixed;
  return 0;
}

bool StartsCard(char c) { return IsDigit(c) || BracketsOpenedBy(c) != nullptr; }

// ["S"] card { [","] card } [[","] "IN COLUMN" ["S"] columns]
int ReadCardNumbers(COMRTI& rt) {
  DataLayout& layout = rt.stage.layout;
  // A highest card above 0 shows that an earlier statement has already defined a card, even if
  // that statement failed later on.
  if (layout.highestCard > 0) return Fail(rt, RunMessage::StatementAlreadyFound);
  if (!layout.HasCards()) return Fail(rt, RunMessage::CardNumberAlreadySpecified);
  rtaccept(rt, 'S');
  do {
    if (ReadCard(rt) != 0) return -1;
    // The comma between cards is optional. One that no card follows is left alone, since it either
    // introduces IN COLUMN or ends the statement.
    if (Current(rt) == ',' && StartsCard(Peek(rt))) rtgetc(rt);
  } while (StartsCard(Current(rt)));

  if (rtkeywd(rt, "INCOLUMN") || rtkeywd(rt, ",INCOLUMN")) {
    rtaccept(rt, 'S');
    return ReadColumns(rt, rt.run.cardCols, kMaxCardNumberColumns, layout.cardNumberColumns);
  }
  // Without columns to read the card number from, only slashed cards are accepted: "/2/,/3/"
  // passes, while "1,2" or "/2/,3" fails.
  const bool neverRead = std::ranges::all_of(layout.cardTypes, [](CardType type) {
    return type == CardType::None || type == CardType::SlashedTemporary;
  });
  return neverRead ? 0 : Fail(rt, RunMessage::UnrecognisedStatement);
}

// ["$"] columns; for CSV data [header text] [["IN"] ["COLUMNS"] ["$"] columns]
int ReadSerial(COMRTI& rt, bool identifier) {
  DataLayout& layout = rt.stage.layout;
  if (!layout.serialColumns.empty()) return Fail(rt, RunMessage::StatementAlreadyFound);
  if (rt.run.csvData) {
    if (AtQuote(rt)) {
      const std::optional<std::uint32_t> header = CompileText(rt, TextKind::CsvHeader);
      if (!header) return -1;
      rt.labels.header.serialHeaderPos = *header;
    }
    if (Current(rt) == ',') {
      layout.serialColumns = {1};  // The field is found by its header, and is always a number.
      return 0;
    }
    rtkeywd(rt, "IN");
    rtkeywd(rt, "COLUMNS");
  }
  rtaccept(rt, '$');
  layout.serialIdentifier = identifier;
  // The width is that of a card, or the record length once one is given, but no column beyond
  // 65535 is accepted. An identifier and a number differ in how many columns they may have.
  return ReadColumns(
      rt, std::min(layout.HasCards() ? rt.run.cardCols : layout.recordColumns, kLastSerialColumn),
      identifier ? kMaxSerialColumns : kMostSerialDigits, layout.serialColumns);
}

// Each of the twelve punches once.
int ReadOrder(COMRTI& rt) {
  PunchSequence order;
  // Marks the punches already met. Twelve places filled without a repeat must name each punch
  // exactly once.
  std::array<bool, kPunchLetters.size()> seen{};
  for (int& punch : order) {
    const std::size_t index = kPunchLetters.find(Current(rt));
    // The test for an unknown character must come first, because its index would lie far outside
    // `seen`.
    if (index == std::string_view::npos || std::exchange(seen[index], true)) {
      return Fail(rt, RunMessage::ErrorInOrderStatement);
    }
    punch = static_cast<int>(index);
    rtgetc(rt);
  }
  // A thirteenth punch is caught here. The order is stored only afterwards, so a faulty statement
  // leaves the previous one in force.
  if (Current(rt) != ',') return Fail(rt, RunMessage::ErrorInOrderStatement);
  rt.stage.layout.order = order;
  return 0;
}

// "/" words "/"
int ReadTemporaryWords(COMRTI& rt) {
  std::int32_t& limit = rt.stage.storage.temporaryLimit;
  if (limit != 0) return Fail(rt, RunMessage::StatementAlreadyFound);
  if (rtexpect(rt, '/', RunMessage::ExpectedSlash) != 0) return -1;
  // The upper bound is the type's own, so in effect only numbers below 1 are refused. Zero must
  // not get through, as it stands for "not given".
  const auto words =
      ReadNumberUpTo(rt, std::numeric_limits<std::int32_t>::max(), RunMessage::ExpectedNumber);
  if (!words) return -1;
  limit = *words;
  return rtexpect(rt, '/', RunMessage::ExpectedSlash);
}

int ReadPreserve(COMRTI& rt) {
  if (!rtkeywd(rt, "TEMPORARY")) return Fail(rt, RunMessage::UnrecognisedStatement);
  // Sets the flag and tests its former value in one step, so the first statement passes and a
  // second one fails.
  if (std::exchange(rt.stage.layout.preserveTemporary, true)) {
    return Fail(rt, RunMessage::StatementAlreadyFound);
  }
  return 0;
}

int ReadLayoutStatement(COMRTI& rt) {
  switch (rt.statementCode) {
    case Statement::RecordLength:
      return ReadRecordLength(rt, RecordMode::Records);
    case Statement::BinaryRecordLength:
      return ReadRecordLength(rt, RecordMode::BinaryRecords);
    case Statement::CardNumber:
      return ReadCardNumbers(rt);
    case Statement::Order:
      return ReadOrder(rt);
    case Statement::Temporary:
      return ReadTemporaryWords(rt);
    case Statement::Preserve:
      return ReadPreserve(rt);
    default:
      // Takes whatever code has no case above. A new layout statement therefore needs a case of
      // its own, or it would be read as a serial.
      return ReadSerial(rt, rt.statementCode == Statement::SerialIdentifier);
  }
}

bool IsRunWideText(Statement code) {
  return IsBetween(code, Statement::SpecialText, Statement::GlobalFL);
}

bool BelongsToHeader(Statement code) {
  // Depends on the order of the enumerators: the codes of the layout statements must stay below
  // Start.
  return code < Statement::Start || code == Statement::Format || IsRunWideText(code);
}

int CompileHeaderStatement(COMRTI& rt) {
  if (rt.statementCode == Statement::Format) return CompileFormatStatement(rt);
  if (IsRunWideText(rt.statementCode)) return rttext(rt);
  // Only layout statements have their closing comma consumed here; the results of the format and
  // text compilers are passed on as they are.
  return ReadLayoutStatement(rt) == 0 ? EndStatement(rt) : -1;
}

void WriteOrderRecord(COMRTI& rt) {
  PunchOrder order;
  // The layout counts punches from 0 and the record from 1, so the first of kPunchLetters is
  // written as 1.
  std::ranges::transform(rt.stage.layout.order, order.begin(), [](int index) { return index + 1; });
  rt.labels.header.orderRecordPos = rtlrec(rt, EncodeOrderRecord(order));
}

// No line of the script defines it, so the cross reference shows none.
void MakeSerialVariable(COMRTI& rt) {
  const DataLayout& layout = rt.stage.layout;
  Variable serial;
  serial.name = "IOBS";
  serial.type = layout.serialIdentifier ? VarType::Character : VarType::Long;
  // Switched off only while the variable is being made, then put back to what the run asked for.
  const bool xref = std::exchange(rt.run.xref, false);
  if (rtvspace(rt, serial, static_cast<int>(layout.serialColumns.size())) != 0) Abort(rt.run);
  rt.run.xref = xref;
}

void CompleteLayout(COMRTI& rt) {
  DataLayout& layout = rt.stage.layout;
  Storage& storage = rt.stage.storage;
  WriteOrderRecord(rt);
  // One card's width more than the highest card needs: cards 1 to 4 give five widths, and no
  // numbered card gives one.
  if (layout.HasCards()) layout.recordColumns = (layout.highestCard + 1) * kColumnsPerCard;
  if (storage.temporaryLimit == 0) storage.temporaryLimit = kDefaultTemporaryWords;
  // The record starts right behind the temporary words, at word 10001 by default. The default must
  // be in place before this sum, and the sum before the serial variable asks for space.
  storage.record.word = storage.temporaryLimit + 1;
  if (!layout.serialColumns.empty()) {
    MakeSerialVariable(rt);
  } else if (!layout.cardNumberColumns.empty()) {
    rterror(rt, RunMessage::CardNumberWithoutSerial);
  }
}

}  // namespace

void CompileDataHeader(COMRTI& rt) {
  // A failed statement does not end the header, so one pass can report the faults of several
  // statements, and the layout is completed in either case.
  for (rtclass(rt); BelongsToHeader(rt.statementCode); rtclass(rt)) {
    // The classifier reports a statement's fault.
    static_cast<void>(CompileHeaderStatement(rt));
  }
  CompleteLayout(rt);
}

}  // namespace zq::compiler
