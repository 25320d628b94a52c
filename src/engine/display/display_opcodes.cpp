/*
 * Runs display statements as a sequence of instructions: the head settles the mode, the items
 * select what they name and add their text to the display line, and the end lists the line and,
 * for HOLD, REPLY and ACCEPT, talks to the user. The mode, the line and the current item live in
 * the work area, so the head has to run first. Repeating a statement, for a CSV header row or at
 * the user's wish, jumps to the position behind the head, whose work is then not done twice.
 */
#include "engine/display/display_opcodes.h"

#include <algorithm>
#include <utility>

#include "engine/display/dialogue.h"
#include "engine/display/items.h"
#include "engine/display/table_listing.h"
#include "engine/faults.h"
#include "engine/record/counters.h"
#include "engine/record/variables.h"
#include "engine/report/data_report.h"
#include "engine/report/listing.h"
#include "framework/messages/log.h"
#include "framework/messages/reports.h"

namespace zq::engine {
namespace {

using enum DisplayKind;

// What a statement becomes under NODIS, INTED and NORPT.
std::optional<DisplayKind> AdjustedKind(const RunContext& run, DisplayKind kind) {
  // The order matters when both options are on: NODIS turns Hold into ErrorList and INTED turns it
  // back, so only Reply and Accept are lost.
  if (run.noDisplay) {
    if (kind == Reply || kind == Accept) return std::nullopt;
    if (kind == Show) kind = List;
    if (kind == Hold) kind = ErrorList;
  }
  if (run.intEdit) {
    if (kind == List) kind = Show;
    if (kind == ErrorList) kind = Hold;
  }
  // Tested last, so a List that INTED has made a Show is still shown under NORPT.
  if (run.noReport && (kind == List || kind == ErrorList)) return std::nullopt;
  return kind;
}

void StartCsvLine(COMTXI& tx, const Instruction& in) {
  tx.display.separator = in.Word(4) != 0 ? u'\t' : u',';
  tx.display.firstField = true;
  Listings& listings = tx.listings;
  // The first CSV statement that asks for headers gets them; one that asks for none leaves the
  // flag clear for a later one.
  if (listings.headersTaken) return;
  listings.namesRow = in.I16(5) > 0;
  listings.labelsRow = in.I16(6) > 0;
  listings.headersTaken = listings.namesRow || listings.labelsRow;
}

Flow OpenStatement(COMTXI& tx, const Instruction& in) {
  const DisplayKind kind{in.Word(3)};
  if (kind < List || kind > ListCsv) return Flow::Fault;
  Display& display = tx.display;
  display.line.clear();
  // Without a mode, variables, locations and texts add nothing to the line. The report is given
  // once, as its flag stays set.
  if (tx.run.zqvars.minShow > 0) {
    display.mode.reset();
    if (!std::exchange(tx.listings.minShowReported, true)) {
      ZQErrorA(tx.run, ScriptError::DataListsNotAllowed, "");
    }
    return Flow::Next;
  }

  CountOccurrence(tx.report, in);
  display.mode = AdjustedKind(tx.run, kind);
  display.stmtPos = in.NextPosition();
  display.card = 0;
  display.column = 0;
  tx.current = {};
  if (display.mode == ListCsv) StartCsvLine(tx, in);
  // An error list is shown as a plain list; what sets it apart is the error counted for the
  // record.
  if (display.mode == ErrorList) {
    display.mode = List;
    CountRecordError(tx);
  }
  return Flow::Next;
}

// REPLY and ACCEPT name their item only in the question.
bool ShowsValues(const Display& display) {
  return display.mode && display.mode != Reply && display.mode != Accept;
}

bool SelectLocation(COMTXI& tx, const Instruction& in) {
  const ShownLocation kind{in.Word(1)};
  const bool field = kind == ShownLocation::Field;
  const std::uint32_t first = in.U32(2);
  const std::uint32_t width = field ? in.U32(4) : 1;
  // Checked before tx.current changes, so a faulty location leaves the former item selected. A
  // zero width would put the last column before the first.
  if ((!field && kind != ShownLocation::Column) || width == 0 || !tx.raw.Holds(first, width)) {
    return false;
  }
  tx.current = {.kind = field ? StorageKind::RawField : StorageKind::RawColumn,
                .first = first,
                .last = first + width - 1};
  const bool cards = tx.stage.header.recordMode == RecordMode::Cards;
  tx.display.card = cards ? first / kCardStride : 0;
  tx.display.column = cards ? first % kCardStride : first;
  return true;
}

Flow ShowLocation(COMTXI& tx, const Instruction& in) {
  if (!SelectLocation(tx, in)) return Flow::Fault;
  if (ShowsValues(tx.display)) TX_ShowItem(tx, {});
  return Flow::Next;
}

Flow ShowVariable(COMTXI& tx, const Instruction& in) {
  SelectVariable(tx.stage, tx.current, in.Word(1));
  if (ShowsValues(tx.display)) {
    TX_ShowItem(tx, {.texts = in.Word(2) != 0, .columnPerCode = in.Word(3) != 0});
  }
  return Flow::Next;
}

Flow ShowText(COMTXI& tx, const Instruction& in) {
  if (tx.display.mode) TX_ListTexts(tx, in.U32(1));
  return Flow::Next;
}

Flow ControlDisplay(COMTXI& tx, const Instruction& in) {
  const DisplayControl control{in.Word(1)};
  if (control == DisplayControl::Bell) {
    platform::Beep();
  } else {
    // Any control other than Bell sets the flag anew: Serial turns it on, the rest turn it off.
    tx.display.headerWanted = control == DisplayControl::Serial;
  }
  return Flow::Next;
}

// After a header row the statement runs again, for the next row.
Flow EndCsvLine(COMTXI& tx) {
  tx.display.line += u"\r\n";
  ListDataRecord(tx);
  // The head, which sets this flag for the first row, does not run again for the later ones.
  tx.display.firstField = true;
  // The || stops at the first flag that was set, so one pass clears one flag. With both set, the
  // statement runs three times: names, labels, values.
  const bool wasHeader =
      std::exchange(tx.listings.namesRow, false) || std::exchange(tx.listings.labelsRow, false);
  return wasHeader ? JumpTo(tx.control, tx.display.stmtPos) : Flow::Next;
}

// Goes on behind the next CHECKPOINT. Without one the question must be answered.
Flow Escape(COMTXI& tx, const Instruction& in) {
  // The search starts at `in`, so that must be an element of the program's instructions, and a
  // checkpoint further up is not found.
  const Instruction* const end = tx.program.instructions.data() + tx.program.instructions.size();
  const Instruction* const checkpoint = std::find_if(
      &in, end, [](const Instruction& next) { return next.opcode == Opcode::OP_CHECKPOINT; });
  if (checkpoint != end) return JumpTo(tx.control, checkpoint->NextPosition());

  RunMessageLogText(tx.run, RunMessage::ActionNotAvailable, "ESCAPE");
  // Asking again would never end once the input has run out, so the run is aborted then.
  if (!tx.listings.inputEnded) return JumpTo(tx.control, tx.display.stmtPos);
  RunMessageLog(tx.run, RunMessage::ExecutionHalted);
  CountFault(tx.run, tx.errors);
  RaiseErrorLevel(tx.errors, Severity::Abort);
  return Flow::EndStage;
}

HoldState TX_HoldReply(COMTXI& tx) {
  if (tx.display.mode == Reply) return AskReply(tx);
  return tx.display.mode == Accept ? AskAccept(tx) : AskHoldCommands(tx);
}

Flow Converse(COMTXI& tx, const Instruction& in) {
  HoldState state = HoldState::AskAgain;
  while (state == HoldState::AskAgain) state = TX_HoldReply(tx);
  // Comes before the answer is acted on: if it returns true, the stage ends whatever the user
  // chose.
  if (PumpMessages(tx.run)) return Flow::EndStage;
  switch (state) {
    case HoldState::Repeat:
      return JumpTo(tx.control, tx.display.stmtPos);
    case HoldState::BackToCheckpoint:
      return JumpTo(tx.control, tx.control.checkpoint);
    case HoldState::CountError:
      CountRecordError(tx);
      return Flow::Next;
    case HoldState::EndStage:
      return Flow::EndStage;
    case HoldState::Escape:
      return Escape(tx, in);
    default:
      return Flow::Next;
  }
}

Flow CloseStatement(COMTXI& tx, const Instruction& in) {
  const std::optional<DisplayKind> mode = tx.display.mode;
  if (mode == ListCsv) return EndCsvLine(tx);
  if (mode == Reply) tx.display.line += u"? ";
  ListDataRecord(tx);
  return mode == Hold || mode == Reply || mode == Accept ? Converse(tx, in) : Flow::Next;
}

}  // namespace

Handler DisplayHandler(Opcode opcode) {
  switch (opcode) {
    case Opcode::OP_DISPLAY:
      return OpenStatement;
    case Opcode::OP_DISPLAYEND:
      return CloseStatement;
    case Opcode::OP_BELL:
      return ControlDisplay;
    case Opcode::OP_SHOWTEXT:
      return ShowText;
    case Opcode::OP_SHOWLOC:
      return ShowLocation;
    case Opcode::OP_SHOWTABLE:
      return TX_ListTable;
    case Opcode::OP_SHOWVAR:
      return ShowVariable;
    default:
      return nullptr;
  }
}

bool SummarizeItem(COMTXI& tx, const Instruction& in) {
  switch (in.opcode) {
    // Both count as items but add nothing to the summary.
    case Opcode::OP_BELL:
    case Opcode::OP_SHOWTABLE:
      return true;
    case Opcode::OP_SHOWTEXT:
      TX_ListTexts(tx, in.U32(1));
      return true;
    case Opcode::OP_SHOWVAR:
      SelectVariable(tx.stage, tx.current, in.Word(1));
      break;
    case Opcode::OP_SHOWLOC:
      if (!SelectLocation(tx, in)) return false;
      break;
    default:
      return false;
  }
  TX_ShowItem(tx, {.naming = Naming::NameOnly});
  return true;
}

}  // namespace zq::engine
