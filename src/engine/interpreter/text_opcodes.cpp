/*
 * Moves text between instructions, raw columns, record fields and a table cell through textA, with
 * textB as the other operand for joining and searching. TextHandler picks the handler for an
 * opcode. Text is held as 16-bit characters and converted when it is loaded or stored. Joining and
 * searching expect the earlier text in textB, where OP_TXTCOPY puts it before textA is loaded
 * again.
 */
#include "engine/interpreter/text_opcodes.h"

#include <algorithm>

#include "engine/record/raw_columns.h"
#include "engine/record/variables.h"
#include "formats/code/operands.h"
#include "framework/text/strings.h"
#include "framework/undefined.h"
#include "platform/code_page.h"

namespace zq::engine {
namespace {

// A text ends at a NUL.
void EndAtNul(std::u16string& text) { text.resize(std::min(text.size(), text.find(u'\0'))); }

// Plain ASCII, the usual case, reuses the register's memory.
void LoadText(std::u16string& text, std::string_view bytes, Encoding encoding) {
  if (IsAscii(bytes)) {
    // One byte is one character here, which holds for ASCII alone; other bytes need the decoding
    // below.
    text.resize(bytes.size());
    std::ranges::copy(bytes, text.begin());
  } else {
    text = encoding == Encoding::Utf8 ? Utf8ToWide(bytes) : AnsiToWide(bytes);
  }
  EndAtNul(text);
}

Flow LoadLiteral(COMTXI& tx, const Instruction& in) {
  const std::span<const std::uint16_t> words = in.WordsFrom(3);
  // The length counts bytes while the text fills whole words, so five characters take three words
  // and the count drops the spare byte. The other two bounds keep a larger count within the
  // instruction and the text limit.
  const std::size_t bytes = std::min({std::size_t{in.Word(2)}, words.size_bytes(), kMaxTextLength});
  LoadText(tx.reg.textA, {reinterpret_cast<const char*>(words.data()), bytes},
           TextEncoding(tx.run));
  return Flow::Next;
}

Flow LoadField(COMTXI& tx, const Instruction& in) {
  std::u16string& text = tx.reg.textA;
  text = ColumnsText(tx.raw, in.U32(1), in.U32(3));
  EndAtNul(text);
  // Trimming comes after the cut at the NUL, so blanks right before the NUL go as well.
  if (tx.run.shortCharTest) text.resize(RTrimW(text).size());
  return Flow::Next;
}

Flow StoreField(COMTXI& tx, const Instruction& in) {
  // Line breaks become blanks in the register itself, so later instructions see the changed text
  // too.
  std::ranges::replace_if(
      tx.reg.textA, [](char16_t c) { return c == u'\r' || c == u'\n'; }, u' ');
  StoreColumnsText(tx.raw, in.U32(1), in.U32(3), tx.reg.textA, tx.raw.encoding);
  return Flow::Next;
}

// A negative bound is minus the record word of the integer variable that holds it.
TextField SubstringOf(const COMTXI& tx, const Instruction& in) {
  const int length = in.Word(5);
  const auto bound = [&](std::int64_t given) {
    if (given < 0) given = IntegerVariableAt(tx.stage, tx.records, -given);
    // Clamps to 1 up to the field length: for length 10, 0 becomes 1 and 15 becomes 10.
    return static_cast<int>(std::max<std::int64_t>(1, std::min<std::int64_t>(given, length)));
  };
  // The extra minimum matters for length 0, where the bound gives 1: the end drops to 0, before
  // the start.
  return {in.U32(1), length, bound(in.I16(3)), std::min(bound(in.I16(4)), length)};
}

Flow LoadSubstring(COMTXI& tx, const Instruction& in) {
  RecordTextFieldFetch(tx, SubstringOf(tx, in), tx.reg.textA);
  return Flow::Next;
}

Flow StoreSubstring(COMTXI& tx, const Instruction& in) {
  RecordTextFieldStore(tx, SubstringOf(tx, in), tx.reg.textA);
  return Flow::Next;
}

Flow CopyAToB(COMTXI& tx, const Instruction&) {
  tx.reg.textB = tx.reg.textA;
  return Flow::Next;
}

Flow Join(COMTXI& tx, const Instruction&) {
  Registers& reg = tx.reg;
  // Text beyond the limit is dropped. The inner minimum keeps the unsigned subtraction from
  // wrapping when textB is already longer than the limit.
  reg.textB.append(reg.textA, 0, kMaxTextLength - std::min(reg.textB.size(), kMaxTextLength));
  // Both registers end up with the result, so a further text can be loaded into textA and joined
  // at once: "AB" and "CD" leave "ABCD" in both.
  reg.textA = reg.textB;
  return Flow::Next;
}

// A table cell can hold eight characters. It has just been read into the value register.
Flow LoadFromCell(COMTXI& tx, const Instruction&) {
  const char* cell = reinterpret_cast<const char*>(&tx.reg.value);
  // The eight bytes of the double are taken as characters, not as a number; a shorter text ends at
  // its first NUL.
  LoadText(tx.reg.textA, {cell, sizeof(double)}, Encoding::Ansi);
  return Flow::Next;
}

Flow StoreIntoCell(COMTXI& tx, const Instruction&) {
  const std::string bytes = CopyPadded(WideToAnsi(tx.reg.textA), sizeof(double));
  // The whole work area is replaced by a table of one cell.
  tx.manip.manipArea.Reshape(1, 1);
  tx.manip.manipArea.values[0] = GetNumber<double>(bytes.data());
  return Flow::Next;
}

std::int64_t IndexOf(std::u16string_view part, std::u16string_view whole) {
  // An empty part counts as not found, although find would place it at the start. Places count
  // from 1: "CD" in "ABCD" is 3.
  const std::size_t place = part.empty() ? whole.npos : whole.find(part);
  return place == whole.npos ? kUndefinedInt64 : static_cast<std::int64_t>(place) + 1;
}

Flow CallTextFunction(COMTXI& tx, const Instruction& in) {
  Registers& reg = tx.reg;
  switch (static_cast<Function>(in.Word(1))) {
    case Function::CLEN:
      reg.regA = std::ssize(RTrimW(reg.textA));
      return Flow::Next;
    case Function::INDEX:
      reg.regA = IndexOf(reg.textA, reg.textB);
      return Flow::Next;
    case Function::STR:
      // An undefined integer gives an empty text, not the digits of the value that stands for
      // undefined.
      LoadText(reg.textA, reg.regA == kUndefinedInt64 ? "" : std::to_string(reg.regA),
               Encoding::Ansi);
      return Flow::Next;
    default:
      return Flow::Fault;
  }
}

}  // namespace

Handler TextHandler(Opcode opcode) {
  using enum Opcode;
  // clang-format off
  switch (opcode) {
    case OP_TEXTLIT:   return LoadLiteral;
    case OP_TEXTFIELD: return LoadField;
    case OP_FIELDTEXT: return StoreField;
    case OP_SUBSTR:    return LoadSubstring;
    case OP_SUBSTRSET: return StoreSubstring;
    case OP_TXTCOPY:   return CopyAToB;
    case OP_TXTCAT:    return Join;
    case OP_TXTTO8:    return LoadFromCell;
    case OP_TXTFROM8:  return StoreIntoCell;
    case OP_STRFN:     return CallTextFunction;
    default:           return nullptr;
  }
  // clang-format on
}

}  // namespace zq::engine
