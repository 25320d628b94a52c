/*
 * Compiles the statements that show something while the program runs: listings, dialogues that ask
 * for a value, and CHECK. Each puts an OP_DISPLAY in front, then an instruction for each item, and
 * closes with OP_DISPLAYEND. The opening instruction takes its counters from a position in the
 * stage that moves on with each display, so the order of compiling decides which words a statement
 * owns. CHECK also sets a jump around its display, so that it is passed over when the condition
 * holds.
 */
#include "compiler/statements/display_statements.h"

#include "compiler/code/display_item.h"
#include "compiler/code/emitter.h"
#include "compiler/code/positions.h"
#include "compiler/conditions/condition.h"
#include "compiler/directory/tables.h"
#include "compiler/directory/variables.h"
#include "compiler/expressions/loads.h"
#include "compiler/expressions/variable_syntax.h"
#include "compiler/labels/label_writer.h"
#include "compiler/listing/diagnostics.h"
#include "compiler/reader/constants.h"
#include "compiler/reader/statement_reader.h"
#include "compiler/stage/stage.h"
#include "compiler/texts/text_compiler.h"
#include "compiler/work_area.h"
#include "framework/text/strings.h"

namespace zq::compiler {
namespace {

constexpr int kCounterWords = 4;  // Of each display statement, in the count and list area.
constexpr int kReplyCodes = 2;    // Yes and no.
constexpr int kMaxLetteredCodes = 26;

// The letters of LIST CSV(T,H,Q).
struct CsvFlags {
  bool tabs = false;
  bool namesRow = false;
  bool labelsRow = false;
};

// The position is emitted before it moves on: if it stands at 8, this display owns words 8 to 11
// and the next one starts at 12.
void OpenDisplay(COMRTI& rt, DisplayKind kind, CsvFlags flags = {}) {
  OBJECT(rt, Opcode::OP_DISPLAY, Long{rt.stage.countListPosition}, kind, flags.tabs, flags.namesRow,
         flags.labelsRow);
  rt.stage.countListPosition += kCounterWords;
}

// Letters may come in any order, and commas between them are optional, so (TH) equals (T,H).
// Without a parenthesis all flags stay off.
CsvFlags ReadCsvFlags(COMRTI& rt) {
  CsvFlags flags;
  if (!rtaccept(rt, '(')) return flags;
  for (;;) {
    if (rtaccept(rt, 'T')) {
      flags.tabs = true;
    } else if (rtaccept(rt, 'H')) {
      flags.namesRow = true;
    } else if (rtaccept(rt, 'Q')) {
      flags.labelsRow = true;
    } else if (!rtaccept(rt, ',')) {
      rtaccept(rt, ')');
      return flags;
    }
  }
}

int CompileTextItem(COMRTI& rt) {
  const auto text = CompileText(rt, TextKind::Display);
  if (!text) return -1;
  OBJECT(rt, Opcode::OP_SHOWTEXT, Long{*text});
  return 0;
}

// { "&" | "*" } reference, where "&" asks for the texts of the codes and "*" for a column for each.
int CompileOperandItem(COMRTI& rt) {
  bool texts = false;
  bool spread = false;
  for (; Current(rt) == '&' || Current(rt) == '*'; rtgetc(rt)) {
    (Current(rt) == '&' ? texts : spread) = true;
  }
  // After the marks only a variable reference will do, so "&" or "*" before a quoted text is
  // refused.
  if (Current(rt) != '$') return Fail(rt, RunMessage::VariableWrongType);
  if (rtvarref(rt) != 0) return -1;
  const Variable& item = rt.statement.operand;
  if (item.IsArray() || !HasStorage(item)) return Fail(rt, RunMessage::VariableWrongType);
  // Only OP_SHOWVAR carries the two marks; the item for a location is made from the operand alone.
  OBJECTWR(rt, item.IsLocation() ? DisplayItem(item)
                                 : Pack(Opcode::OP_SHOWVAR, item.number, texts, spread));
  return 0;
}

int CompileTableItem(COMRTI& rt) {
  const auto table = rttabref(rt);
  if (!table) return -1;
  OBJECT(rt, Opcode::OP_SHOWTABLE, Long{table->itfPosition}, table->columns, table->rows,
         CopyPadded(table->name, kTableNameBytes), table->cellKind, table->kind);
  return 0;
}

// The first character selects the kind of item, and keywords are tried last. CompileListing has
// already turned LIST CSV into ListCsv, so a "#" table there falls through to ParameterError.
int CompileItem(COMRTI& rt, DisplayKind kind) {
  constexpr std::pair<std::string_view, DisplayControl> kControls[] = {
      {"BELL", DisplayControl::Bell},
      {"CLEAR", DisplayControl::Clear},
      {"SERIAL", DisplayControl::Serial}};
  if (AtQuote(rt)) return CompileTextItem(rt);
  if (Current(rt) == '$' || Current(rt) == '&' || Current(rt) == '*') return CompileOperandItem(rt);
  if (Current(rt) == '#' && kind == DisplayKind::List) return CompileTableItem(rt);
  for (const auto& [keyword, control] : kControls) {
    if (!rtkeywd(rt, keyword)) continue;
    OBJECT(rt, Opcode::OP_BELL, control);
    return 0;
  }
  return Fail(rt, RunMessage::ParameterError);
}

// Checks that the variable can take the answer.
int PrepareAnswer(COMRTI& rt, Variable& target, DisplayKind kind) {
  // A reply goes into a coded or whole-number variable; the other dialogues take any type but
  // Real. Repeats, arrays and binary variables are refused for both.
  const bool reply = kind == DisplayKind::Reply;
  const bool suits = reply ? HasType(target, {VarType::Single, VarType::Integer, VarType::Long})
                           : target.type != VarType::Real;
  if (!suits || target.repeat > 0 || target.IsArray() || target.IsBinary()) {
    return Fail(rt, RunMessage::VariableWrongType);
  }
  if (reply && target.HasCodes()) {
    // A coded reply needs codes for yes and no. A variable without storage gets a length of 2
    // here, while an existing one of length 1 is refused.
    if (!HasStorage(target)) return rtvspace(rt, target, kReplyCodes);
    return target.length < kReplyCodes ? Fail(rt, RunMessage::VariableWrongLength) : 0;
  }
  if (target.HasCodes() && target.length > kMaxLetteredCodes) {
    return Fail(rt, RunMessage::VariableDefinitionTooLong);
  }
  // Only a coded reply is given space above. Any other target must already have it, and the
  // message depends on whether it has codes.
  if (HasStorage(target)) return 0;
  return Fail(rt,
              target.HasCodes() ? RunMessage::VariableWrongLength : RunMessage::CvarNeedsLength);
}

// The condition as it is written, for the listing of a CHECK.
std::uint32_t WriteConditionText(COMRTI& rt) {
  // This only peeks, so the condition is still there for rttest to compile. The text stops at the
  // comma or at kMaxLiteralLength.
  TextItem text;
  text.elements.push_back({{PeekUpTo(rt, ',', kMaxLiteralLength)}, TextLevel::Header, {}});
  return rttxatt(rt, text);
}

}  // namespace

// ["CSV" [flags]] item { "." item }
int CompileListing(COMRTI& rt, DisplayKind kind) {
  if (kind == DisplayKind::ErrorList && RequireDataStage(rt) != 0) return -1;
  if (kind == DisplayKind::List && rtkeywd(rt, "CSV")) kind = DisplayKind::ListCsv;
  // The flags are read before OP_DISPLAY is emitted, because that instruction holds them.
  OpenDisplay(rt, kind, kind == DisplayKind::ListCsv ? ReadCsvFlags(rt) : CsvFlags{});
  do {
    if (CompileItem(rt, kind) != 0) return -1;
  } while (rtaccept(rt, '.'));
  OBJECT(rt, Opcode::OP_DISPLAYEND);
  return 0;
}

// definition "." prompt
int CompileDialogue(COMRTI& rt, DisplayKind kind) {
  if (RequireDataStage(rt) != 0) return -1;
  OpenDisplay(rt, kind);
  // A reference, because rtvardef fills this entry further down and PrepareAnswer may then give it
  // space.
  Variable& target = rt.statement.definition.entry;
  if (rtvardef(rt, Repeat::Allowed, InlineTexts::Refused) != 0 ||
      PrepareAnswer(rt, target, kind) != 0) {
    return -1;
  }
  // Emitted only after PrepareAnswer, when the variable has its storage.
  OBJECTWR(rt, DisplayItem(target));
  if (rtexpect(rt, '.', RunMessage::ParameterError) != 0 || CompileTextItem(rt) != 0) return -1;
  OBJECT(rt, Opcode::OP_DISPLAYEND);
  return 0;
}

// [text ["."]] condition
int CompileCheck(COMRTI& rt) {
  if (RequireDataStage(rt) != 0) return -1;
  std::optional<std::uint32_t> message;
  if (AtQuote(rt)) {
    message = CompileText(rt, TextKind::Display);
    if (!message) return -1;
    rtaccept(rt, '.');
  }
  std::optional<std::uint32_t> conditionText;
  // Has to come before rttest, which reads past the condition.
  if (rt.run.opt.IsOn(Opt::CKT)) conditionText = WriteConditionText(rt);
  if (rttest(rt) != 0) return -1;

  // The condition says what should be true. Inverted, a record that meets it gives false and jumps
  // to the Check label, while one that does not runs into the error list.
  OBJECT(rt, Opcode::OP_INVERT);
  if (rtposiJump(rt, Label::Check) != 0) return -1;
  OpenDisplay(rt, DisplayKind::ErrorList);
  // Either text may be absent; those present go ahead of the check items, the condition before the
  // message.
  for (const auto& text : {conditionText, message}) {
    if (text) OBJECT(rt, Opcode::OP_SHOWTEXT, Long{*text});
  }
  OBJECTN(rt, rt.statement.checkItems);
  OBJECT(rt, Opcode::OP_DISPLAYEND);
  // Placed behind OP_DISPLAYEND, so the jump skips the whole display and not just its items.
  rtposiPlace(rt, Label::Check);
  return 0;
}

}  // namespace zq::compiler
