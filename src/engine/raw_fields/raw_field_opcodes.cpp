/*
 * Carries out the instructions on raw columns: fields are loaded into the registers or the code
 * lists, and stored, moved or blanked from there. RawFieldHandler binds each opcode to its
 * handler. Operand 1 names a column and operand 3 is often a width; the handlers index with them
 * unchecked, relying on IsSound at load. Values that do not fit a field are logged and counted as
 * data errors, and the record goes on with the next instruction.
 */
#include "engine/raw_fields/raw_field_opcodes.h"

#include <bit>
#include <cmath>
#include <cstdlib>
#include <optional>

#include "engine/faults.h"
#include "engine/raw_fields/numeric_fields.h"
#include "engine/record/code_stores.h"
#include "engine/record/counters.h"
#include "engine/record/raw_columns.h"
#include "engine/report/data_report.h"
#include "engine/report/holecounts.h"
#include "engine/report/listing.h"
#include "engine/report/record_print.h"
#include "framework/messages/log.h"
#include "framework/messages/notices.h"
#include "framework/text/numbers.h"
#include "framework/text/strings.h"

namespace zq::engine {
namespace {

// Wraps the handler of an instruction that has a meaning only for punches.
template <Handler OnPunches>
Flow Binary(COMTXI& tx, const Instruction& in) {
  // The handlers wrapped here use tx.raw.codes without asking for the mode, so they must be
  // reached only through this test.
  return tx.raw.mode == RawMode::Binary ? OnPunches(tx, in) : NotColumnBinary(tx.run);
}

// Fields to numbers and codes.

Flow LoadFieldValue(COMTXI& tx, const Instruction& in) {
  // Here the option ADF decides about decimals, while FieldInteger refuses them whatever it says.
  tx.reg.value = FieldValue(tx, in.U32(1), in.U32(3), DecimalsByOption(tx.run));
  return Flow::Next;
}

Flow LoadFieldInteger(COMTXI& tx, const Instruction& in) {
  tx.reg.regA = FieldInteger(tx, in.U32(1), in.U32(3));
  return Flow::Next;
}

// Each column stands for one code, numbered on from the running code. With 11 running, the flags
// "01001" add 12 and 15 and leave 16 running.
Flow FlagColumns(COMTXI& tx, const Instruction& in) {
  const std::string_view flags = ColumnBytes(tx.raw, in.U32(1), in.U32(3), tx.input.scratch);
  CodeList& list = tx.lists.Active();
  std::uint32_t code = tx.lists.runningCode;
  // Moved on by the full width, set flags or not, so that the next instruction's codes keep their
  // numbers.
  tx.lists.runningCode += in.U32(3);
  // The quick loop below writes an entry for every flag, set or not, so it may run only when the
  // list has room for all of them.
  if (list.length + flags.size() > kMaxCodes) {
    for (const char flag : flags) {
      if (flag == '1' && !list.Append(code)) return ReportListOverflow(tx);
      ++code;
    }
    return Flow::Next;
  }
  // With room for them all, the flags need no branch, which they would make unpredictable.
  std::uint32_t length = list.length;
  // Each code is written at the end of the list, but the length grows only for a set flag;
  // otherwise the next code overwrites it. What is left beyond the final length does not count.
  for (const char flag : flags) {
    list.codes[length] = static_cast<Code>(code++);
    length += flag == '1';
  }
  list.length = length;
  return Flow::Next;
}

// Replaces list B, whereas FlagColumns adds to the active list. With a width of 2, the columns "07
// 312" are read as 7, 3 and 12 and listed as 3 7 12.
Flow FieldsToCodes(COMTXI& tx, const Instruction& in) {
  CodeList& list = tx.lists.b;
  const std::size_t width = in.U32(3);
  list.Clear();
  for (std::size_t field = 0; field < in.Word(5); ++field) {
    const std::string_view text =
        ColumnBytes(tx.raw, in.U32(1) + field * width, width, tx.input.scratch);
    // A field that is blank or no whole number is passed over without an error, and so is one with
    // trailing blanks.
    if (const std::optional<std::int64_t> value = WholeNumber(text)) InsertCode(list, *value);
  }
  list.Settle();
  return Flow::Next;
}

// Gives the rows of one column successive codes. The sign of operand 4 is the direction: from row
// 5, a value of -3 visits rows 5, 4 and 3, which take the running code and the two after it.
Flow ColumnToCodes(COMTXI& tx, const Instruction& in) {
  const PunchWord punches = tx.raw.codes[in.U32(1)];
  // Widened before the absolute value is taken, because that of the lowest 32-bit integer does not
  // fit in 32 bits.
  const std::int64_t count = std::abs(std::int64_t{in.I32(4)});
  const std::int64_t step = in.I32(4) < 0 ? -1 : 1;
  const std::uint32_t firstCode = tx.lists.runningCode;
  // All the codes are used up, even when the loop stops early at the edge of the word.
  tx.lists.runningCode += static_cast<std::uint32_t>(count);
  std::int64_t row = in.Word(3);
  for (std::int64_t i = 0; i < count && row >= 0 && row < kWordBits; ++i, row += step) {
    if ((punches & RowBit(static_cast<std::size_t>(row))) == 0) continue;
    if (!tx.lists.Active().Append(firstCode + i)) return ReportListOverflow(tx);
  }
  return Flow::Next;
}

Flow LoadColumnCode(COMTXI& tx, const Instruction& in) {
  // Undoes the shift that StoreColumnCode makes.
  tx.reg.regA = tx.raw.codes[in.U32(1)] >> kPunchShift;
  return Flow::Next;
}

void AddToCount(COMTXI& tx, int count) {
  // Added as unsigned numbers, where an overflow wraps; in signed ones it would be undefined
  // behaviour.
  tx.reg.regA = static_cast<std::int64_t>(static_cast<std::uint64_t>(tx.reg.regA) +
                                          static_cast<std::uint64_t>(count));
}

// Adds to the register and does not clear it, so several fields can be summed. A column with three
// punches counts 3 in a binary record, while a column of a byte record counts 1 unless it is
// blank.
Flow CountField(COMTXI& tx, const Instruction& in) {
  for (std::size_t column = in.U32(1), end = column + in.U32(3); column < end; ++column) {
    AddToCount(tx, tx.raw.mode == RawMode::Binary ? std::popcount(tx.raw.codes[column])
                                                  : int{ColumnCharacter(tx.raw, column) != u' '});
  }
  return Flow::Next;
}

Flow CountPunches(COMTXI& tx, const Instruction& in) {
  // The & yields an int, and popcount takes only unsigned types, hence the cast.
  AddToCount(tx, std::popcount(static_cast<PunchWord>(tx.raw.codes[in.U32(1)] & in.Word(3))));
  return Flow::Next;
}

// Numbers and codes to fields.

// Exactly `width` characters, padded with zeros; nothing when the value does not fit.
std::optional<std::string> FieldText(double value, std::size_t width, std::size_t decimals) {
  constexpr std::size_t kWidestField = 100;
  // The point needs a place of its own, so the decimals must be fewer than the width.
  if (width > kWidestField || decimals >= width) return std::nullopt;
  // The size is rounded without its sign, so halves go away from zero: 2.5 becomes 3 and -2.5
  // becomes -3.
  const double scaled = std::floor(std::fabs(value) * std::pow(10.0, decimals) + 0.5);
  if (!std::isfinite(scaled)) return std::nullopt;

  // At least as many digits as there are decimals, so that the point always has a place: 0.05 with
  // two decimals gives "05", then ".05".
  std::string text = Format("%0*.0f", static_cast<int>(decimals), scaled);
  if (decimals > 0) text.insert(text.size() - decimals, 1, '.');
  const std::size_t sign = value < 0 ? 1 : 0;
  if (text.size() + sign > width) return std::nullopt;
  text.insert(0, width - text.size(), '0');
  // The room kept for the sign ensures a padding zero in front, so the minus never replaces a
  // digit. With a width of 6 and two decimals, -1.5 goes from "1.50" to "001.50" to "-01.50".
  if (value < 0) text.front() = '-';
  return text;
}

void WriteField(COMTXI& tx, std::size_t first, std::string_view text) {
  for (const char c : text) SetColumnPunches(tx.raw, first++, CharToPunch(c));
}

void FillField(COMTXI& tx, std::size_t first, std::size_t width, Opt option) {
  const char16_t filler = OptionCharacter(tx.run, option);
  for (std::size_t i = 0; i < width; ++i) SetColumnCharacter(tx.raw, first + i, filler);
}

// Each outcome overwrites the full width, so nothing of an earlier value remains: OFU fills for an
// undefined value, OFO for one that does not fit.
Flow StoreField(COMTXI& tx, const Instruction& in) {
  const std::size_t first = in.U32(1);
  const std::size_t width = in.U32(3);
  const double value = tx.reg.value;
  // A negative OFD, an undefined one included, counts as no decimals.
  const auto decimals = static_cast<std::size_t>(std::max<int>(tx.run.opt.Number(Opt::OFD), 0));
  if (value == kUndefinedReal) {
    FillField(tx, first, width, Opt::OFU);
  } else if (const std::optional<std::string> text = FieldText(value, width, decimals)) {
    WriteField(tx, first, *text);
  } else {
    FillField(tx, first, width, Opt::OFO);
    ShowRecordHeader(tx);
    ZQLog(tx.run, LogLevel::Error,
          std::string(kValueNotice) + DoubleToText(value) + std::string(kTooBigNotice) +
              Format("%zu-%zu", first, first + width - 1));
    CountDataError(tx.run, tx.errors);
    TX_BumpCounter(tx, BuiltIn::XERRNT);
  }
  return Flow::Next;
}

Flow CodesToFields(COMTXI& tx, const Instruction& in) {
  const std::size_t width = in.U32(3);
  const std::size_t slots = in.Word(5);
  // Blanked first, so slots without a code end up blank.
  tx.raw.Blank(in.U32(1), slots * width);
  std::size_t slot = 0;
  for (const std::int64_t code : tx.lists.a.Settled()) {
    const std::size_t first = in.U32(1) + slot * width;
    std::string digits = std::to_string(code);
    // Either fault ends the store; the codes written before it stay. With three slots of width 2,
    // the codes 3, 7 and 12 give "030712", and a fourth code would be reported.
    if (slot == slots || digits.size() > width) {
      const std::string fault =
          slot == slots ? std::string(kNoRoomNotice) + digits + " in $"
                        : std::string(kValueNotice) + digits + std::string(kTooBigNotice);
      ZQLog(tx.run, LogLevel::Error,
            fault + Format("%zu-%zu*%zu", first, first + width - 1, slots));
      CountDataError(tx.run, tx.errors);
      break;
    }
    WriteField(tx, first, digits.insert(0, width - digits.size(), '0'));
    ++slot;
  }
  return Flow::Next;
}

Flow StoreColumnCode(COMTXI& tx, const Instruction& in) {
  // The assignment replaces all punches of the column. SingleCode may also change the active list,
  // when an else code takes the place of several codes.
  tx.raw.codes[in.U32(1)] =
      static_cast<PunchWord>(SingleCode(tx.lists, tx.lists.Active()) << kPunchShift);
  return Flow::Next;
}

// Columns to columns.

Flow MoveColumns(COMTXI& tx, const Instruction& in) {
  CopyColumns(tx.raw, in.U32(1), tx.raw, in.U32(3), in.U32(5));
  return Flow::Next;
}

Flow UnloadTo(COMTXI& tx, const Instruction& in) {
  // IsSound makes the same test at load. A failure here ends the stage by way of the run loop's
  // fault report.
  if (!tx.raw.Holds(1, tx.run.cardCols)) return Flow::Fault;
  CopyColumns(tx.raw, 1, tx.raw, in.U32(1), static_cast<std::size_t>(tx.run.cardCols));
  return Flow::Next;
}

Flow BlankField(COMTXI& tx, const Instruction& in) {
  tx.raw.Blank(in.U32(1), in.U32(3));
  return Flow::Next;
}

Flow Expand(COMTXI& tx, const Instruction& in) {
  // Copied before the targets are cleared, since the source column may be one of them.
  const PunchWord punches = tx.raw.codes[in.U32(1)];
  const std::span targets = std::span(tx.raw.codes).subspan(in.U32(3), in.U32(5));
  std::ranges::fill(targets, PunchWord{0});
  std::size_t used = 0;
  for (std::size_t row = 0; row < kPunchRows; ++row) {
    if ((punches & RowBit(row)) == 0) continue;
    if (used == targets.size()) {
      ReportValueError(tx, RunMessage::TooManyValuesInExpand, BuiltIn::XERRET);
      break;
    }
    // One punch to a column, in row order: rows 2 and 7 spread over three targets fill the first
    // two and leave the third empty.
    targets[used++] = RowBit(row);
  }
  return Flow::Next;
}

Flow AddPunches(COMTXI& tx, const Instruction& in) {
  tx.raw.codes[in.U32(1)] |= in.Word(3);
  return Flow::Next;
}

Flow KeepPunches(COMTXI& tx, const Instruction& in) {
  // Only punches also in the operand survive, so an operand of 0 empties the column.
  tx.raw.codes[in.U32(1)] &= in.Word(3);
  return Flow::Next;
}

}  // namespace

// A handler that uses tx.raw.codes with no mode test of its own must be wrapped in Binary here;
// CountField makes that test itself.
Handler RawFieldHandler(Opcode opcode) {
  switch (opcode) {
    case Opcode::OP_FIELDVAL:
      return LoadFieldValue;
    case Opcode::OP_FIELDINT:
      return LoadFieldInteger;
    case Opcode::OP_FLAGCOLS:
      return FlagColumns;
    case Opcode::OP_FIELDCODES:
      return FieldsToCodes;
    case Opcode::OP_COLCODES:
      return Binary<ColumnToCodes>;
    case Opcode::OP_COLHIGH:
      return Binary<LoadColumnCode>;
    case Opcode::OP_CTFIELD:
      return CountField;
    case Opcode::OP_CTPUNCH:
      return Binary<CountPunches>;
    case Opcode::OP_STOREFIELD:
      return StoreField;
    case Opcode::OP_LISTFIELD:
      return CodesToFields;
    case Opcode::OP_COLOFCODE:
      return Binary<StoreColumnCode>;
    case Opcode::OP_MOVECOLS:
      return MoveColumns;
    case Opcode::OP_UNLOADTO:
      return UnloadTo;
    case Opcode::OP_BLANKFIELD:
      return BlankField;
    case Opcode::OP_EXPAND:
      return Binary<Expand>;
    case Opcode::OP_COLOR:
      return Binary<AddPunches>;
    case Opcode::OP_COLAND:
      return Binary<KeepPunches>;
    case Opcode::OP_HOLECOUNT:
      return CountHoles;
    case Opcode::OP_PRINTREC:
      return PrintRecord;
    default:
      return nullptr;
  }
}

}  // namespace zq::engine
