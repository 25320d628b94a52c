/*
 * Parses the operands that need more than a name and turns them into values the emitters can use.
 * A data location becomes a Variable of field, column or binary type after its columns are checked
 * against the record or card layout; substrings become bounds and punch letters become a mask. The
 * readers consume the statement from the current character and report an error before they return
 * an empty result. Array elements differ in that they emit code at once, through the index
 * expressions and then the address instruction.
 */
#include "compiler/expressions/operands.h"

#include <algorithm>
#include <limits>

#include "compiler/code/emitter.h"
#include "compiler/expressions/expression.h"
#include "compiler/expressions/loads.h"
#include "compiler/expressions/variable_syntax.h"
#include "compiler/listing/diagnostics.h"
#include "compiler/reader/constants.h"
#include "compiler/reader/statement_reader.h"
#include "compiler/work_area.h"

namespace zq::compiler {
namespace {

// The highest number that the rows of one column can spell when they are read as binary digits.
constexpr int kBinaryColumnCodes = (1 << kPunchRows) - 1;
constexpr std::int32_t kMaxRecordedLength = 2047;  // A wider field has only its `locationWidth`.
constexpr std::int32_t kMaxRepeatedWidth = 9;
constexpr int kMaxRepeat = 10000;

// Locations count from 1, so the subtraction keeps a card's last column on that card. Location 0
// also gives card 0, as the division rounds towards zero, and its column 0 is then refused by
// CheckColumn.
int CardOf(std::int64_t location) { return static_cast<int>((location - 1) / kColumnsPerCard); }

// Whether the location lies within the record, or within the columns of its card.
int CheckColumn(COMRTI& rt, std::int64_t location) {
  const DataLayout& layout = rt.stage.layout;
  if (!layout.HasCards()) {
    const bool inside = location >= 1 && location <= layout.recordColumns;
    return inside ? 0 : Fail(rt, RunMessage::LocationOutsideBuffer);
  }
  const std::int64_t column = location - CardOf(location) * kColumnsPerCard;
  // The limit is the run's card width, not the spacing of the cards, so locations between the two
  // belong to no column.
  return column >= 1 && column <= rt.run.cardCols ? 0 : Fail(rt, RunMessage::FaultyColumnNumber);
}

// One end of a location. On cards, a bare column belongs to the card of SELECT BUFFER.
std::optional<std::int32_t> ReadColumn(COMRTI& rt) {
  auto location = rtint32(rt);
  if (!location) return std::nullopt;
  if (rt.stage.layout.HasCards()) {
    if (*location < 0 || CardOf(*location) > kMaxCardNumber) {
      return Refuse(rt, RunMessage::LocationOutsideBuffer);
    }
    // Location 0 must stay as it is: with the buffer added it would become the last column of the
    // card before, and pass for a real column.
    if (*location >= 1 && CardOf(*location) == 0) {
      *location += rt.stage.select.buffer * kColumnsPerCard;
    }
    CheckCardUse(rt, CardOf(*location));
  }
  if (CheckColumn(rt, *location) != 0) return std::nullopt;
  return location;
}

int CheckSameCard(COMRTI& rt, std::int32_t first, std::int32_t last) {
  // Without cards the whole record counts as one stretch, so a field may lie anywhere in it.
  const bool crosses = rt.stage.layout.HasCards() && CardOf(first) != CardOf(last);
  return crosses ? Fail(rt, RunMessage::TooManyDataLocations) : 0;
}

Variable FieldAt(std::int32_t start, std::int32_t width) {
  Variable field;
  field.operandKind = OperandKind::Location;
  field.type = VarType::Field;
  field.location = start;
  field.locationWidth = width;
  // The limit also keeps the bit count within 16 bits: 2047 words of 16 bits are 32752. For a
  // wider field both members keep their defaults, so code that handles such fields has to use
  // `locationWidth`.
  if (width <= kMaxRecordedLength) {
    field.length = static_cast<std::uint16_t>(width);
    field.bitCount = static_cast<std::uint16_t>(width * kWordBits);
  }
  return field;
}

Variable PunchesAt(std::int32_t column, VarType type, int codes) {
  Variable punches = FieldAt(column, codes);
  punches.type = type;
  // The length is set again because FieldAt leaves it out for a code count above its limit.
  // `locationWidth` holds codes here, not columns, which does no harm in ColumnsOf, as that gives
  // 1 for types other than a field.
  punches.length = static_cast<std::uint16_t>(codes);
  punches.bitCount = kPunchRows;
  return punches;
}

std::optional<Variable> ReadSingleColumn(COMRTI& rt, std::int32_t column) {
  const DataLayout& layout = rt.stage.layout;
  if (layout.HasCards() && rtkeywd(rt, "BIN")) {
    // Cards that are read as characters have no punches to read.
    if (!rt.run.binaryData) return Refuse(rt, RunMessage::BinaryColumnWithoutBinaryData);
    Variable binary = PunchesAt(column, VarType::Single, kBinaryColumnCodes);
    binary.subKind = SubKind::BinaryColumn;
    return binary;
  }
  if (!layout.HasCards() && LookingAt(rt, "BIN")) {
    FailWithNote(rt, RunMessage::StatementNotTerminatedProperly,
                 "BIN needs card mode, which CARD CHARACTERS and RECORD LENGTH leave for records "
                 "of one line: without them a record is a card of 80 columns.");
    return std::nullopt;
  }
  const bool punches =
      layout.HasCards() ? rt.run.binaryData : layout.mode == RecordMode::BinaryRecords;
  // A lone column is a set of punches where the data has them, and a field of one character
  // elsewhere.
  return punches ? PunchesAt(column, VarType::Column, kPunchRows) : FieldAt(column, 1);
}

int ReadRepeat(COMRTI& rt, Variable& field) {
  if (field.locationWidth > kMaxRepeatedWidth) return Fail(rt, RunMessage::LocationInWrongOrder);
  const auto repeat = rtint32(rt);
  if (!repeat) return -1;
  if (*repeat < 1 || *repeat > kMaxRepeat) return Fail(rt, RunMessage::LocationOutsideBuffer);
  // The repeats follow each other without gaps, so checking the last column covers them all. A
  // field at 11 that is 3 wide and repeated 4 times ends at 11 + 12 - 1 = 22. The limits on width
  // and repeat keep the product far below the 32-bit range.
  const std::int32_t last = field.location + *repeat * field.locationWidth - 1;
  if (CheckSameCard(rt, field.location, last) != 0 || CheckColumn(rt, last) != 0) return -1;
  field.repeat = *repeat;
  return 0;
}

// A number from `lowest` to `length`, or an integer variable.
std::optional<int> ReadSubstringBound(COMRTI& rt, int lowest, int length) {
  if (Current(rt) == '$') {
    const auto variable = ReadOperand(rt, {VarType::Integer, VarType::Long});
    if (!variable) return std::nullopt;
    // The bound has one signed word in the instruction.
    if (variable->recordWord > std::numeric_limits<std::int16_t>::max()) {
      return Refuse(rt, RunMessage::SubstringOutOfRange);
    }
    // The minus sign marks a variable. Its value is unknown during compilation, so neither
    // `lowest` nor `length` has been applied to it.
    return -variable->recordWord;
  }
  const auto bound = rtint16(rt);
  // A number that could not be read skips this test and is returned empty below.
  if (bound && (*bound < lowest || *bound > length)) {
    return Refuse(rt, RunMessage::SubstringOutOfRange);
  }
  return bound;
}

int AddPunch(COMRTI& rt, PunchWord& mask, int punch) {
  const PunchWord bit = RowBit(static_cast<std::size_t>(punch));
  // A punch given twice is an error, also when a range covers a punch that was named before it.
  if ((mask & bit) != 0) return Fail(rt, RunMessage::CodeAlreadySetInMask);
  mask |= bit;
  return 0;
}

// Adds the punches after `from` in the stage's order, up to and including `to`.
int AddPunchRange(COMRTI& rt, PunchWord& mask, int from, int to) {
  const int last = OrderOfPunch(rt, to);
  // Equal ends are allowed and add nothing more, so "5..5" means the same as "5".
  if (last < OrderOfPunch(rt, from)) return Fail(rt, RunMessage::BackwardRangeTest);
  // The loop starts after `from` because that punch is in the mask already; adding it again would
  // fail as a duplicate.
  for (int place = OrderOfPunch(rt, from) + 1; place <= last; ++place) {
    if (AddPunch(rt, mask, rt.stage.layout.order[static_cast<std::size_t>(place)]) != 0) return -1;
  }
  return 0;
}

}  // namespace

std::optional<Variable> ReadOperand(COMRTI& rt, std::initializer_list<VarType> types) {
  // The reference is left in the statement's operand, which the next one overwrites. The caller
  // gets a copy that outlives that.
  if (rtvarref(rt) != 0) return std::nullopt;
  const Variable& operand = rt.statement.operand;
  if (operand.IsArray() || !HasType(operand, types)) {
    return Refuse(rt, RunMessage::VariableWrongType);
  }
  // "$$" counts as an M operand, so it passes the type test where M is accepted and is stopped
  // here for having no storage. A C variable may pass without storage.
  if (!HasStorage(operand) && operand.type != VarType::Character) {
    return Refuse(rt, RunMessage::FaultyVariableSelfReference);
  }
  return operand;
}

void CheckCardUse(COMRTI& rt, int card) {
  const DataLayout& layout = rt.stage.layout;
  if (card == 0 && layout.highestCard > 0) rterror(rt, RunMessage::BufferZeroReferenced);
  if (card > 0 && !layout.IsCardDefined(card)) rterror(rt, RunMessage::CardTypeNotDefined);
}

// column ["BIN" | "-" column ["*" repeat]]
std::optional<Variable> rtdloc(COMRTI& rt, Repeat repeat) {
  if (rt.stage.type != StageType::Data) return Refuse(rt, RunMessage::LocationInTablesStage);
  const auto first = ReadColumn(rt);
  if (!first) return std::nullopt;
  if (!rtaccept(rt, '-')) return ReadSingleColumn(rt, *first);

  const auto last = ReadColumn(rt);
  if (!last || CheckSameCard(rt, *first, *last) != 0) return std::nullopt;
  if (*last < *first) return Refuse(rt, RunMessage::LocationInWrongOrder);
  // Columns 11-13 give a width of 3. A range stays a field even when both ends are equal, so "5-5"
  // is a character field where a plain "5" may be a punch column.
  Variable field = FieldAt(*first, *last - *first + 1);
  // Where a repeat is not allowed, the "*" is left unread for the caller.
  if (repeat == Repeat::Allowed && rtaccept(rt, '*') && ReadRepeat(rt, field) != 0) {
    return std::nullopt;
  }
  return field;
}

int CompileElement(COMRTI& rt, const Variable& array, ElementUse use) {
  const Variable kept = array;  // It may be the statement's operand, which an index replaces.
  if (OpenBracket(rt) != 0) return -1;
  if (rtexprList(rt, kept.dimCount) != 0) return -1;
  // The indexes are compiled first, because this instruction carries just the array's base,
  // element size and dimensions and relies on index values that are already there.
  EmitElementAddress(rt, kept, use);
  return CloseBracket(rt);
}

void EmitElementAddress(COMRTI& rt, const Variable& array, ElementUse use) {
  OBJECT(rt, Opcode::OP_ARRELEM, use, array.type, Long{array.arrayBase}, array.elementSize,
         array.dimCount, array.dims[0], array.dims[1], array.dims[2]);
}

std::optional<Substring> rtsubsc(COMRTI& rt, const Variable& text) {
  const int length = text.length;
  // Without a length there is nothing to check the bounds against, nor an end to assume, so this
  // fails even when no bracket follows.
  if (length == 0) return Refuse(rt, RunMessage::CvarNeedsLength);
  if (!rtaccept(rt, '(')) return Substring{1, length};

  const auto from = Current(rt) == ':' ? 1 : ReadSubstringBound(rt, 1, length);
  if (!from || rtexpect(rt, ':', RunMessage::ExpectedColon) != 0) return std::nullopt;
  // The end may not lie before a numeric start; after a variable start, which is negative, the
  // lowest end is 1. With length 8, "(3:)" gives 3 to 8 and "(3:2)" is refused.
  const auto to = Current(rt) == ')' ? length : ReadSubstringBound(rt, std::max(*from, 1), length);
  if (!to || CloseBracket(rt) != 0) return std::nullopt;
  return Substring{*from, *to};
}

std::optional<TextOperand> ReadTextOperand(COMRTI& rt, Variable operand) {
  if (operand.type != VarType::Character) {
    // A data location has no substring to shorten it, so its full width must fit the literal
    // limit.
    if (ColumnsOf(operand) > kMaxLiteralLength) return Refuse(rt, RunMessage::LiteralOrCvarTooLong);
    return TextOperand{operand, {1, ColumnsOf(operand)}};
  }
  const auto substring = rtsubsc(rt, operand);
  if (!substring) return std::nullopt;
  // The substring was worked out from the operand above, so the operand can be moved now.
  return TextOperand{std::move(operand), *substring};
}

std::optional<int> CurrentPunch(const COMRTI& rt) {
  const std::size_t place = kPunchLetters.find(Current(rt));
  if (place == std::string_view::npos) return std::nullopt;
  return static_cast<int>(place);
}

int OrderOfPunch(const COMRTI& rt, int punch) {
  const PunchSequence& order = rt.stage.layout.order;
  // The search is linear. A punch that the order lacks gets the place after the last one.
  return static_cast<int>(std::ranges::find(order, punch) - order.begin());
}

std::optional<PunchWord> rtpunch(COMRTI& rt) {
  PunchWord mask = 0;
  std::optional<int> previous;
  for (;;) {
    // A range needs a punch before it, so leading dots are not taken as one and end in
    // ExpectedCode.
    const bool range = previous && rtkeywd(rt, "..");
    const auto punch = CurrentPunch(rt);
    if (!punch && (range || !previous)) return Refuse(rt, RunMessage::ExpectedCode);
    // Any other character ends the mask and stays unread, unless it comes first or right after
    // "..".
    if (!punch) return mask;
    const int result =
        range ? AddPunchRange(rt, mask, *previous, *punch) : AddPunch(rt, mask, *punch);
    if (result != 0) return std::nullopt;
    // The end of a range can start another: after "1..3", a following "..5" goes on from 3. In
    // "13..5" the 1 stands alone and the range runs from 3.
    previous = punch;
    rtgetc(rt);
  }
}

}  // namespace zq::compiler
