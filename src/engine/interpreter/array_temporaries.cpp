/*
 * Gives access to the arrays held in the stage's arrayTemp bytes. AddressElement turns subscripts
 * from the arithmetic stack into an element and keeps it in a register, one for loading and
 * testing and one for storing; AccessElement and UseElementCodes then work on that register, so an
 * address must come before them. Within an expression the address is only queued as a token, and
 * FetchElement later replaces the subscripts by the value. HoldsArray states what an instruction
 * must fulfil for the unchecked indexing here to stay within arrayTemp.
 */
#include "engine/interpreter/array_temporaries.h"

#include <algorithm>

#include "engine/core/rounding.h"
#include "engine/faults.h"
#include "engine/interpreter/conditions.h"
#include "engine/record/code_stores.h"
#include "engine/record/counters.h"
#include "engine/report/data_report.h"
#include "formats/code/limits.h"
#include "formats/code/operands.h"

namespace zq::engine {
namespace {

using Element = Registers::Element;
using Bytes = std::span<std::uint8_t>;

struct Array {
  Element first;
  std::span<const std::uint16_t> sizes;
};

Array ArrayOf(const Instruction& in) {
  // Word 6 counts the dimensions, whose sizes start at word 7. HoldsArray tests that count before
  // it comes here.
  return {{static_cast<VarType>(in.Word(2)), in.Word(5), in.U32(3)},
          in.WordsFrom(7).first(in.Word(6))};
}

// Numbers are read and written at their full size whatever width the element states, so a narrower
// one would run into its neighbour. Types that arrays cannot hold give 0, and loading or storing
// them is a fault.
std::uint32_t LeastWidth(VarType type) {
  switch (type) {
    case VarType::Single:
    case VarType::Multi:
      return 1;
    case VarType::Integer:
      return sizeof(std::int32_t);
    case VarType::Real:
    case VarType::Long:
      return sizeof(std::int64_t);
    default:
      return 0;
  }
}

Bytes BytesOf(COMTXI& tx, const Element& element) {
  return std::span(tx.stage.arrayTemp).subspan(element.position, element.width);
}

bool IsSubscript(double x) { return x >= 0 && x <= kMaxInt32Value; }

bool IsWithin(double subscript, std::uint16_t size) {
  // The range is tested first, so that only a number that fits is rounded. For a size of 3, 2.6 is
  // taken as 3, while 0.2 rounds to 0 and is refused.
  return IsSubscript(subscript) && RoundToInteger(subscript) >= 1 &&
         RoundToInteger(subscript) <= size;
}

// The subscripts lie within the array's sizes.
Element ElementAt(const Array& array, std::span<const double> subscripts) {
  std::int64_t index = 0;
  for (std::size_t i = 0; i < subscripts.size(); ++i) {
    // The last subscript runs fastest. With sizes 3 and 4, the element (2, 3) gets index 1 and
    // then 1 * 4 + 3 - 1 = 6, which at a width of 8 lies 48 bytes past the first element.
    index = index * array.sizes[i] + RoundToInteger(subscripts[i]) - 1;
  }
  Element element = array.first;
  element.position += static_cast<std::uint32_t>(index * element.width);
  return element;
}

Flow AddressElement(COMTXI& tx, const Instruction& in) {
  const auto use = static_cast<ElementUse>(in.Word(1));
  // The subscripts are not on the stack yet, so only the instruction's position is queued, for
  // FetchElement to find the array by.
  if (use == ElementUse::Arithmetic) {
    tx.arith.tokens.push_back({Arithmetic::Operator::Element, in.position});
    return Flow::Next;
  }
  const Array array = ArrayOf(in);
  std::vector<double>& subscripts = tx.arith.stack;
  // Outside an expression the stack holds the subscripts and nothing else, so its size must match
  // exactly.
  if (subscripts.size() != array.sizes.size()) return ProgramError(tx.run, "ARITH 140");
  for (std::size_t i = 0; i < subscripts.size(); ++i) {
    if (IsWithin(subscripts[i], array.sizes[i])) continue;
    ReportDataError(tx, RunMessage::FaultyArrayElement);
    TX_BumpCounter(tx, BuiltIn::XERRRI);
    // The stage goes on with the first place in that dimension, after a report and a count for
    // each faulty subscript. FetchElement, by contrast, makes this a program error.
    subscripts[i] = 1;
  }
  (use == ElementUse::Test ? tx.reg.loadElement : tx.reg.storeElement) =
      ElementAt(array, subscripts);
  tx.arith.Rest();
  return Flow::Next;
}

// Nothing for an element that holds no integer.
std::optional<std::int64_t> IntegerIn(VarType type, Bytes bytes) {
  switch (type) {
    case VarType::Single:
      // A single code takes one byte or two, according to the element's width.
      return bytes.size() == 1 ? bytes[0] : GetNumber<std::uint16_t>(bytes.data());
    case VarType::Integer:
      return Missing32To64(GetNumber<std::int32_t>(bytes.data()));
    case VarType::Long:
      return GetNumber<std::int64_t>(bytes.data());
    default:
      return std::nullopt;
  }
}

// The first byte of a multi-coded element counts the codes that follow it, which are bytes in a
// narrow element and words in a wide one; or it says that a bit map follows.
constexpr std::uint8_t kBitMapMark = 255;
constexpr std::size_t kWideElementBytes = 32;

std::size_t CodeBytes(Bytes element) { return element.size() < kWideElementBytes ? 1 : 2; }
std::size_t RoomForCodes(Bytes element) {
  // The count byte itself takes a place from the room. An element of 10 bytes has room for 9 codes
  // and one of 32 bytes, with two bytes a code, for 15. The limit of 254 keeps a count from being
  // read as the mark of a bit map.
  return std::min<std::size_t>(element.size() / CodeBytes(element) - 1, kBitMapMark - 1);
}
// Code 1 is the highest bit of the byte after the mark. Code 10 is bit 0x40 of the byte after
// that, as MapByte gives 2. Code 0 has no bit, so callers start from 1.
std::uint8_t MapBit(Code code) { return 0x80 >> (code - 1) % 8; }
std::size_t MapByte(Code code) { return 1 + (code - 1) / 8; }

void StoreCodesIn(Bytes element, std::span<const Code> codes) {
  // The map is built by adding bits, so what the element held before must be gone first.
  std::ranges::fill(element, 0);
  if (codes.size() > RoomForCodes(element)) {
    // Too many codes for a list become a map. In 10 bytes that is from 10 codes on, and the 9
    // bytes after the mark cover codes 1 to 72; a code beyond the map is not stored.
    element[0] = kBitMapMark;
    for (const Code code : codes) {
      if (code >= 1 && MapByte(code) < element.size()) element[MapByte(code)] |= MapBit(code);
    }
    return;
  }
  element[0] = static_cast<std::uint8_t>(codes.size());
  const std::size_t size = CodeBytes(element);
  for (std::size_t i = 0; i < codes.size(); ++i)
    std::memcpy(&element[1 + i * size], &codes[i], size);
}

// Visits the element's codes among the `count` from `first`.
template <typename Visit>
void ForEachCodeIn(Bytes element, Code first, Code count, Visit visit) {
  if (element[0] == kBitMapMark) {
    // A map gives its codes in ascending order, whereas a list gives them as they were stored.
    for (Code code = std::max<Code>(first, 1);
         code < first + count && MapByte(code) < element.size(); ++code) {
      if (element[MapByte(code)] & MapBit(code)) visit(code);
    }
    return;
  }
  const std::size_t size = CodeBytes(element);
  // The count is held to what the element has room for, so that a byte that is no proper count
  // cannot lead past its end.
  for (std::size_t i = 0; i < std::min<std::size_t>(element[0], RoomForCodes(element)); ++i) {
    // Starts from zero because a narrow element fills only one byte of the code.
    Code code = 0;
    std::memcpy(&code, &element[1 + i * size], size);
    if (code >= first && code < first + count) visit(code);
  }
}

Flow LoadElement(COMTXI& tx) {
  const Element& element = tx.reg.loadElement;
  const Bytes bytes = BytesOf(tx, element);
  if (element.type == VarType::Real) {
    tx.reg.value = GetNumber<double>(bytes.data());
  } else if (const std::optional<std::int64_t> integer = IntegerIn(element.type, bytes)) {
    // Integers and single codes go to regA and reals to the value register. A multi-coded element
    // has no single number and faults; its codes are reached through UseElementCodes.
    tx.reg.regA = *integer;
  } else {
    return Flow::Fault;
  }
  return Flow::Next;
}

Flow StoreElement(COMTXI& tx) {
  const Bytes bytes = BytesOf(tx, tx.reg.storeElement);
  switch (tx.reg.storeElement.type) {
    case VarType::Single: {
      const auto code = static_cast<std::uint16_t>(SingleCode(tx.lists, tx.lists.a));
      // Copies no more than the element's width, so a one-byte element leaves its neighbour alone.
      std::memcpy(bytes.data(), &code, std::min(bytes.size(), sizeof code));
      return Flow::Next;
    }
    case VarType::Multi:
      // The list must be settled before its codes can be taken for storing.
      SettleWithElseCode(tx.lists);
      StoreCodesIn(bytes, tx.lists.a.Settled());
      return Flow::Next;
    case VarType::Real:
      SetNumber(bytes.data(), tx.reg.value);
      return Flow::Next;
    case VarType::Integer:
      SetNumber(bytes.data(), Missing64To32(tx.reg.regA));
      return Flow::Next;
    case VarType::Long:
      SetNumber(bytes.data(), tx.reg.regA);
      return Flow::Next;
    default:
      return Flow::Fault;
  }
}

Flow AccessElement(COMTXI& tx, const Instruction& in) {
  const auto access = static_cast<ArrayAccess>(in.Word(1));
  if (access == ArrayAccess::Load) return LoadElement(tx);
  return access == ArrayAccess::Store ? StoreElement(tx) : Flow::Fault;
}

Flow TestCodes(COMTXI& tx, Bytes element, Code first, Code count) {
  bool found = false;
  ForEachCodeIn(element, first, count, [&](Code) { found = true; });
  return TestResult(tx, found);
}

Flow TestCodeA(COMTXI& tx, Bytes element, Code highest, Code count) {
  // The code to test is in regA. One outside 1 to highest is reported and makes the condition
  // false, and the element is not looked at.
  if (tx.reg.regA >= 1 && tx.reg.regA <= highest) {
    return TestCodes(tx, element, static_cast<Code>(tx.reg.regA), count);
  }
  ReportValueError(tx, RunMessage::ValueOutOfRange, BuiltIn::XERRMK);
  return TestResult(tx, false);
}

Flow AppendCodes(COMTXI& tx, Bytes element, Code first, Code count) {
  CodeLists& lists = tx.lists;
  ForEachCodeIn(element, first, count,
                [&](Code code) { lists.a.Append(lists.runningCode + code - first); });
  // Moves on by the whole range, present or not, so that the next range gets the same numbers in
  // every record. It has to follow the visit, which counts from the old value.
  lists.runningCode += count;
  return lists.a.overflowed ? ReportListOverflow(tx) : Flow::Next;
}

Flow UseElementCodes(COMTXI& tx, const Instruction& in) {
  const auto use = static_cast<ArrayCodes>(in.Word(1));
  // ListTarget lists codes from the element about to be stored to, so that its present codes can
  // be part of what is stored.
  const Element& element = use == ArrayCodes::ListTarget ? tx.reg.storeElement : tx.reg.loadElement;
  if (element.type != VarType::Multi) return Flow::Fault;
  const Bytes bytes = BytesOf(tx, element);
  switch (use) {
    case ArrayCodes::TestOne:
    case ArrayCodes::TestRange:
      return TestCodes(tx, bytes, in.Word(2), in.Word(3));
    case ArrayCodes::List:
    case ArrayCodes::ListTarget:
      return AppendCodes(tx, bytes, in.Word(2), in.Word(3));
    case ArrayCodes::TestNumbered:
      // Here word 2 is the highest code allowed, not the first one to test; that comes from regA.
      return TestCodeA(tx, bytes, in.Word(2), in.Word(3));
  }
  return Flow::Fault;
}

Flow ClearArray(COMTXI& tx, const Instruction& in) {
  // Both operands count bytes, not elements, and the range must lie within arrayTemp.
  std::fill_n(tx.stage.arrayTemp.begin() + in.U32(1), in.U32(3), 0);
  return Flow::Next;
}

}  // namespace

bool HoldsArray(const Stage& stage, const Instruction& in) {
  if (in.Word(6) < 1 || in.Word(6) > kMaxDimensions) return false;
  const auto [first, sizes] = ArrayOf(in);
  std::uint64_t bytes = first.width;
  for (const std::uint16_t size : sizes) bytes *= size;
  // A size of 0 is refused on its own account, as it would make the array take no bytes and so
  // seem to fit. For a width of 8 and sizes 3 and 4, 96 bytes must remain from the first element's
  // position.
  return first.width >= LeastWidth(first.type) && std::ranges::count(sizes, 0) == 0 &&
         first.position + bytes <= stage.arrayTemp.size();
}

Flow FetchElement(COMTXI& tx, const Instruction& in) {
  const Array array = ArrayOf(in);
  std::vector<double>& stack = tx.arith.stack;
  if (stack.size() < array.sizes.size()) return ProgramError(tx.run, "ARITH 140");
  // Only the topmost values are subscripts; operands of the expression around them may lie below.
  // For 5 + X(2,3) the stack 5, 2, 3 becomes 5 and the element's value.
  const std::span<const double> subscripts = std::span(stack).last(array.sizes.size());
  for (std::size_t i = 0; i < subscripts.size(); ++i) {
    if (!IsSubscript(subscripts[i])) return ProgramError(tx.run, "ARITH ARRAY 1");
    if (!IsWithin(subscripts[i], array.sizes[i])) return ProgramError(tx.run, "ARITH ARRAY 2");
  }
  // The load register is set as well, so an element addressed earlier for testing is replaced.
  const Element element = tx.reg.loadElement = ElementAt(array, subscripts);
  const Bytes bytes = BytesOf(tx, element);
  stack.resize(stack.size() - subscripts.size() + 1);
  stack.back() = element.type == VarType::Real
                     ? GetNumber<double>(bytes.data())
                     : IntegerToReal(IntegerIn(element.type, bytes).value_or(kUndefinedInt64));
  return Flow::Next;
}

Handler ArrayHandler(Opcode opcode) {
  using enum Opcode;
  // clang-format off
  switch (opcode) {
    case OP_ARRELEM:   return AddressElement;
    case OP_ARRLS:     return AccessElement;
    case OP_ARRCODES:  return UseElementCodes;
    case OP_CLEARTEMP: return ClearArray;
    default:           return nullptr;
  }
  // clang-format on
}

}  // namespace zq::engine
