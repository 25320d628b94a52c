/*
 * Writes a stage's instructions to the code file as 16-bit words and, when asked, to the listing.
 * The AppendOperand overloads turn values into words; OBJECTWR takes a whole instruction and
 * OBJECTN more words without an opcode, and both list before they pass the words to Append, which
 * counts them. Blocks are opened with a size of zero that is filled in when they close, by writing
 * to an earlier place in the file. CodeState holds the running count, the open block and the start
 * of the statement, and these must stay in step with what is written.
 */
#include "compiler/code/emitter.h"

#include <algorithm>
#include <cassert>
#include <cinttypes>
#include <string>

#include "compiler/code/format_settings.h"
#include "compiler/listing/diagnostics.h"
#include "compiler/listing/listing.h"
#include "compiler/work_area.h"
#include "framework/text/strings.h"

namespace zq::compiler {
namespace {

using enum Opcode;

// Low enough for any word count up to it to fit a signed 32-bit operand, such as the size of a
// block.
constexpr std::int64_t kMostCodeWords = 2'000'000'000;
constexpr std::int64_t kLargestShortConstant = 32700;
constexpr std::size_t kTailWordsPerLine = 10;
constexpr std::size_t kTailIndent = 16;

// The listing shows the first two operand words of these as one number.
constexpr Opcode kListedWithLongOperand[] = {
    OP_MCODES,    OP_MCODESL, OP_ARANGE16, OP_MSTORE,   OP_MTEST,    OP_TABCOUNT,
    OP_SBITS,     OP_CTBITS,  OP_SSTORE,   OP_SCODE,    OP_SCODE2,   OP_BITTEST,
    OP_WORDOR,    OP_WORDAND, OP_BITSET,   OP_SETFIELD, OP_CLEARIF,  OP_LOADI,
    OP_STOREI,    OP_TABINC,  OP_TPARM4,   OP_LOADW,    OP_STOREW,   OP_AUTOVALUE,
    OP_SHOWTABLE, OP_VELEM,   OP_LOADIV,   OP_SUBSTR,   OP_SUBSTRSET};

template <typename T>
void AppendWordsOf(Words& words, T value) {
  for (const std::uint16_t word : OperandWords(value)) words.push_back(word);
}

// Words are shown as signed numbers, so 65535 appears as -1.
std::string ListedWords(std::span<const std::uint16_t> words) {
  std::string text;
  for (const std::uint16_t word : words) text += Format("%7d", static_cast<std::int16_t>(word));
  return text;
}

void ListInstruction(COMRTI& rt, std::span<const std::uint16_t> words) {
  // The count has not yet been raised for this instruction, so the number shown is where it
  // begins. OBJECTWR must therefore list before it appends.
  std::string line = Format("%8" PRId64 ":", rt.stage.code.codeWords) + ListedWords(words.first(1));
  std::span<const std::uint16_t> operands = words.subspan(1);
  if (operands.size() >= 2 && std::ranges::count(kListedWithLongOperand, Opcode{words[0]}) > 0) {
    // Fourteen places are those of two single words, which keeps later operands in their usual
    // columns.
    line += Format("%14d", OperandI32(operands.data()));
    operands = operands.subspan(2);
  }
  rtlist(rt, line + ListedWords(operands));
}

void Append(COMRTI& rt, std::span<const std::uint16_t> words) {
  CodeState& code = rt.stage.code;
  // Checked before anything is written or counted, so a refused instruction leaves neither a part
  // in the file nor a change in codeWords.
  if (code.codeWords + std::ssize(words) > kMostCodeWords) {
    // The diagnostic is only a warning, but a stage with code missing must not run.
    rterror(rt, RunMessage::TooMuchCode);
    Abort(rt.run);
    return;
  }
  code.codeWords += std::ssize(words);
  FLPUTWS(rt.run, FileUnit::Code, rt.codePos, words);
}

// Picks the short instruction when the constant fits its single word: 32700 and -32700 take the
// short form, 32701 takes the long one with a 64-bit operand.
void EmitWithConstant(COMRTI& rt, Opcode shortForm, Opcode longForm, std::int64_t value) {
  if (value >= -kLargestShortConstant && value <= kLargestShortConstant) {
    OBJECT(rt, shortForm, value);
  } else {
    OBJECT(rt, longForm, Quad{value});
  }
}

// Keeps the largest size seen, of statements and of whole blocks alike.
void NoteSize(CodeState& code, std::int64_t words) {
  code.largestStatement = std::max(code.largestStatement, words);
}

}  // namespace

// Goes through an unsigned 32-bit value, so a negative number keeps its two's complement bits.
void AppendOperand(Words& words, Long operand) {
  AppendWordsOf(words, static_cast<std::uint32_t>(operand.value));
}

void AppendOperand(Words& words, Quad operand) { AppendWordsOf(words, operand.value); }

void AppendOperand(Words& words, double value) { AppendWordsOf(words, value); }

void AppendOperand(Words& words, std::span<const OptionPair> pairs) {
  for (const OptionPair pair : pairs) AppendOptionPair(words, pair);
}

void AppendOperand(Words& words, std::span<const std::uint16_t> more) {
  words.insert(words.end(), more.begin(), more.end());
}

// Packs two characters into a word, the first in the low byte, and fills an odd end with zero:
// "ABC" becomes 0x4241, 0x0043. The length is not stored, and an empty text adds nothing. The
// casts to uint8_t keep bytes above 127 from spreading their sign into the other half.
void AppendOperand(Words& words, std::string_view text) {
  for (std::size_t i = 0; i < text.size(); i += 2) {
    const auto first = static_cast<std::uint8_t>(text[i]);
    const auto second = static_cast<std::uint8_t>(i + 1 < text.size() ? text[i + 1] : '\0');
    words.push_back(static_cast<std::uint16_t>(first | second << 8));
  }
}

void OBJECTWR(COMRTI& rt, std::span<const std::uint16_t> words) {
  // Needs at least the opcode in words[0]. An instruction whose rule has no perCount may not be
  // longer than its base; the others vary in length.
  assert(kLengthRules[words[0]].perCount != 0 || words.size() <= kLengthRules[words[0]].base);
  if (ListsCode(rt)) ListInstruction(rt, words);
  Append(rt, words);
}

void OBJECTN(COMRTI& rt, std::span<const std::uint16_t> words) {
  if (ListsCode(rt)) {
    // Listed ten to a line and indented, without a word number: 23 words give lines of 10, 10 and
    // 3.
    for (std::size_t i = 0; i < words.size(); i += kTailWordsPerLine) {
      const std::size_t count = std::min(kTailWordsPerLine, words.size() - i);
      rtlist(rt, std::string(kTailIndent, ' ') + ListedWords(words.subspan(i, count)));
    }
  }
  Append(rt, words);
}

// These four differ only in their pair of opcodes; EmitWithConstant chooses between the short and
// the long one.
void OBJECTINT(COMRTI& rt, std::int64_t value) { EmitWithConstant(rt, OP_AEQ16, OP_AEQ64, value); }
void OBJECTINT2(COMRTI& rt, std::int64_t value) { EmitWithConstant(rt, OP_AGT16, OP_AGT64, value); }
void OBJECTINT3(COMRTI& rt, std::int64_t value) { EmitWithConstant(rt, OP_AK16, OP_AK64, value); }
void OBJECTINT4(COMRTI& rt, std::int64_t value) { EmitWithConstant(rt, OP_ALT16, OP_ALT64, value); }

// Bytes written this way are neither listed nor added to codeWords, unlike those that go through
// Append.
void AppendToCodeFile(COMRTI& rt, std::span<const std::uint8_t> bytes) {
  FLPUTS(rt.run, FileUnit::Code, rt.codePos, bytes);
}

void RewriteCodeFile(COMRTI& rt, FilePosition position, std::span<const std::uint8_t> bytes) {
  FLPUTS(rt.run, FileUnit::Code, position, bytes);
}

// Words are numbered from 1 and take two bytes each, so word 1 lies at the stage's base and word 5
// lies 8 bytes further. Only the file changes: the count and the listing stay as they were.
void PatchCode(COMRTI& rt, std::int64_t word, std::span<const std::uint16_t> words) {
  RewriteCodeFile(rt, rt.stage.code.base + 2 * (word - 1), BytesOf(words));
}

// Blocks do not nest, so opening one inside another is an error. The start is noted before
// OP_BLOCK is emitted, so the size covers that instruction and whatever rtfmtem adds after it.
void rtblockOpen(COMRTI& rt) {
  CodeState& code = rt.stage.code;
  if (code.blockStart != 0) return rterror(rt, RunMessage::FaultyCodeLoops);
  code.blockStart = code.codeWords;
  OBJECT(rt, OP_BLOCK, Long{0});
  rtfmtem(rt);
}

void rtblockClose(COMRTI& rt) {
  CodeState& code = rt.stage.code;
  if (code.blockStart == 0) return rterror(rt, RunMessage::FaultyCodeLoops);
  // Taken before OP_BLOCKEND is emitted, so the size in the file leaves that word out, while the
  // one given to NoteSize includes it.
  const std::int64_t size = code.codeWords - code.blockStart;
  NoteSize(code, size + 1);
  PatchCode(rt, code.blockStart + 1, Pack(Long{size}));
  code.blockStart = 0;
  OBJECT(rt, OP_BLOCKEND);
}

// Measures the statement just finished as the words added since the last mark, then moves the
// mark. It has to be called once before each statement's code, or two statements would count as
// one.
void MarkStatementStart(COMRTI& rt) {
  CodeState& code = rt.stage.code;
  NoteSize(code, code.codeWords - code.statementStart);
  code.statementStart = code.codeWords;
}

}  // namespace zq::compiler
