// The definition of a variable that holds codes. The value's code gathers them in the engine's list
// A, from which the last instruction stores them; the value also fixes how many codes there are.

#include <string_view>
#include <vector>

#include "compiler/code/emitter.h"
#include "compiler/conditions/condition.h"
#include "compiler/definitions/definitions.h"
#include "compiler/directory/variables.h"
#include "compiler/expressions/expression.h"
#include "compiler/expressions/loads.h"
#include "compiler/expressions/variable_syntax.h"
#include "compiler/labels/label_writer.h"
#include "compiler/labels/text_fields.h"
#include "compiler/listing/diagnostics.h"
#include "compiler/listing/listing.h"
#include "compiler/reader/statement_reader.h"
#include "compiler/texts/text_compiler.h"
#include "compiler/work_area.h"
#include "framework/text/strings.h"

namespace zq::compiler {
namespace {

// The limit is inclusive: 150 codes by 200 make 30000 and pass, 151 by 200 are refused.
constexpr std::int64_t kMaxCrossedCodes = 30000;

struct ListOperator {
  std::string_view keyword;
  Opcode opcode;
};
constexpr ListOperator kListOperators[] = {
    {".AND.", Opcode::OP_LAND2}, {".OR.", Opcode::OP_LOR2}, {".EOR.", Opcode::OP_LXOR2}};

// The texts given along with the values, joined, for one of the definition's kinds of text.
struct TextStream {
  TextKinds kinds;
  TextItem text{};
  // Has to equal the number of codes whenever CheckItemCounts runs.
  int items = 0;
};
using TextStreams = std::vector<TextStream>;

int& CodeCount(COMRTI& rt) { return rt.statement.definition.codeCount; }

// Runs after each group of texts and once more at the end of the definition. The last run catches
// codes that follow the last text, and kinds of text that were announced but not given. The
// listing shows the counts of the first stream that differs.
int CheckItemCounts(COMRTI& rt, const TextStreams& streams) {
  for (const TextStream& stream : streams) {
    if (stream.items == CodeCount(rt)) continue;
    rtlist(rt,
           Format("%d items, $%s has %d", stream.items, Target(rt).name.c_str(), CodeCount(rt)));
    return Fail(rt, RunMessage::WrongItemCountInText);
  }
  return 0;
}

bool AtItemText(const COMRTI& rt) { return Current(rt) == ':' || Current(rt) == ';'; }

// ":" text, once for each stream.
int CompileItemTexts(COMRTI& rt, TextStreams& streams) {
  if (Target(rt).IsLocation()) return Fail(rt, RunMessage::TextForLocation);
  // A definition that names no kinds of text gets its one stream with the first text it meets.
  // Streams still empty at the end therefore mean that there are no texts to attach.
  if (streams.empty()) streams.push_back({kItemTexts});
  for (TextStream& stream : streams) {
    if (!AtItemText(rt)) return Fail(rt, RunMessage::TextStringEmptyOrMissing);
    rtgetc(rt);
    if (!AtQuote(rt)) return Fail(rt, RunMessage::TextStringEmptyOrMissing);
    const auto text = rttxcomp(rt, stream.kinds);
    if (!text) return -1;
    AppendText(stream.text, *text);
    // Items add up over the whole list. After two codes with two texts, a third code needs one
    // more text, which brings both counts to three.
    stream.items += ItemCount(*text);
  }
  // Another mark after the last stream has had its text means more texts than kinds.
  return AtItemText(rt) ? Fail(rt, RunMessage::TooMuchText) : CheckItemCounts(rt, streams);
}

// item { "," item }, where an item is a test, its texts, or both. Only the beginning of the next
// statement ends the list.
int CompileValueList(COMRTI& rt, std::optional<Variable> first, TextStreams& streams) {
  Condition condition{.rt = rt, .defining = true};
  // The operand that CompileValue has already read belongs to the first item alone, so it is
  // dropped before the second pass.
  for (;; first.reset()) {
    // An item that begins with ":" has no test of its own and goes straight to its texts.
    if ((first || Current(rt) != ':') && rttestItem(condition, first) != 0) return -1;
    if (AtItemText(rt) && CompileItemTexts(rt, streams) != 0) return -1;
    // The comma before the next statement is left current, because CompileCodeDefinition checks
    // for it.
    if (Current(rt) != ',' || StatementFollows(rt)) return 0;
    rtgetc(rt);
  }
}

// %WMAX and %WMIN list their own codes. The value of any other expression is the code, which tells
// nothing of how many there can be.
int CompileComputedCode(COMRTI& rt) {
  if (rtexpr(rt) != 0) return -1;
  OBJECT(rt, Opcode::OP_AEND);
  if (CodeCount(rt) > kMaxDefinedCodes) return Fail(rt, RunMessage::VariableDefinitionTooLong);
  // The expression has listed its codes itself, so the value needs no rounding or range check.
  if (CodeCount(rt) > 0) return 0;
  // The number of codes must come from the variable here, so a first definition has to state its
  // length.
  if (Target(rt).length == 0) return Fail(rt, RunMessage::VariableWrongLength);
  OBJECT(rt, Opcode::OP_AROUND);
  // The rounded value is checked against 1 up to the length of the variable.
  OBJECT(rt, Opcode::OP_ARANGE16, 1, Target(rt).length);
  return CountCodes(rt, Target(rt).length);
}

// Checks an operand of ".BY." or of the list operators.
int CheckListOperand(COMRTI& rt, const Variable& operand, std::initializer_list<VarType> types) {
  // The CSV test comes first so that such a field gets its own message and not the one about
  // types.
  if (operand.IsCsvField()) return Fail(rt, RunMessage::FaultyVariableName);
  if (operand.IsArray() || !HasType(operand, types)) return Fail(rt, RunMessage::VariableWrongType);
  // An operand without storage has nothing to load yet. This is the case of a new variable that is
  // used in its own definition.
  return HasStorage(operand) ? 0 : Fail(rt, RunMessage::FaultyVariableSelfReference);
}

int MultiplyCodes(COMRTI& rt, int factor) {
  // The product is formed in 64 bits, so it cannot overflow before it is compared. On failure the
  // count stays as it was.
  if (std::int64_t{CodeCount(rt)} * factor > kMaxCrossedCodes) {
    return Fail(rt, RunMessage::VariableDefinitionTooLong);
  }
  CodeCount(rt) *= factor;
  return 0;
}

// { ".BY." S variable }: one code for each combination, the last variable running fastest.
int CompileClassification(COMRTI& rt, const Variable& first) {
  // The first operand was read by CompileValue without a list of allowed types, so its type is
  // checked here. The later ones go through ReadOperand, which gets the type.
  if (CheckListOperand(rt, first, {VarType::Single}) != 0) return -1;
  LoadInteger(rt, first);
  OBJECT(rt, Opcode::OP_BSETA);
  CodeCount(rt) = first.length;
  while (rtkeywd(rt, ".BY.")) {
    const auto next = ReadOperand(rt, {VarType::Single});
    if (!next) return -1;
    LoadInteger(rt, *next);
    // The instruction needs the count from before this crossing, so it is emitted ahead of
    // MultiplyCodes. With 2 codes by 3 it gets 2 and 3, the count becomes 6, and the pair (2,1) is
    // code 4.
    OBJECT(rt, Opcode::OP_INDEX2, CodeCount(rt), next->length);
    if (MultiplyCodes(rt, next->length) != 0) return -1;
  }
  OBJECT(rt, Opcode::OP_ARANGE16, 1, CodeCount(rt));
  return 0;
}

struct ListOperand {
  Variable variable;
  bool negated;
};

// [".NOT."] reference
std::optional<ListOperand> ReadListOperand(COMRTI& rt) {
  // The negation belongs to this operand alone and has to be read before the reference.
  const bool negated = rtkeywd(rt, ".NOT.");
  const auto variable = ReadOperand(rt, {VarType::Single, VarType::Multi, VarType::Column});
  if (!variable) return std::nullopt;
  return ListOperand{*variable, negated};
}

void EmitListOperand(COMRTI& rt, const ListOperand& operand) {
  ListAllCodes(rt, operand.variable);
  // What a negated list contains depends on how many codes there are, so the instruction gets the
  // length of the operand.
  if (operand.negated) OBJECT(rt, Opcode::OP_LNOR2, operand.variable.length);
}

// The codes so far go to list B, and list A starts afresh.
void PutListAside(COMRTI& rt) {
  // List A has to be copied before it is restarted, or the codes gathered so far would be lost.
  OBJECT(rt, Opcode::OP_LISTBA);
  OBJECT(rt, Opcode::OP_LISTA);
}

// An operand of one code stands for all the codes of the other, or for none.
int CompileListOperation(COMRTI& rt, Opcode opcode) {
  const auto operand = ReadListOperand(rt);
  if (!operand) return -1;
  const int length = operand->variable.length;
  // A reference to the count of the definition, so widening the list below also updates the size
  // that SettleSize will see.
  int& codes = CodeCount(rt);
  // Lengths 5 and 5, 1 and 5, or 5 and 1 go together; 3 and 5 do not.
  if (length != codes && length != 1 && codes != 1) {
    return Fail(rt, RunMessage::VariableWrongLength);
  }
  // One code so far and an operand of five: the list is widened to five and the count becomes 5.
  // This has to happen while the earlier codes are still in list A.
  if (codes < length) OBJECT(rt, Opcode::OP_LISTALL, codes = length);
  PutListAside(rt);
  EmitListOperand(rt, *operand);
  // Now list A holds the operand, and a single code is spread over the full count in the same way.
  if (length == 1) OBJECT(rt, Opcode::OP_LISTALL, codes);
  OBJECT(rt, opcode, codes);
  return 0;
}

int CompileCrossing(COMRTI& rt) {
  const auto operand = ReadListOperand(rt);
  if (!operand) return -1;
  PutListAside(rt);
  EmitListOperand(rt, *operand);
  OBJECT(rt, Opcode::OP_CROSS, operand->variable.length);
  // Three codes crossed with an operand of four make 12. The count grows after the instruction,
  // which needs just the length of the operand.
  return MultiplyCodes(rt, operand->variable.length);
}

// Looks ahead without reading the operator, so CompileValue can use it to choose a form and
// CompileListExpression can still find the keyword in place.
const ListOperator* NextListOperator(COMRTI& rt) {
  for (const ListOperator& listOperator : kListOperators) {
    if (LookingAt(rt, listOperator.keyword)) return &listOperator;
  }
  return nullptr;
}

// { operator operand } | { ".BY." operand }
int CompileListExpression(COMRTI& rt, const ListOperand& first) {
  if (CheckListOperand(rt, first.variable, {VarType::Single, VarType::Multi, VarType::Column}) !=
      0) {
    return -1;
  }
  EmitListOperand(rt, first);
  CodeCount(rt) = first.variable.length;
  // Crossings and list operators do not mix. An operator after a ".BY." chain stays unread, and
  // CompileCodeDefinition then refuses it because it expects a comma.
  if (LookingAt(rt, ".BY.")) {
    while (rtkeywd(rt, ".BY.")) {
      if (CompileCrossing(rt) != 0) return -1;
    }
    return 0;
  }
  // Operators have no precedence and work from left to right: a .OR. b .AND. c means (a .OR. b)
  // .AND. c.
  while (const ListOperator* listOperator = NextListOperator(rt)) {
    rtkeywd(rt, listOperator->keyword);
    if (CompileListOperation(rt, listOperator->opcode) != 0) return -1;
  }
  return 0;
}

int CompileValue(COMRTI& rt, TextStreams& streams) {
  if (Current(rt) == '%') return CompileComputedCode(rt);
  const bool single = Target(rt).type == VarType::Single;
  // For an S variable ".NOT." is left unread and goes to the value list as part of a test.
  const bool negated = !single && rtkeywd(rt, ".NOT.");
  if (!negated && Current(rt) != '$') return CompileValueList(rt, std::nullopt, streams);

  if (rtvarref(rt, Repeat::Allowed, CsvField::Allowed) != 0) return -1;
  // A copy, because reading the next reference puts another variable into the operand of the
  // statement.
  const Variable first = rt.statement.operand;
  const bool crossed = LookingAt(rt, ".BY.");
  if (single && crossed) return CompileClassification(rt, first);
  // A lone reference without negation or operator is no list expression. It becomes the first item
  // of a value list, where a test may follow it.
  if (!single && (negated || crossed || NextListOperator(rt) != nullptr)) {
    return CompileListExpression(rt, {first, negated});
  }
  return CompileValueList(rt, first, streams);
}

// Gives a new variable its storage, and checks that the codes fit one that has it already.
int SettleSize(COMRTI& rt) {
  Variable& target = Target(rt);
  const int codes = CodeCount(rt);
  if (target.type == VarType::Column) {
    // Each column holds kPunchRows codes. With twelve rows, codes 1 to 12 stay in the first
    // column, and 13 codes need (13 - 1) / 12 = 1 column more, which must still lie within the
    // record.
    const bool fits = target.location + (codes - 1) / kPunchRows <= rt.stage.layout.recordColumns;
    return fits ? 0 : Fail(rt, RunMessage::LocationOutsideBuffer);
  }
  if (HasStorage(target)) {
    // A second definition must give exactly as many codes as the variable has, because its storage
    // does not change.
    return codes == target.length ? 0 : Fail(rt, RunMessage::FaultyVariableRedefinition);
  }
  return codes == 0 ? Fail(rt, RunMessage::VariableWrongLength) : rtvspace(rt, target, codes);
}

int AttachTexts(COMRTI& rt, const TextStreams& streams) {
  if (streams.empty()) return 0;
  Variable& target = Target(rt);
  for (const TextStream& stream : streams) SetTexts(target, stream.kinds, rttxatt(rt, stream.text));
  // A variable without a text of the one kind takes over that of the other. This follows the loop
  // because the loop may set either of them.
  if (target.textX == 0) target.textX = target.textV;
  return rtvarf(rt, target, Use::Update);
}

// Used by ORDEFINE, for which CompileDefine admits M variables and columns. The new codes wait in
// list B while the present ones are loaded into A, and the union is what StoreCodes then stores.
void JoinEarlierCodes(COMRTI& rt) {
  const Variable& target = Target(rt);
  const int codes = CodeCount(rt);
  PutListAside(rt);
  if (target.IsArray()) {
    OBJECT(rt, Opcode::OP_ARRCODES, ArrayCodes::ListTarget, 1, codes);
  } else if (target.type == VarType::Multi) {
    ListAllCodes(rt, target);
  } else {
    // Codes beyond the twelfth run on into the following columns.
    for (Variable column = target; (column.location - target.location) * kPunchRows < codes;
         ++column.location) {
      // For 30 codes the loop visits three columns, at offsets 0, 12 and 24, and stops at 36.
      ListAllCodes(rt, column);
    }
  }
  OBJECT(rt, Opcode::OP_LOR2, codes);
}

void StoreCodes(COMRTI& rt) {
  const Variable& target = Target(rt);
  // Arrays are asked about first, since their elements are of type S or M too and would otherwise
  // be stored as plain variables.
  if (target.IsArray()) {
    OBJECT(rt, Opcode::OP_ARRLS, ArrayAccess::Store);
  } else if (target.IsBinary()) {
    OBJECT(rt, Opcode::OP_COLOFCODE, Long{target.location});
  } else if (target.type == VarType::Single) {
    // The code takes up part of a record word, so the instruction gets its shift and the mask of
    // the other bits.
    OBJECT(rt, Opcode::OP_SSTORE, Long{target.recordWord}, CodeShift(target), OtherBits(target));
  } else if (target.type == VarType::Multi) {
    EmitOnCodes(rt, Opcode::OP_MSTORE, target);
  } else {
    OBJECT(rt, Opcode::OP_PUNCHCODES, Long{target.location}, CodeCount(rt));
  }
}

}  // namespace

int CompileCodeDefinition(COMRTI& rt) {
  Definition& definition = rt.statement.definition;
  const Variable& target = definition.entry;
  definition.selfReference = target.type == VarType::Multi;
  TextStreams streams;
  // One stream for each announced kind, in that order, which is also the order in which the texts
  // of an item must come.
  for (const TextKinds kinds : definition.inlineTexts) streams.push_back({kinds});

  // List A has to be started before the value is compiled, since the code of the value adds to it.
  if (target.type == VarType::Single && rt.run.opt.IsOn(Opt::EMS)) {
    OBJECT(rt, Opcode::OP_LISTASV, target.number);
  } else {
    OBJECT(rt, Opcode::OP_LISTA);
  }
  if (CompileValue(rt, streams) != 0) return -1;
  // The value must reach up to the last comma of the statement; whatever the value compilers left
  // unread is refused here.
  if (Current(rt) != ',') return Fail(rt, RunMessage::StatementNotTerminatedProperly);
  // Storage is settled before texts are attached, and the final count of codes is compared with
  // the texts in between.
  if (SettleSize(rt) != 0 || CheckItemCounts(rt, streams) != 0 || AttachTexts(rt, streams) != 0) {
    return -1;
  }
  // The earlier codes must be joined before the store, which would otherwise replace them.
  if (rt.statementCode == Statement::OrDefine) JoinEarlierCodes(rt);
  StoreCodes(rt);
  return 0;
}

}  // namespace zq::compiler
