// ARRAYTEMP. Arrays lie outside the record, one after another in an area of their own.

#include <limits>

#include "compiler/definitions/definitions.h"
#include "compiler/directory/variables.h"
#include "compiler/expressions/variable_syntax.h"
#include "compiler/listing/diagnostics.h"
#include "compiler/reader/constants.h"
#include "compiler/reader/statement_reader.h"
#include "compiler/stage/stage.h"
#include "compiler/work_area.h"

namespace zq::compiler {
namespace {

// Codes 1 to 255 fit in one byte of an S element, so SizeElement takes a second byte from 256 on.
constexpr int kMaxCodeInByte = 255;
constexpr std::int64_t kMaxArrayTempBytes = std::numeric_limits<std::int32_t>::max();

std::optional<int> ReadSize(COMRTI& rt) {
  const auto size = rtint16(rt);
  // An empty result from rtint16 passes through as a failure. Sizes start at 1, so a 0 in dims can
  // stand for a dimension that was not given.
  if (size && *size < 1) return Refuse(rt, RunMessage::VariableWrongLength);
  return size;
}

// "(" size { "," size } ")"
int ReadDimensions(COMRTI& rt, Variable& array) {
  if (OpenBracket(rt) != 0) return -1;
  for (int& dimension : array.dims) {
    const auto size = ReadSize(rt);
    if (!size) return -1;
    dimension = *size;
    ++array.dimCount;
    if (rtaccept(rt, ')')) return 0;
    // With the last entry of dims filled, one more comma ends the loop and the missing bracket is
    // reported.
    if (rtexpect(rt, ',', RunMessage::ExpectedComma) != 0) return -1;
  }
  return Fail(rt, RunMessage::ExpectedParenthesis);
}

// "(" codes ")"
int ReadCodes(COMRTI& rt, Variable& array) {
  if (OpenBracket(rt) != 0) return -1;
  const auto codes = ReadSize(rt);
  if (!codes) return -1;
  array.length = static_cast<std::uint16_t>(*codes);
  return CloseBracket(rt);
}

void SizeElement(Variable& array) {
  int bits = 0;
  if (array.type == VarType::Single) {
    array.elementSize = array.length <= kMaxCodeInByte ? 1 : 2;
    bits = 8 * array.elementSize;
  } else if (array.type == VarType::Multi) {
    // The division rounds up to whole bytes: 12 codes take 1 + 19 / 8 = 3 bytes.
    array.elementSize = 1 + (array.length + 7) / 8;  // A count of codes, then room for a bit map.
    bits = array.length;
  } else {
    array.elementSize = array.type == VarType::Integer ? 4 : 8;
    bits = kWordBits * array.elementSize;
  }
  array.bitCount = static_cast<std::uint16_t>(bits);
}

}  // namespace

// type "$" name dimensions [codes]
int CompileArrayTemp(COMRTI& rt) {
  if (RequireDataStage(rt) != 0 || rtvardef(rt, Repeat::Allowed, InlineTexts::Refused) != 0) {
    return -1;
  }
  Variable& array = rt.statement.definition.entry;
  // Texts cannot be array elements; S and M elements need their number of codes after the
  // dimensions.
  if (array.type == VarType::Character) return Fail(rt, RunMessage::VariableWrongType);
  if (ReadDimensions(rt, array) != 0 || (array.HasCodes() && ReadCodes(rt, array) != 0)) return -1;

  SizeElement(array);
  array.arrayBase = rt.stage.arrayTempBytes;
  array.arrayBytes = array.elementSize;
  // Dimensions not given are 0 and count as 1. With elements of 3 bytes, (3,4) takes 3 * 3 * 4 =
  // 36 bytes.
  for (const int size : array.dims) array.arrayBytes *= std::max(size, 1);
  if (array.arrayBase + array.arrayBytes > kMaxArrayTempBytes) {
    return Fail(rt, RunMessage::TemporarySpaceAllocationExceeded);
  }
  // The area grows once the limit has been checked, so a refused array takes no room and the next
  // one starts right behind this one.
  rt.stage.arrayTempBytes += array.arrayBytes;
  if (rt.run.idfName.empty()) array.origin = 1;
  return rtvarf(rt, array, Use::Definition);
}

}  // namespace zq::compiler
