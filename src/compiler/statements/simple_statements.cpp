// The way to each simple statement, and those that only steer: the jumps, SELECT and IGNORE.

#include <algorithm>
#include <utility>

#include "compiler/code/emitter.h"
#include "compiler/code/format_settings.h"
#include "compiler/code/positions.h"
#include "compiler/expressions/loads.h"
#include "compiler/listing/diagnostics.h"
#include "compiler/reader/constants.h"
#include "compiler/reader/statement_reader.h"
#include "compiler/stage/stage.h"
#include "compiler/statements/display_statements.h"
#include "compiler/statements/record_statements.h"
#include "compiler/statements/statements.h"
#include "compiler/tables/table_definition.h"
#include "compiler/work_area.h"
#include "framework/text/strings.h"

namespace zq::compiler {
namespace {

// One level for each bit of the 16-bit level mask.
constexpr int kMaxLevel = 16;
// The "%" of a special text is not counted, though it is stored in front of the name.
constexpr std::size_t kIgnoredNameLength = 3;
constexpr std::size_t kMaxIgnoredNames = 100;

// S variable "(" position { "," position } ")", a position for each of its codes.
int CompileComputedJump(COMRTI& rt, Opcode opcode) {
  const auto chooser = ReadOperand(rt, {VarType::Single});
  if (!chooser || OpenBracket(rt) != 0) return -1;
  // Three codes give 7. The instruction must hold this in 16 bits, so a variable of more than
  // 16383 codes is refused before anything is emitted.
  const int words = 2 * chooser->length + 1;
  if (!std::in_range<std::int16_t>(words)) return Fail(rt, RunMessage::VariableWrongLength);
  LoadInteger(rt, *chooser);
  // The size is emitted from the variable's length before the positions are read, which is why
  // their number must be compared with that length at the end.
  OBJECT(rt, opcode, words);

  int positions = 0;
  do {
    if (rtposnOperand(rt) != 0) return -1;
    ++positions;
  } while (rtaccept(rt, ','));
  if (CloseBracket(rt) != 0) return -1;
  return positions == chooser->length ? 0 : Fail(rt, RunMessage::WrongPositionCount);
}

int CompileGoTo(COMRTI& rt) {
  if (Current(rt) == '$') return CompileComputedJump(rt, Opcode::OP_GOTOA);
  // Code after a plain jump cannot be reached from above. The computed form returns earlier and
  // leaves the mark as it was.
  rt.unreachable = true;
  return rtposnJump(rt, Opcode::OP_GOTO);
}

int CompileGoOutTo(COMRTI& rt) {
  if (Current(rt) == '$') return CompileComputedJump(rt, Opcode::OP_GOOUTA);
  // Unlike after GOTO, the code that follows counts as reachable, since GOBACK can return to it.
  rt.unreachable = false;
  if (rtposnJump(rt, Opcode::OP_GOOUT) != 0) return -1;
  OBJECTN(rt, Pack(Opcode::OP_NOP, Opcode::OP_NOP));
  return 0;
}

// A jump may arrive from where other format options were in force.
int CompilePosition(COMRTI& rt) {
  // The position is defined before the options are emitted, so that a jump to it runs the code
  // that puts them in force.
  if (rtposnDefine(rt) != 0) return -1;
  rtfmtem(rt);
  return 0;
}

int SelectBuffer(COMRTI& rt) {
  const auto card = rtint16(rt);
  if (!card || RequireDataStage(rt) != 0) return -1;
  const DataLayout& layout = rt.stage.layout;
  if (!layout.HasCards() || *card < 0 || *card > layout.highestCard) {
    return Fail(rt, RunMessage::LocationOutsideBuffer);
  }
  // Card 0 is allowed as a buffer but is not a numbered card, so its use is not checked.
  if (*card > 0) CheckCardUse(rt, *card);
  rt.stage.select.buffer = *card;
  return 0;
}

// level { "." level }
int SelectLevels(COMRTI& rt) {
  std::uint16_t& mask = rt.stage.select.levelMask;
  // A new list replaces the old one instead of adding to it.
  mask = 0;
  do {
    const auto level = rtint16(rt);
    if (!level) return -1;
    if (*level < 1 || *level > kMaxLevel) return Fail(rt, RunMessage::ParameterError);
    // Level 1 is the top bit and level 16 the lowest, so "1.3" gives 0x8000 | 0x2000 = 0xA000.
    mask |= static_cast<std::uint16_t>(0x8000U >> (*level - 1));
  } while (rtaccept(rt, '.'));
  return 0;
}

// "1" | variable
int SelectWeight(COMRTI& rt, std::optional<Variable>& weight, RunMessage otherwise) {
  // An empty weight means unweighted, which is how CompileCount reads it. Clearing first makes "1"
  // enough to switch a weight off.
  weight.reset();
  if (rtaccept(rt, '1')) return 0;
  if (Current(rt) != '$') return Fail(rt, otherwise);
  weight = ReadOperand(rt, {VarType::Real, VarType::Integer, VarType::Long});
  return weight ? 0 : -1;
}

// "0" | variable
int SelectAxis(COMRTI& rt, int& number) {
  // Zero stands for no axis, so "0" needs nothing more.
  number = 0;
  if (rtaccept(rt, '0')) return 0;
  const auto axis = ReadOperand(rt, {VarType::Single, VarType::Multi});
  if (!axis) return -1;
  number = axis->number;
  return axis->IsLocation() ? Fail(rt, RunMessage::VariableWrongType) : 0;
}

int SelectOption(COMRTI& rt) {
  Selection& select = rt.stage.select;
  if (rtkeywd(rt, "BUFFER")) return SelectBuffer(rt);
  if (rtkeywd(rt, "LEVEL")) return SelectLevels(rt);
  if (rtkeywd(rt, "WR")) {
    return SelectWeight(rt, select.wrWeight, RunMessage::FaultyWeightSpecification);
  }
  if (rtkeywd(rt, "JY")) return SelectWeight(rt, select.jyWeight, RunMessage::ExpectedDollar);
  if (rtkeywd(rt, "STUB")) return SelectAxis(rt, select.stub);
  if (rtkeywd(rt, "BANNER")) return SelectAxis(rt, select.banner);
  return Fail(rt, RunMessage::ParameterError);
}

// The full stop separates options here and levels within LEVEL, whose loop takes the full stops
// that follow it. Levels therefore come last in a SELECT.
int CompileSelect(COMRTI& rt) {
  do {
    if (SelectOption(rt) != 0) return -1;
  } while (rtaccept(rt, '.'));
  return 0;
}

// A format option's code, or "%" and a special text's name.
std::optional<std::string> ReadIgnoredName(COMRTI& rt) {
  const bool special = rtaccept(rt, '%');
  std::string name;
  // Stopped guards the loop against input that ends before a separator.
  for (; !Stopped(rt) && Current(rt) != '.' && Current(rt) != ','; rtgetc(rt)) name += Current(rt);
  // The "%" stays on the stored name, which keeps a special text apart from a format option with
  // the same three characters.
  if (name.size() == kIgnoredNameLength) return special ? '%' + name : name;
  return Refuse(rt,
                special ? RunMessage::FaultySpecialTextName : RunMessage::FaultyFormatOptionName);
}

// ["OFF"] [name { "." name }]
int CompileIgnore(COMRTI& rt) {
  const bool off = rtkeywd(rt, "OFF");
  if (Current(rt) == ',') return 0;
  std::vector<std::string>& ignored = rt.formats.ignored;
  do {
    const auto name = ReadIgnoredName(rt);
    if (!name) return -1;
    // Removing the name first prevents duplicates, and lets a name that is already listed be given
    // again when the list is full.
    std::erase(ignored, *name);
    // In a do loop, continue goes to the condition, so the full stop is still read and the next
    // name is removed too.
    if (off) continue;
    if (ignored.size() == kMaxIgnoredNames) return Fail(rt, RunMessage::TooManyNamesInList);
    ignored.push_back(*name);
  } while (rtaccept(rt, '.'));
  return 0;
}

int EmitAlone(COMRTI& rt, Opcode opcode) {
  OBJECT(rt, opcode);
  return 0;
}

// The methods called here stop at the comma and leave it to rtsimple. Statements that need no
// operand emit their opcode directly.
int CompileUpToComma(COMRTI& rt) {
  switch (rt.statementCode) {
    case Statement::Tabulate:
    case Statement::PlusTabulate:
    case Statement::ManipTable:
      return rttab(rt);
    case Statement::List:
      return CompileListing(rt, DisplayKind::List);
    case Statement::Show:
      return CompileListing(rt, DisplayKind::Show);
    case Statement::EList:
      return CompileListing(rt, DisplayKind::ErrorList);
    case Statement::Hold:
      return CompileDialogue(rt, DisplayKind::Hold);
    case Statement::Reply:
      return CompileDialogue(rt, DisplayKind::Reply);
    case Statement::Accept:
      return CompileDialogue(rt, DisplayKind::Accept);
    case Statement::Checkpoint:
      return RequireDataStage(rt) != 0 ? -1 : EmitAlone(rt, Opcode::OP_CHECKPOINT);
    case Statement::Read:
      return CompileRead(rt);
    case Statement::UnloadTo:
      return CompileUnloadTo(rt);
    case Statement::Count:
      return CompileCount(rt);
    case Statement::Print:
      return CompilePrint(rt);
    case Statement::Punch:
      return CompilePunch(rt);
    case Statement::Write:
      return CompileWrite(rt);
    case Statement::Zero:
      return CompileZero(rt);
    case Statement::GoTo:
      return CompileGoTo(rt);
    case Statement::GoOutTo:
      return CompileGoOutTo(rt);
    case Statement::GoBack:
      return EmitAlone(rt, Opcode::OP_GOBACK);
    case Statement::Stop:
      // Recorded for the stage as well as emitted.
      rt.stage.stopUsed = true;
      return EmitAlone(rt, Opcode::OP_STOP);
    case Statement::Position:
      return CompilePosition(rt);
    case Statement::Select:
      return CompileSelect(rt);
    case Statement::Ignore:
      return CompileIgnore(rt);
    default:
      return Fail(rt, RunMessage::UnrecognisedStatement);
  }
}

}  // namespace

int rtsimple(COMRTI& rt) {
  // FORMAT goes its own way and does not pass through EndStatement here, while the other
  // statements have their comma taken by it.
  if (rt.statementCode == Statement::Format) return CompileFormatStatement(rt);
  return CompileUpToComma(rt) != 0 ? -1 : EndStatement(rt);
}

}  // namespace zq::compiler
