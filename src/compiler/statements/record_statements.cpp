/*
 * Compiles the statements that read, count, print, punch, write and clear whole records. Input is
 * first turned into column ranges, card by card where the layout has cards, and the ranges become
 * operands of the emitted instructions. WRITE BACK works on bits of the internal record instead,
 * which it collects in order and joins before emitting them. What later steps need to know about
 * the stage, such as the levels used and the next free place for counters, is kept in rt.stage. A
 * method returns -1 as soon as a part of its statement is refused, and code emitted before that
 * point is not taken back here.
 */
#include "compiler/statements/record_statements.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "compiler/code/emitter.h"
#include "compiler/code/positions.h"
#include "compiler/expressions/loads.h"
#include "compiler/expressions/variable_syntax.h"
#include "compiler/listing/diagnostics.h"
#include "compiler/reader/constants.h"
#include "compiler/reader/statement_reader.h"
#include "compiler/stage/stage.h"
#include "compiler/texts/text_compiler.h"
#include "compiler/work_area.h"
#include "formats/code/limits.h"
#include "framework/text/strings.h"

namespace zq::compiler {
namespace {

// Levels as the statement writes them; ReadWriteLevel adds one, so instructions carry 1 to 10000.
constexpr int kDefaultWriteLevel = 1;
constexpr int kMaxWriteLevel = 9999;
constexpr std::size_t kMaxWriteBackRanges = 100;

// A holecount's counters are doubles in the count and list area.
constexpr int kWordsPerCounter = 4;
// At four words per counter this is room for 3 counters, and the 72 words below are room for 18
// more per column.
constexpr std::int64_t kHolecountHeadWords = 12;
constexpr std::int64_t kHolecountColumnWords = 72;

// A run of columns, the first one being 1, held as the Long operands that the instructions take.
struct DataRange {
  Long start;
  Long width;
};

// Cards lie kColumnsPerCard apart in the buffer whatever the run's card width is, so card 0 starts
// at column 1 and card 2 at 2 * kColumnsPerCard + 1.
DataRange WholeCard(const COMRTI& rt, int card) {
  return {{card * kColumnsPerCard + 1}, {rt.run.cardCols}};
}

// [field | card number]; without either, the current card or the record.
std::optional<DataRange> rtdrange(COMRTI& rt) {
  const DataLayout& layout = rt.stage.layout;
  if (Current(rt) == '$') {
    const auto field = ReadOperand(rt, {VarType::Field});
    if (!field) return std::nullopt;
    return DataRange{{field->location}, {field->locationWidth}};
  }
  // Without cards the range is the whole record, and a digit that follows is left unread.
  if (!layout.HasCards()) return DataRange{{1}, {layout.recordColumns}};
  if (!IsDigit(Current(rt))) return WholeCard(rt, 0);

  const auto card = rtint32(rt);
  if (!card) return std::nullopt;
  // The number began with a digit, so it cannot be negative and the upper bound is enough. Card 0
  // gives the same range as no number.
  if (*card > layout.highestCard) return Refuse(rt, RunMessage::LocationOutsideBuffer);
  CheckCardUse(rt, *card);
  return WholeCard(rt, *card);
}

// "ALL" | range. Where the cards have no numbers, ALL is the one card or record that there is.
std::optional<std::vector<DataRange>> ReadRanges(COMRTI& rt) {
  std::vector<DataRange> ranges;
  // With a highest card of 3 this gives cards 1, 2 and 3. With 0 the list stays empty and, the
  // keyword being read already, rtdrange supplies the one range.
  if (rtkeywd(rt, "ALL")) {
    for (int card = 1; card <= rt.stage.layout.highestCard; ++card) {
      ranges.push_back(WholeCard(rt, card));
    }
    if (!ranges.empty()) return ranges;
  }
  const auto range = rtdrange(rt);
  if (!range) return std::nullopt;
  ranges.push_back(*range);
  return ranges;
}

// ["(" letter ")"], as a number from 1, which is also the default.
std::optional<int> ReadFileLetter(COMRTI& rt, int files, RunMessage otherwise) {
  if (!rtaccept(rt, '(')) return 1;
  // "C" becomes 3. Characters outside the letters give numbers below 1 or above the file count,
  // and the refusal comes before the character is passed.
  const int number = Current(rt) - 'A' + 1;
  if (number < 1 || number > files) return Refuse(rt, otherwise);
  rtgetc(rt);
  if (CloseBracket(rt) != 0) return std::nullopt;
  return number;
}

// [keyword position], as the last words of an instruction.
int CompileOptionalTarget(COMRTI& rt, std::string_view keyword) {
  if (rtkeywd(rt, keyword)) return rtposnOperand(rt);
  // A zero fills the operand's place, so that the instruction keeps its layout when the target is
  // left out.
  OBJECTN(rt, Pack(Long{0}));
  return 0;
}

// ["(" level ")"], as instructions carry it: one higher.
std::optional<int> ReadWriteLevel(COMRTI& rt) {
  // Without brackets the result is 2, "(0)" gives 1 and "(9999)" gives 10000, so zero does not
  // occur as a level in an instruction.
  if (!rtaccept(rt, '(')) return kDefaultWriteLevel + 1;
  const auto level = rtint16(rt);
  if (!level) return std::nullopt;
  if (*level < 0 || *level > kMaxWriteLevel) return Refuse(rt, RunMessage::NumberTooBig);
  if (CloseBracket(rt) != 0) return std::nullopt;
  return *level + 1;
}

// Bits of the record, counted from the top of word 0.
struct BitRange {
  std::int64_t start;
  std::int64_t end;
};

// Keeps the ranges in order, and joins those that touch.
void AddRange(std::vector<BitRange>& ranges, BitRange range) {
  // Adding 8-16 to 0-8 and 16-24 leaves the single range 0-24. Overlapping ranges are not joined
  // here but stay apart, for CompileWriteBack to report.
  const auto before = std::ranges::find(ranges, range.start, &BitRange::end);
  if (before != ranges.end()) {
    range.start = before->start;
    ranges.erase(before);
  }
  // Looked up only after the first erase, which moves the elements and makes earlier iterators
  // useless.
  const auto after = std::ranges::find(ranges, range.end, &BitRange::start);
  if (after != ranges.end()) {
    range.end = after->end;
    ranges.erase(after);
  }
  ranges.insert(std::ranges::upper_bound(ranges, range.start, {}, &BitRange::start), range);
}

// [variable { "." variable }]
std::optional<std::vector<BitRange>> ReadWriteBackRanges(COMRTI& rt) {
  std::vector<BitRange> ranges;
  while (Current(rt) == '$') {
    if (rtvarref(rt) != 0) return std::nullopt;
    const Variable& variable = rt.statement.operand;
    if (variable.recordWord == 0 || variable.varClass != VarClass::Record) {
      return Refuse(rt, RunMessage::VariableWrongType);
    }
    // Widened before the multiplication, so that a high word number cannot overflow an int. Bit 5
    // of word 3 becomes 3 * kWordBits + 5.
    const std::int64_t start = std::int64_t{variable.recordWord} * kWordBits + variable.bitOffset;
    AddRange(ranges, {start, start + variable.bitCount});
    // The limit applies after joining, so a row of adjoining variables counts as one range.
    if (ranges.size() > kMaxWriteBackRanges) return Refuse(rt, RunMessage::TooManyNamesInList);
    if (!rtaccept(rt, '.')) break;
  }
  return ranges;
}

int CompileWriteBack(COMRTI& rt, int level) {
  // The stage keeps the lowest level written back, whereas CompileWrite keeps the highest level
  // marked.
  rt.stage.writeBackLevel = std::min(rt.stage.writeBackLevel, level);
  const auto ranges = ReadWriteBackRanges(rt);
  if (!ranges) return -1;
  Words words;
  std::int64_t previousEnd = 0;
  for (const auto& [start, end] : *ranges) {
    // The ranges are in order of their starts, so comparing with the previous end is enough: 8-24
    // after 0-16 is reported because 8 is less than 16. The message does not stop the compilation.
    if (start < std::exchange(previousEnd, end)) rterror(rt, RunMessage::WriteBackOverlap);
    AppendOperand(words, Pack(Long{start}, Long{end - start}));
  }
  OBJECT(rt, Opcode::OP_WRITEBACK, level, words.size());
  OBJECTN(rt, words);
  return 0;
}

// The array test comes first, since an array is cleared as one block of bytes from its base.
void EmitZero(COMRTI& rt, const Variable& item) {
  if (item.IsArray()) {
    OBJECT(rt, Opcode::OP_CLEARTEMP, Long{item.arrayBase}, Long{item.arrayBytes});
  } else if (item.IsLocation()) {
    EmitOnLocation(rt, Opcode::OP_BLANKFIELD, item);
  } else {
    OBJECT(rt, Opcode::OP_ZEROVAR, item.number);
  }
}

}  // namespace

// "REWIND" input | ["NEXT"] [input] range ["EREC=" position ["."]] ["EFIL=" position]
int CompileRead(COMRTI& rt) {
  if (RequireDataStage(rt) != 0) return -1;
  rt.stage.readUsed = true;
  const ReadKind kind = rtkeywd(rt, "NEXT") ? ReadKind::Next : ReadKind::Plain;
  const bool rewind = kind == ReadKind::Plain && rtkeywd(rt, "REWIND");
  const auto input = ReadFileLetter(rt, kInputCount, RunMessage::FaultyCardFileIdentifier);
  if (!input) return -1;
  if (rewind) {
    // Input 1 is also what ReadFileLetter returns when no letter is given, so REWIND needs a
    // letter from "B" on.
    if (*input == 1) return Fail(rt, RunMessage::FaultyCardFileIdentifier);
    OBJECT(rt, Opcode::OP_REWIND, *input);
    return 0;
  }

  const auto range = rtdrange(rt);
  if (!range) return -1;
  // The two targets follow in this order, each as a zero if it is absent.
  OBJECT(rt, Opcode::OP_READ, range->start, kind, *input, range->width);
  if (CompileOptionalTarget(rt, "EREC=") != 0) return -1;
  rtaccept(rt, '.');
  return CompileOptionalTarget(rt, "EFIL=");
}

int CompileUnloadTo(COMRTI& rt) {
  if (RequireDataStage(rt) != 0) return -1;
  const auto card = rtint16(rt);
  if (!card) return -1;
  const DataLayout& layout = rt.stage.layout;
  if (*card < 1 || *card > layout.highestCard) return Fail(rt, RunMessage::LocationOutsideBuffer);
  // The use of a card is checked only in a layout that has card number columns.
  if (!layout.cardNumberColumns.empty()) CheckCardUse(rt, *card);
  OBJECT(rt, Opcode::OP_UNLOADTO, WholeCard(rt, *card).start);
  return 0;
}

// range ["."] text
int CompileCount(COMRTI& rt) {
  if (RequireDataStage(rt) != 0) return -1;
  const auto range = rtdrange(rt);
  if (!range) return -1;
  rtaccept(rt, '.');
  // The text is compiled before the instruction because its position is one of the operands.
  const auto text = CompileText(rt, TextKind::Count);
  if (!text) return -1;

  // Moves up to the next position that leaves 1 when divided by four: 10 becomes 13, and 13 stays.
  std::int64_t counters = rt.stage.countListPosition;
  while (counters % kWordsPerCounter != 1) ++counters;
  // From position 13 with 80 columns the end is 13 + 12 + 72 * 80 = 5785. The sum is made in 64
  // bits and tested before the stage takes it over.
  const std::int64_t end =
      counters + kHolecountHeadWords + kHolecountColumnWords * range->width.value;
  if (!std::in_range<std::int32_t>(end)) return Fail(rt, RunMessage::TooManyDataLocations);
  rt.stage.countListPosition = end;

  // Emitted whether or not a weight is selected; a selected WR weight is loaded and set after it.
  OBJECT(rt, Opcode::OP_WEIGHT1);
  if (rt.stage.select.wrWeight) {
    LoadValue(rt, *rt.stage.select.wrWeight);
    OBJECT(rt, Opcode::OP_WEIGHT1SET);
  }
  OBJECT(rt, Opcode::OP_HOLECOUNT, range->start, range->width, Long{counters}, Long{*text});
  return 0;
}

// ["B"] ranges
int CompilePrint(COMRTI& rt) {
  if (RequireDataStage(rt) != 0) return -1;
  const bool asPunches = rtaccept(rt, 'B');
  const auto ranges = ReadRanges(rt);
  if (!ranges) return -1;
  for (const auto& [start, width] : *ranges) {
    OBJECT(rt, Opcode::OP_PRINTREC, start, width, asPunches);
  }
  return 0;
}

// [file] ranges
int CompilePunch(COMRTI& rt) {
  if (RequireDataStage(rt) != 0) return -1;
  const auto file = ReadFileLetter(rt, kPunchFileCount, RunMessage::FaultyPunchFileIdentifier);
  if (!file) return -1;
  const auto ranges = ReadRanges(rt);
  if (!ranges) return -1;
  for (const auto& [start, width] : *ranges) OBJECT(rt, Opcode::OP_PUNCH, start, *file, width);
  return 0;
}

// ["MARK" level | "BACK" level variables]
int CompileWrite(COMRTI& rt) {
  const bool mark = rtkeywd(rt, "MARK");
  if (!mark && !rtkeywd(rt, "BACK")) {
    OBJECT(rt, Opcode::OP_WRITE);
    rt.stage.writeUsed = true;
    return RequireDataStage(rt);
  }
  const auto level = ReadWriteLevel(rt);
  if (!level) return -1;
  if (!mark) return CompileWriteBack(rt, *level);
  // The highest level marked in the stage, already raised by one.
  rt.stage.writeMarkLevel = std::max(rt.stage.writeMarkLevel, *level);
  OBJECT(rt, Opcode::OP_WRITEMARK, *level);
  return 0;
}

// ["TOFINISH" | reference { "." reference }]
int CompileZero(COMRTI& rt) {
  if (RequireDataStage(rt) != 0) return -1;
  if (rtkeywd(rt, "TOFINISH")) {
    // The operand is the number of variable entries that exist when the statement is compiled.
    OBJECT(rt, Opcode::OP_ZEROTOFIN, rt.variables.entries.size());
  } else if (Current(rt) != '$') {
    OBJECT(rt, Opcode::OP_CLEARREC);
  } else {
    do {
      if (rtvarref(rt) != 0) return -1;
      // References without storage are passed over and produce no code.
      if (HasStorage(rt.statement.operand)) EmitZero(rt, rt.statement.operand);
    } while (rtaccept(rt, '.'));
  }
  return 0;
}

}  // namespace zq::compiler
