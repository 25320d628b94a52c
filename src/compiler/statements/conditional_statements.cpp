// IF and UNLESS, their blocks, and FILTER. Each is a forward jump, taken when its condition fails.

#include "compiler/code/emitter.h"
#include "compiler/code/positions.h"
#include "compiler/conditions/condition.h"
#include "compiler/definitions/definitions.h"
#include "compiler/expressions/loads.h"
#include "compiler/listing/diagnostics.h"
#include "compiler/reader/constants.h"
#include "compiler/reader/statement_reader.h"
#include "compiler/statements/display_statements.h"
#include "compiler/statements/statements.h"
#include "compiler/work_area.h"

namespace zq::compiler {
namespace {

// An IF or UNLESS without THEN leaves its OneStatement jump pending over the statement it governs.
// While it is pending no other conditional may begin, so each such jump has one plain statement to
// skip.
int RefuseAfterPlainIf(COMRTI& rt) {
  return IsPending(rt, Label::OneStatement) ? Fail(rt, RunMessage::NestedConditional) : 0;
}

// ELSE, its variants and ENDIF need an open block. Within one they are still refused straight
// after a conditional without THEN, since they cannot be the statement it governs.
int RequireBlock(COMRTI& rt) {
  return InBlockIf(rt) ? RefuseAfterPlainIf(rt) : Fail(rt, RunMessage::ElseOutOfOrder);
}

// condition ["," "THEN"]. Without THEN it governs the next statement only.
int CompileIf(COMRTI& rt) {
  const Statement code = rt.statementCode;
  if (RefuseAfterPlainIf(rt) != 0 || rttest(rt) != 0) return -1;
  // The jump that follows is taken on a false result, so inverting the result lets UNLESS share
  // the code of IF.
  if (code == Statement::Unless || code == Statement::ElseUnless) OBJECT(rt, Opcode::OP_INVERT);
  if (Current(rt) != ',') return Fail(rt, RunMessage::UnexpectedCharacterInTest);
  // Both commas are part of the match, so a next statement whose name merely begins with THEN is
  // not mistaken for it.
  if (!LookingAt(rt, ",THEN,")) return rtposiJump(rt, Label::OneStatement);

  // The second comma stays unread, because EndStatement ends the statement on it.
  rtkeywd(rt, ",THEN");
  // ELSEIF and ELSEUNLESS carry on the block that is already open, so IF, ELSEIF, ELSE needs a
  // single ENDIF.
  if ((code == Statement::If || code == Statement::Unless) && OpenBlockIf(rt) != 0) return -1;
  return rtposiJump(rt, Label::BlockElse);
}

// The branch that ends here jumps to ENDIF. After a branch that took all the remaining records,
// another could never run.
int CompileElse(COMRTI& rt) {
  if (RequireBlock(rt) != 0) return -1;
  // A condition with THEN leaves a BlockElse jump pending; a plain ELSE places it and adds none,
  // so a second ELSE finds nothing to place. Once the stage has errors this is not reported, as a
  // faulty condition returns before its jump is made.
  const bool unreachable = !IsPending(rt, Label::BlockElse);
  if (unreachable && rt.stage.diagnostics.errorCount == 0) {
    return Fail(rt, RunMessage::ElseOutOfOrder);
  }
  // A false result makes the next jump unconditional. That jump must be in the code before
  // BlockElse is placed: the finished branch then leaves for ENDIF, while a failed condition lands
  // just behind the jump, at the next branch.
  OBJECT(rt, Opcode::OP_FALSE);
  if (rtposiJump(rt, Label::BlockEnd) != 0) return -1;
  rtposiPlace(rt, Label::BlockElse);
  return rt.statementCode == Statement::Else ? 0 : CompileIf(rt);
}

int CompileEndIf(COMRTI& rt) {
  if (RequireBlock(rt) != 0) return -1;
  CloseBlockIf(rt);
  return 0;
}

// A punch or a code of the operand. Returns its number, from 1.
std::optional<int> CompileFilterTest(COMRTI& rt, const Variable& operand) {
  if (operand.type == VarType::Column) {
    const auto punch = CurrentPunch(rt);
    if (!punch) return Refuse(rt, RunMessage::ExpectedCode);
    rtgetc(rt);
    OBJECT(rt, Opcode::OP_COLTEST2, Long{operand.location},
           RowBit(static_cast<std::size_t>(*punch)));
    // Punches count from 0 and filter codes from 1, so punch 3 tests row bit 3 and returns 4.
    return *punch + 1;
  }
  const auto code = rtint16(rt);
  if (!code) return std::nullopt;
  // Checked before the code is turned into a bit or a number: with a length of 5, codes 1 to 5
  // pass, while 0 and 6 are refused.
  if (*code < 1 || *code > operand.length) return Refuse(rt, RunMessage::ValueOutOfRange);
  if (operand.type == VarType::Multi) {
    const CodeBit bit = BitOfCode(operand, *code);
    OBJECT(rt, Opcode::OP_TESTMASK, bit.word, bit.Mask());
  } else {
    LoadInteger(rt, operand);
    OBJECTINT(rt, *code);
  }
  return code;
}

// The tables under a filter take its text as their base title.
void SetFilterText(COMRTI& rt, std::uint32_t text, int code) {
  rt.texts.forTables[TextKind::BT] = {.position = text};
  rt.texts.filterCode = code;
}

// "OFF" | reference "/" code
int CompileFilter(COMRTI& rt) {
  // The previous filter ends here, before anything of the new one is read, so filters replace each
  // other rather than add up, and OFF needs no more than this and the reset of the text.
  rtposiPlace(rt, Label::Filter);
  if (rtkeywd(rt, "OFF")) {
    SetFilterText(rt, 0, 0);
    return 0;
  }
  const auto operand = ReadOperand(rt, {VarType::Single, VarType::Multi, VarType::Column});
  if (!operand || rtexpect(rt, '/', RunMessage::ExpectedSlash) != 0) return -1;
  const auto code = CompileFilterTest(rt, *operand);
  if (!code) return -1;
  if (Current(rt) != ',') {
    return FailWithNote(
        rt, RunMessage::StatementNotTerminatedProperly,
        "FILTER takes one code. For several, put the statements between IF ..., THEN, and "
        "ENDIF,");
  }
  if (rtposiJump(rt, Label::Filter) != 0) return -1;

  // A missing textX is reported even where textV can stand in for it. The statement is completed
  // either way, with position 0 if the variable has neither text.
  if (operand->textX == 0) {
    rterror(rt, operand->textV != 0 ? RunMessage::NoFlTextForFilterVariable
                                    : RunMessage::NoTextForFilterVariable);
  }
  SetFilterText(rt, operand->textX != 0 ? operand->textX : operand->textV, *code);
  return 0;
}

int CompileUpToComma(COMRTI& rt) {
  switch (rt.statementCode) {
    case Statement::Define:
    case Statement::OrDefine:
      return CompileDefine(rt);
    case Statement::Make:
      return CompileMake(rt);
    case Statement::ArrayTemp:
      return CompileArrayTemp(rt);
    case Statement::If:
    case Statement::Unless:
      return CompileIf(rt);
    case Statement::Else:
    case Statement::ElseIf:
    case Statement::ElseUnless:
      return CompileElse(rt);
    case Statement::EndIf:
      return CompileEndIf(rt);
    case Statement::Check:
      return CompileCheck(rt);
    case Statement::Filter:
      return CompileFilter(rt);
    default:
      return Fail(rt, RunMessage::UnrecognisedStatement);
  }
}

}  // namespace

// EndStatement runs only after success; a failed statement returns -1 with its closing comma not
// dealt with here.
int rtcond(COMRTI& rt) { return CompileUpToComma(rt) != 0 ? -1 : EndStatement(rt); }

}  // namespace zq::compiler
