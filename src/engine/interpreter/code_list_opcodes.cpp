/*
 * Turns record fields, registers and constants into lists of category codes, and combines, counts,
 * saves or stores those lists. The handlers share tx.lists: lists A and B, the mark of which one
 * is active, and runningCode, the number that the next category will get. A start instruction
 * empties a list and sets runningCode back to 1. Each append then moves runningCode on by the full
 * width of its source, whether or not a code was added, so that later categories keep their
 * numbers. Readers of Settled() depend on the list having been settled first, which some appends
 * do themselves and others leave to a later instruction.
 */
#include "engine/interpreter/code_list_opcodes.h"

#include <algorithm>
#include <cstdlib>
#include <ranges>

#include "engine/display/items.h"
#include "engine/faults.h"
#include "engine/record/code_stores.h"
#include "engine/report/data_report.h"

namespace zq::engine {
namespace {

// Leaves singleVar alone. Starting list A sets it, while starting list B must not disturb what
// list A was started with.
void StartList(CodeLists& lists, bool listB) {
  lists.activeIsB = listB;
  lists.Active().Clear();
  lists.elseCode = 0;
  lists.runningCode = 1;
}

Flow StartListA(COMTXI& tx, const Instruction&) {
  StartList(tx.lists, false);
  tx.lists.singleVar = 0;
  return Flow::Next;
}

// Word(1) goes to singleVar, and a value other than 0 there makes StoreSingle report a list with
// more than one code.
Flow StartListForSingle(COMTXI& tx, const Instruction& in) {
  StartList(tx.lists, false);
  tx.lists.singleVar = in.Word(1);
  return Flow::Next;
}

Flow StartListB(COMTXI& tx, const Instruction&) {
  StartList(tx.lists, true);
  return Flow::Next;
}

// Weight and factor go back to 1, the neutral value for multiplying, so that nothing set for an
// earlier table carries over.
Flow StartTable(COMTXI& tx, const Instruction& in) {
  tx.reg.weight = tx.reg.factor = 1;
  tx.reg.countSkip = false;
  return StartListA(tx, in);
}

// Notes the number of the next category without using it up, as runningCode stays where it is. The
// 0 that StartList sets means that there is no else code, since categories count from 1.
Flow MarkElseCode(COMTXI& tx, const Instruction&) {
  tx.lists.elseCode = tx.lists.runningCode;
  return Flow::Next;
}

// Appending only leaves a mark on the list when it runs out of room. A handler that appends must
// pass through here, or be followed by one that does, for the overflow to be reported.
Flow CheckRoom(COMTXI& tx, const CodeList& list) {
  return list.overflowed ? ReportListOverflow(tx) : Flow::Next;
}

Flow SettleActive(COMTXI& tx, const Instruction&) {
  CodeList& list = tx.lists.Active();
  list.Settle();
  return CheckRoom(tx, list);
}

// The Flow that the append returns is dropped. Use this only with handlers that return nothing but
// Flow::Next, as the two wrapped below do.
template <Handler append>
Flow AndSettle(COMTXI& tx, const Instruction& in) {
  append(tx, in);
  return SettleActive(tx, in);
}

Flow CopyAToB(COMTXI& tx, const Instruction&) {
  CodeLists& lists = tx.lists;
  SettleWithElseCode(lists);
  std::ranges::copy(lists.a.Settled(), lists.b.codes.begin());
  lists.b.count = lists.a.count;
  return Flow::Next;
}

// An empty list stays empty. Any other is replaced by all codes up to Word(1): a list holding only
// 4, with a Word(1) of 3, becomes 1, 2, 3.
Flow WidenToAllCodes(COMTXI& tx, const Instruction& in) {
  CodeList& list = tx.lists.a;
  if (list.length == 0) return Flow::Next;
  list.Clear();
  for (Code code = 1; code <= in.Word(1); ++code) list.Append(code);
  return Flow::Next;
}

Flow AppendFieldCodes(COMTXI& tx, const Instruction& in) {
  CodeList& list = tx.lists.Active();
  // Taken before runningCode moves on. A field of 3 bits that starts at runningCode 5 leaves it at
  // 8 even if no bit is set.
  const Code first = tx.lists.runningCode;
  ForEachSetBit(tx.records.At(in.U32(1)), in.Word(3), in.Word(4),
                [&](std::uint32_t bit) { list.Append(first + bit); });
  tx.lists.runningCode += in.Word(4);
  return Flow::Next;
}

// Gives a range of the statement's own earlier codes again, as new categories.
void RepeatOwnCodes(CodeLists& lists, Code first, Code count) {
  CodeList& list = lists.Active();
  for (const Code code : list.Working()) {
    // Stopping here relies on the codes being in ascending order.
    if (code >= first + count) break;
    // With codes 1 and 3 given, first 2, count 2 and runningCode 5, code 3 is repeated as 5 + 3 -
    // 2 = 6, and runningCode then becomes 7.
    if (code >= first) list.Append(lists.runningCode + code - first);
  }
  lists.runningCode += count;
}

// A first operand of 0 or less stands for no record word. The list is checked for room but not
// settled, unlike with OP_MCODES.
Flow AppendFieldOrOwnCodes(COMTXI& tx, const Instruction& in) {
  if (in.I32(1) > 0) {
    AppendFieldCodes(tx, in);
  } else {
    RepeatOwnCodes(tx.lists, in.Word(3), in.Word(4));
  }
  return CheckRoom(tx, tx.lists.Active());
}

// Each value from `first` to `last`, in either direction, is a category.
void AppendIfWithin(CodeLists& lists, std::int64_t value, std::int64_t first, std::int64_t last) {
  // The category is the distance from `first`, not from the lower bound: in a range from 5 to 3,
  // the value 4 gets runningCode + 1. The 64-bit operands keep the difference of two 32-bit bounds
  // from overflowing.
  if (std::min(first, last) <= value && value <= std::max(first, last)) {
    lists.Active().Append(lists.runningCode + std::abs(value - first));
  }
}

// Both ends count, so a range from 3 to 5 takes three numbers. Call it after the append, which
// still needs the old runningCode.
void PassRange(CodeLists& lists, std::int64_t first, std::int64_t last) {
  lists.runningCode += static_cast<Code>(std::abs(last - first) + 1);
}

Flow AppendRangeOfA(COMTXI& tx, std::int64_t first, std::int64_t last) {
  AppendIfWithin(tx.lists, tx.reg.regA, first, last);
  PassRange(tx.lists, first, last);
  return Flow::Next;
}

Flow AppendShortRange(COMTXI& tx, const Instruction& in) {
  return AppendRangeOfA(tx, in.I16(1), in.I16(2));
}

// A 32-bit operand fills two words, so the second bound begins at word 3.
Flow AppendLongRange(COMTXI& tx, const Instruction& in) {
  return AppendRangeOfA(tx, in.I32(1), in.I32(3));
}

Flow AppendRangeOfB(COMTXI& tx, const Instruction& in) {
  CodeLists& lists = tx.lists;
  const std::int64_t first = in.I32(1);
  const std::int64_t last = in.I32(3);
  const std::span<const Code> values = lists.b.Settled();
  for (std::size_t i = 0; i < values.size(); ++i) {
    // B is walked backwards for a descending range, so that the new categories still come out in
    // ascending order. For a range from 5 to 3, value 5 gives the first category and 4 the second.
    AppendIfWithin(lists, values[first <= last ? i : values.size() - 1 - i], first, last);
  }
  PassRange(lists, first, last);
  return Flow::Next;
}

// A code outside 1 to `codes` adds nothing but still uses up the numbers. With runningCode 10,
// code 2 of 4 adds 11 and moves runningCode to 14.
Flow AppendOneOf(CodeLists& lists, std::int64_t code, std::int64_t codes) {
  if (code >= 1 && code <= codes) lists.Active().Append(lists.runningCode + code - 1);
  lists.runningCode += static_cast<Code>(codes);
  return Flow::Next;
}

Flow AppendSingleCode(COMTXI& tx, const Instruction& in) {
  const std::uint16_t word = *tx.records.At(in.U32(1));
  return AppendOneOf(tx.lists, in.SingleCodeIn(word), in.Word(5));
}

Flow AppendConstantCode(COMTXI& tx, const Instruction& in) {
  // The constant also stays in regA, where later instructions can read it.
  tx.reg.regA = in.I16(1);
  return AppendOneOf(tx.lists, in.I16(1), in.I16(2));
}

Flow CountListB(COMTXI& tx, const Instruction&) {
  tx.reg.regA = tx.lists.b.count;
  return Flow::Next;
}

// Empties list A and gives the codes that it had.
std::span<const Code> TakeListA(CodeLists& lists) {
  // The codes are copied out first because the caller refills list A while it reads them. The span
  // points into scratch, so the next call overwrites what it shows.
  lists.scratch.assign(lists.a.Working().begin(), lists.a.Working().end());
  lists.a.Clear();
  return lists.scratch;
}

// Whether ascending codes hold `code`; drops those up to it.
bool TakeUpTo(std::span<const Code>& codes, Code code) {
  bool found = false;
  for (; !codes.empty() && codes.front() <= code; codes = codes.subspan(1)) {
    found = codes.front() == code;
  }
  return found;
}

constexpr bool InBoth(bool inA, bool inB) { return inA && inB; }
constexpr bool InEither(bool inA, bool inB) { return inA || inB; }
constexpr bool InOneOnly(bool inA, bool inB) { return inA != inB; }
// Ignores list B: the result is the codes from 1 to Word(1) that A lacks.
constexpr bool NotInA(bool inA, bool) { return !inA; }

// Walks both lists once, in step with the code, so both must be ascending. Codes above Word(1) are
// lost. With A = 1, 3 and B = 3, 4 and a Word(1) of 4, InBoth gives 3, InEither 1, 3, 4, InOneOnly
// 1, 4 and NotInA 2, 4.
template <bool (*keep)(bool inA, bool inB)>
Flow CombineLists(COMTXI& tx, const Instruction& in) {
  std::span<const Code> a = TakeListA(tx.lists);
  std::span<const Code> b = tx.lists.b.Settled();
  for (Code code = 1; code <= in.Word(1); ++code) {
    const bool inA = TakeUpTo(a, code);
    if (keep(inA, TakeUpTo(b, code))) tx.lists.a.Append(code);
  }
  tx.lists.a.Settle();
  return Flow::Next;
}

Flow CrossLists(COMTXI& tx, const Instruction& in) {
  CodeList& crossed = tx.lists.a;
  const std::span<const Code> inner = TakeListA(tx.lists);
  for (const std::int64_t outer : tx.lists.b.Settled()) {
    for (const Code code : inner) {
      // Word(1) is the number of inner categories. With 5 of them, outer code 2 and inner code 3
      // give (2 - 1) * 5 + 3 = 8.
      crossed.Append((outer - 1) * in.Word(1) + code);
      if (crossed.length == kMaxCodes) {
        ReportValueError(tx, RunMessage::TooManyTrueBits, BuiltIn::XERRMK);
        return Flow::Next;
      }
    }
  }
  crossed.Settle();
  return Flow::Next;
}

// One step of a cross classification of single codes: B is the code so far, A the next one.
Flow CrossCodes(COMTXI& tx, const Instruction& in) {
  Registers& reg = tx.reg;
  const bool bothGiven = reg.regA > 0 && reg.regB > 0;
  const Code crossed = in.Word(2) * (static_cast<Code>(reg.regB) - 1) + static_cast<Code>(reg.regA);
  // The result goes to both registers, so that B keeps it when the next code is loaded into A. If
  // either code is missing the result is 0, and it stays 0 through all further steps.
  reg.regA = reg.regB = bothGiven ? crossed : 0;
  return Flow::Next;
}

Flow StoreMulti(COMTXI& tx, const Instruction& in) {
  SettleWithElseCode(tx.lists);
  StoreCodes(tx.records.At(in.U32(1)), in.Word(3), in.Word(4), tx.lists.a.Settled());
  // The overflow is reported only after the codes that did fit have been stored.
  return CheckRoom(tx, tx.lists.a);
}

Flow StoreSingle(COMTXI& tx, const Instruction& in) {
  CodeLists& lists = tx.lists;
  StoreCode(*tx.records.At(in.U32(1)), in.Word(3), in.Word(4), SingleCode(lists, lists.a));
  if (lists.a.length > 1 && lists.singleVar != 0) ReportSeveralCodes(tx);
  return Flow::Next;
}

// Without a record word the count is of the codes that the statement has given so far.
Flow CountCodes(COMTXI& tx, const Instruction& in) {
  const Code first = in.Word(3);
  const Code count = in.Word(4);
  // The count is added to what regA holds, so several fields can be totalled in turn. Unsigned
  // wrapping and the cast back leave a negative start correct.
  std::uint64_t total = tx.reg.regA;
  if (in.I32(1) > 0) {
    const std::uint16_t* words = tx.records.At(in.U32(1));
    ForEachFieldWord(first, count, [&](std::uint32_t word, std::uint16_t mask) {
      total += std::popcount(static_cast<std::uint16_t>(words[word] & mask));
    });
  } else {
    for (const Code code : tx.lists.a.Working()) total += code >= first && code < first + count;
  }
  tx.reg.regA = static_cast<std::int64_t>(total);
  return Flow::Next;
}

// There is one saved place, so a second save replaces the first. Restoring does not empty it and
// can be repeated.
Flow SaveList(COMTXI& tx, const Instruction&) {
  CodeLists& lists = tx.lists;
  lists.saved.codes.assign(lists.a.Working().begin(), lists.a.Working().end());
  lists.saved.runningCode = lists.runningCode;
  lists.saved.elseCode = lists.elseCode;
  lists.saved.singleVar = lists.singleVar;
  return Flow::Next;
}

Flow RestoreList(COMTXI& tx, const Instruction&) {
  CodeLists& lists = tx.lists;
  // Must come before the three assignments below, because it resets runningCode and elseCode.
  StartList(lists, false);
  for (const Code code : lists.saved.codes) lists.a.Append(code);
  lists.runningCode = lists.saved.runningCode;
  lists.elseCode = lists.saved.elseCode;
  lists.singleVar = lists.saved.singleVar;
  return Flow::Next;
}

// The codes of list A as consecutive punches, twelve to a column.
Flow TX_PunchCodes(COMTXI& tx, const Instruction& in) {
  if (tx.raw.mode != RawMode::Binary) return NotColumnBinary(tx.run);
  SettleWithElseCode(tx.lists);
  PunchWord* columns = &tx.raw.codes[in.U32(1)];
  const Code punches = in.Word(3);
  std::fill_n(columns, punches / kPunchRows, 0);
  // The last column may be shared, so only its top `rest` bits are cleared. For 14 punches the
  // first column is zeroed whole, and the second is masked with 0x3FFF, which clears two rows.
  if (const Code rest = punches % kPunchRows) columns[punches / kPunchRows] &= 0xFFFF >> rest;
  for (const Code code : tx.lists.a.Settled()) {
    // Codes beyond the field are skipped, which keeps the writes inside its columns. Code 14 falls
    // in the second column, second row.
    if (code >= 1 && code <= punches)
      columns[(code - 1) / kPunchRows] |= RowBit((code - 1) % kPunchRows);
  }
  return CheckRoom(tx, tx.lists.a);
}

}  // namespace

// OP_SCODE and OP_SCODE2 append alike, but only the first also settles the list and reports an
// overflow.
Handler CodeListHandler(Opcode opcode) {
  using enum Opcode;
  // clang-format off
  switch (opcode) {
    case OP_LISTA:      return StartListA;
    case OP_LISTASV:    return StartListForSingle;
    case OP_LISTB:      return StartListB;
    case OP_RESET:      return StartTable;
    case OP_ELSECODE:   return MarkElseCode;
    case OP_LISTCHECK:  return SettleActive;
    case OP_LISTBA:     return CopyAToB;
    case OP_LISTALL:    return WidenToAllCodes;
    case OP_MCODES:     return AndSettle<AppendFieldCodes>;
    case OP_MCODESL:    return AppendFieldOrOwnCodes;
    case OP_ARANGE16:   return AppendShortRange;
    case OP_ARANGE32:   return AppendLongRange;
    case OP_BRANGE:     return AppendRangeOfB;
    case OP_SCODE:      return AndSettle<AppendSingleCode>;
    case OP_SCODE2:     return AppendSingleCode;
    case OP_CONSTCODE:  return AppendConstantCode;
    case OP_BCOUNT:     return CountListB;
    case OP_LAND2:      return CombineLists<InBoth>;
    case OP_LOR2:       return CombineLists<InEither>;
    case OP_LXOR2:      return CombineLists<InOneOnly>;
    case OP_LNOR2:      return CombineLists<NotInA>;
    case OP_CROSS:      return CrossLists;
    case OP_INDEX2:     return CrossCodes;
    case OP_MSTORE:     return StoreMulti;
    case OP_SSTORE:     return StoreSingle;
    case OP_CTBITS:     return CountCodes;
    case OP_LISTSAVE:   return SaveList;
    case OP_LISTREST:   return RestoreList;
    case OP_PUNCHCODES: return TX_PunchCodes;
    default:            return nullptr;
  }
  // clang-format on
}

}  // namespace zq::engine
