/*
 * Parses what stands at a "$", either as the target of a definition or as an operand in an
 * expression. A definition is built up in the statement's definition entry, which later references
 * to "$$" and "$*" read, so rtvardef has to come before them. A reference ends up in the
 * statement's operand, where callers pick it up. The directory decides whether a name is new, and
 * new names get their class and record space here.
 */
#include "compiler/expressions/variable_syntax.h"

#include <algorithm>

#include "compiler/code/display_item.h"
#include "compiler/code/emitter.h"
#include "compiler/directory/variables.h"
#include "compiler/expressions/operands.h"
#include "compiler/listing/diagnostics.h"
#include "compiler/reader/constants.h"
#include "compiler/reader/names.h"
#include "compiler/reader/statement_reader.h"
#include "compiler/texts/text_compiler.h"
#include "compiler/work_area.h"
#include "framework/text/strings.h"

namespace zq::compiler {
namespace {

constexpr std::size_t kMostInlineTexts = 3;
constexpr std::size_t kMostCheckWords = 1000;
constexpr int kCsvValuesPerField = 9999;

bool InDefine(const COMRTI& rt) {
  return rt.statementCode == Statement::Define || rt.statementCode == Statement::OrDefine;
}

bool InArrayTemp(const COMRTI& rt) { return rt.statementCode == Statement::ArrayTemp; }

VarType ReadTypeLetter(COMRTI& rt) {
  if (rtaccept(rt, 'S')) return VarType::Single;
  if (rtaccept(rt, 'M')) return VarType::Multi;
  if (rtaccept(rt, 'W')) return VarType::Real;
  if (rtaccept(rt, 'I')) return VarType::Integer;
  if (rtaccept(rt, 'C')) return VarType::Character;
  if (rtaccept(rt, 'J')) return VarType::Long;
  // No letter is not an error yet: it suits a data location or a known name, and DefineNew refuses
  // it for a new one.
  return VarType::None;
}

std::optional<TextKinds> ReadTextLetter(COMRTI& rt) {
  if (rtaccept(rt, 'X')) return kItemTexts;
  if (rtkeywd(rt, "FL")) return TextKinds{TextKind::FL};
  if (rtaccept(rt, 'V')) return TextKinds{TextKind::V};
  if (rtaccept(rt, 'H')) return TextKinds{TextKind::H};
  return std::nullopt;
}

int ReadInlineTextKinds(COMRTI& rt, std::vector<TextKinds>& list) {
  // The loop also stops after the third kind; a fourth letter is then reported by the caller,
  // which expects the "$".
  while (Current(rt) != '$' && list.size() < kMostInlineTexts) {
    const std::optional<TextKinds> kinds = ReadTextLetter(rt);
    // An unknown letter and a repeated kind get the same message.
    if (!kinds || std::ranges::count(list, *kinds) > 0) return Fail(rt, RunMessage::ExpectedDollar);
    list.push_back(*kinds);
  }
  return 0;
}

int DefineLocation(COMRTI& rt, Repeat repeat) {
  Variable& entry = rt.statement.definition.entry;
  // A data location brings its own type, so a written type letter is refused, and an array cannot
  // be placed on one.
  if (entry.type != VarType::None || InArrayTemp(rt)) {
    return Fail(rt, RunMessage::FaultyVariableRedefinition);
  }
  const std::optional<Variable> location = rtdloc(rt, repeat);
  if (!location) return -1;
  entry = *location;
  entry.existing = true;
  return 0;
}

int Redefine(COMRTI& rt, const Variable& known) {
  Variable& entry = rt.statement.definition.entry;
  // The written type must be saved first, because the known variable replaces the whole entry in
  // the next step.
  const VarType writtenType = entry.type;
  entry = known;
  entry.existing = true;
  // The redefinition is reported even when it is acceptable; the checks below decide whether the
  // statement fails.
  rterror(rt, RunMessage::RedefinedVariable);
  if (InArrayTemp(rt) || (writtenType != VarType::None && writtenType != known.type)) {
    return Fail(rt, RunMessage::FaultyVariableRedefinition);
  }
  // For an array the target is one element, so its indexes follow the name and are compiled here.
  if (known.IsArray() && CompileElement(rt, known, ElementUse::Target) != 0) return -1;
  return 0;
}

VarClass ClassOfNewVariable(const COMRTI& rt, std::string_view name) {
  if (InArrayTemp(rt)) return VarClass::Array;
  // Names in X are temporary just in the data stage, and not when the run turns that off. The name
  // must not be empty, as its first character is read.
  const bool marked =
      ToUpper(name.front()) == 'X' && rt.stage.type == StageType::Data && !rt.run.xNotTemp;
  return marked || IsReservedName(name) ? VarClass::Temporary : VarClass::Record;
}

// "(" size ")"
int ReadSize(COMRTI& rt, Variable& entry) {
  // The caller has seen a "(". For a type that has no size it cannot be one, so "=" was expected.
  if (!entry.HasCodes() && entry.type != VarType::Character) {
    return Fail(rt, RunMessage::ExpectedEquals);
  }
  rtgetc(rt);
  const std::optional<int> size = rtint16(rt);
  if (!size || CloseBracket(rt) != 0) return -1;
  // The character after the size is checked before space is reserved, so a badly ended statement
  // does not get as far as asking for that size.
  if (InDefine(rt) && Current(rt) != ',') {
    return Fail(rt, RunMessage::StatementNotTerminatedProperly);
  }
  if (!InDefine(rt) && Current(rt) != '.') return Fail(rt, RunMessage::ParameterError);
  return rtvspace(rt, entry, *size);
}

int DefineNew(COMRTI& rt, const std::string& name) {
  Variable& entry = rt.statement.definition.entry;
  if (entry.type == VarType::None) return Fail(rt, RunMessage::VariableWrongType);
  entry.name = name;
  entry.levels = rt.stage.select.levelMask;
  entry.varClass = ClassOfNewVariable(rt, name);
  if (InArrayTemp(rt)) {
    entry.subKind = SubKind::Array;
    // An array stops here, before any space in the record is asked for.
    return 0;
  }
  // Types with codes are entered by rtvarf, while the others get their space at once. For a C
  // variable the size is not known yet, so 0 is passed and ReadSize asks again when a "(" follows.
  if ((entry.HasCodes() ? rtvarf(rt, entry, Use::Definition) : rtvspace(rt, entry, 0)) != 0) {
    return -1;
  }
  return Current(rt) == '(' ? ReadSize(rt, entry) : 0;
}

// "$$": the codes that the definition has so far.
std::optional<Variable> SelfReference(COMRTI& rt) {
  const Definition& definition = rt.statement.definition;
  // "$$" is refused until the definition has allowed it.
  if (!definition.selfReference) return Refuse(rt, RunMessage::FaultyVariableSelfReference);
  Variable operand;
  operand.name = definition.entry.name;
  operand.type = VarType::Multi;
  // The length is the number of codes so far, so the same "$$" can cover more codes later in the
  // definition. The record word is left unset, which BitOfCode and HasStorage take as the sign of
  // "$$".
  operand.length = operand.bitCount = static_cast<std::uint16_t>(definition.codeCount);
  operand.bitOffset = 1;
  return operand;
}

// The column's header is the variable's title too.
int ReadCsvHeader(COMRTI& rt, Variable& entry) {
  const std::optional<std::uint32_t> header = CompileText(rt, TextKind::CsvHeader);
  if (!header) return -1;
  entry.csvHeader = entry.textVT = entry.textHT = *header;
  // The entry has changed since it was entered, so the directory has to be updated too.
  return rtvarf(rt, entry, Use::Update);
}

// "$*": the CSV field of the variable being defined.
std::optional<Variable> CsvFieldReference(COMRTI& rt, CsvField csv) {
  Variable& entry = rt.statement.definition.entry;
  // The number identifies the field in the load instruction, so an entry that has none yet cannot
  // be referred to.
  if (!rt.run.csvData || csv == CsvField::Refused || entry.number == 0) {
    return Refuse(rt, RunMessage::FaultyVariableName);
  }
  Variable operand;
  operand.name = entry.name;
  operand.operandKind = OperandKind::CsvField;
  operand.bitOffset = 1;
  operand.type = entry.type;
  if (entry.type == VarType::Single || entry.type == VarType::Integer) operand.type = VarType::Long;
  if (entry.type == VarType::Multi) {
    operand.type = VarType::Field;
    // One field may hold many values for an M variable, so it is presented as a repeated field.
    operand.repeat = kCsvValuesPerField;
  }
  if (AtQuote(rt) && ReadCsvHeader(rt, entry) != 0) return std::nullopt;
  return operand;
}

std::optional<Variable> ReadReference(COMRTI& rt, Repeat repeat, CsvField csv) {
  if (!rtaccept(rt, '$')) return Refuse(rt, RunMessage::ExpectedDollar);
  // The character after the "$" decides: a digit, a second "$" or a "*" must be recognised before
  // a name is read.
  if (IsDigit(Current(rt))) return rtdloc(rt, repeat);
  if (rtaccept(rt, '$')) return SelfReference(rt);
  if (rtaccept(rt, '*')) return CsvFieldReference(rt, csv);
  const std::optional<std::string> name = rtvarnm(rt);
  if (!name) return std::nullopt;
  // A variable in the directory comes before a reserved name, so a reserved one is made just when
  // the lookup finds nothing.
  if (auto known = rtvarfind(rt, *name)) return known;
  if (IsReservedName(*name)) return MakeReservedVariable(rt, *name);
  return Refuse(rt, RunMessage::VariableReferencedBeforeDefinition);
}

}  // namespace

int rtvardef(COMRTI& rt, Repeat repeat, InlineTexts texts) {
  Definition& definition = rt.statement.definition;
  // Everything from the previous definition is dropped, so its inline texts, codes and permission
  // for "$$" do not carry over.
  definition = {};
  definition.entry.type = ReadTypeLetter(rt);
  if (texts == InlineTexts::Allowed && definition.entry.HasCodes() &&
      ReadInlineTextKinds(rt, definition.inlineTexts) != 0) {
    return -1;
  }
  if (rtexpect(rt, '$', RunMessage::ExpectedDollar) != 0) return -1;
  // The current item is cleared before the name is read, so a failed name or a data location does
  // not leave texts attached to the variable before.
  if (InDefine(rt)) rt.texts.current = {};
  if (IsDigit(Current(rt))) return DefineLocation(rt, repeat);

  const std::optional<std::string> name = rtvarnm(rt);
  if (!name) return -1;
  if (InDefine(rt)) rt.texts.current = {CurrentItem::Kind::Variable, *name};
  const std::optional<Variable> known = rtvarfind(rt, *name);
  return known ? Redefine(rt, *known) : DefineNew(rt, *name);
}

int rtvarref(COMRTI& rt, Repeat repeat, CsvField csv) {
  const std::optional<Variable> operand = ReadReference(rt, repeat, csv);
  if (!operand) return -1;
  // The old operand is replaced just after a successful read; on failure it keeps its earlier
  // value.
  rt.statement.operand = *operand;
  // An array has no one value to show.
  if (rt.statementCode != Statement::Check || operand->IsArray()) return 0;
  Words& items = rt.statement.checkItems;
  AppendOperand(items, DisplayItem(*operand));
  // The limit is tested after the item is added: exactly 1000 words still pass.
  return items.size() > kMostCheckWords ? Fail(rt, RunMessage::CheckStatementTooLong) : 0;
}

}  // namespace zq::compiler
