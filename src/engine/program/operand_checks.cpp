/*
 * Tests an instruction's operands against the current stage, so that a handler can index the
 * record, the raw columns and the tables without looking again. IsSound joins four tests, each a
 * switch on the opcode. An opcode that a switch does not list passes that test, so a new
 * instruction with operands to check must be entered in each switch that concerns it, as
 * OP_TEXTNUM is in two. The limits come from the work area as it stands at the call, so its sizes
 * must be set before.
 */
#include "engine/program/operand_checks.h"

#include "engine/interpreter/array_temporaries.h"
#include "engine/record/variables.h"
#include "engine/tables/table_counting.h"
#include "engine/tables/value_lists.h"

namespace zq::engine {
namespace {

using enum Opcode;

// Instructions that name raw columns need no entry: only a DATA stage has any.
bool SuitsStage(Opcode opcode, StageType stage) {
  switch (opcode) {
    case OP_READ:
    case OP_READCARDS:
    case OP_REWIND:
    case OP_TEXTNUM:
    case OP_WRITE:
    case OP_PUNCH:
    case OP_PRINTREC:
    case OP_HOLECOUNT:
    case OP_COLTEST:
    case OP_ZEROTOFIN:
      return stage == StageType::Data;
    case OP_BLOCK:
    case OP_BLOCKEND:
      return stage == StageType::Tables;
    case OP_CLEARREC:
      return stage != StageType::Tables;
    default:
      return true;
  }
}

bool RecordHoldsOperands(const COMTXI& tx, const Instruction& in) {
  const auto holdsWords = [&](std::int64_t words) { return tx.records.Holds(in.I32(1), words); };
  // The two operands are added, so the test reaches the end of the bits and not just the word
  // where they begin.
  const auto holdsBits = [&] { return holdsWords(WordsForBits(in.Word(3) + in.Word(4))); };
  // A shift may equal the word size, while the operand tested with < in the SBITS group must stay
  // below it.
  const auto isShift = [&](std::size_t operand) { return in.Word(operand) <= kWordBits; };
  switch (in.opcode) {
    case OP_TESTMASK:
    case OP_WORDOR:
    case OP_WORDAND:
    case OP_CLEARIF:
      return holdsWords(1);
    case OP_SBITS:
    case OP_SCODE:
    case OP_SCODE2:
      return holdsWords(1) && in.Word(3) < kWordBits && isShift(4);
    case OP_SSTORE:
    case OP_SETFIELD:
      return holdsWords(1) && isShift(3);
    case OP_MCODES:
    case OP_MSTORE:
    case OP_BITTEST:
    case OP_BITSET:
      return holdsBits();
    case OP_MCODESL:
    case OP_MTEST:
    case OP_CTBITS:
      // An address of zero or less passes with no look at the record, so a handler must not take
      // it for a checked position.
      return in.I32(1) <= 0 || holdsBits();
    case OP_LOADI:
    case OP_LOADIV:
    case OP_STOREI:
      // The operand is a size in bytes: 8 bytes make 4 words.
      return holdsWords(in.Word(3) / sizeof(std::uint16_t));
    case OP_LOADW:
    case OP_STOREW:
      return holdsWords(sizeof(double) / sizeof(std::uint16_t));
    case OP_SUBSTR:
    case OP_SUBSTRSET:
      return in.Word(5) <= kMaxTextLength && holdsWords(TextFieldWords(tx.run, tx.idf, in.Word(5)));
    default:
      return true;
  }
}

bool RawRecordHoldsOperands(const COMTXI& tx, const Instruction& in) {
  const auto holds = [&](std::size_t operand, std::int64_t width) {
    // The start is compared on its own, so one outside the record fails whatever the width, even
    // 0.
    return in.U32(operand) < tx.raw.Size() && tx.raw.Holds(in.U32(operand), width);
  };
  const auto holdsPunches = [&](int punches) {
    // Rounds up to whole columns: one punch more than kPunchRows needs a second column.
    return holds(1, (punches + kPunchRows - 1) / kPunchRows);
  };
  switch (in.opcode) {
    case OP_COLOFCODE:
    case OP_COLCODES:
    case OP_COLTEST2:
    case OP_COLHIGH:
    case OP_COLOR:
    case OP_COLAND:
    case OP_CTPUNCH:
      return holds(1, 1);
    case OP_FLAGCOLS:
    case OP_FIELDVAL:
    case OP_FIELDINT:
    case OP_STOREFIELD:
    case OP_CTFIELD:
    case OP_BLANKFIELD:
      return holds(1, in.U32(3));
    case OP_TEXTFIELD:
    case OP_FIELDTEXT:
      return holds(1, in.U32(3)) && in.U32(3) <= kMaxTextLength;
    case OP_LISTFIELD:
    case OP_FIELDCODES:
      // Multiplied in 64 bits, since a width of 100000 and 50000 fields make 5000000000, which 32
      // bits would wrap to a small number.
      return holds(1, std::int64_t{in.U32(3)} * in.Word(5));
    case OP_FIELDEQ:
    case OP_MOVECOLS:
      return holds(1, in.U32(5)) && holds(3, in.U32(5));
    case OP_EXPAND:
      // One column is read, but as many as operand 5 says are written.
      return holds(1, 1) && holds(3, in.U32(5));
    case OP_UNLOADTO:
      return holds(1, tx.run.cardCols) && tx.raw.Holds(1, tx.run.cardCols);
    case OP_PUNCHCODES:
      return holdsPunches(in.Word(3));
    case OP_PUNCHANY:
      return holdsPunches(in.Word(3) + in.Word(4));
    default:
      return true;
  }
}

bool StageHoldsOperands(const COMTXI& tx, const Instruction& in) {
  switch (in.opcode) {
    case OP_ZEROVAR:
    case OP_SHOWVAR:
    case OP_TEXTNUM:
      // Variables are numbered from 1, so the count itself is a valid number and 0 is not.
      return in.Word(1) >= 1 && in.Word(1) <= tx.stage.variables.size();
    case OP_ZEROTOFIN:
    case OP_LISTASV:
      // Here 0 passes too, and the handler must treat it apart from a variable's number.
      return in.Word(1) <= tx.stage.variables.size();
    case OP_FORMAT:
      return in.I16(1) >= 1;
    case OP_ARRELEM:
      return HoldsArray(tx.stage, in);
    case OP_CLEARTEMP:
      // The sum is made in 64 bits: 4294967295 plus 1 would be 0 in 32 bits and pass.
      return std::uint64_t{in.U32(1)} + in.U32(3) <= tx.stage.arrayTemp.size();
    case OP_TABCOUNT:
    case OP_TABINC:
      return HoldsTable(tx.tables, in);
    case OP_AUTOVALUE:
      return HoldsValueList(tx.tables, in);
    default:
      return true;
  }
}

}  // namespace

bool IsSound(const COMTXI& tx, const Instruction& in) {
  return SuitsStage(in.opcode, tx.stage.type) && RecordHoldsOperands(tx, in) &&
         RawRecordHoldsOperands(tx, in) && StageHoldsOperands(tx, in);
}

}  // namespace zq::engine
