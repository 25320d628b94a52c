/*
 * Compiles the statements that give texts to variables, tables and special texts. rttext turns the
 * statement code into a set of text kinds, reads and checks the targets, compiles the right-hand
 * side once into a Texts of positions in the labels file, and then stores those positions in each
 * target, so that several targets share one stored text. Assignment starts after both sides have
 * been read, so a syntax error there changes no target. The GLOBAL forms name no single target;
 * they leave the result in rt.texts, for tables or for variables.
 */
#include "compiler/text_statements.h"

#include <vector>

#include "compiler/code/format_settings.h"
#include "compiler/directory/tables.h"
#include "compiler/directory/variables.h"
#include "compiler/expressions/variable_syntax.h"
#include "compiler/labels/label_writer.h"
#include "compiler/labels/text_fields.h"
#include "compiler/listing/diagnostics.h"
#include "compiler/listing/listing.h"
#include "compiler/reader/names.h"
#include "compiler/reader/statement_reader.h"
#include "compiler/texts/text_compiler.h"
#include "compiler/work_area.h"
#include "framework/text/strings.h"

namespace zq::compiler {
namespace {

using enum TextKind;

constexpr std::size_t kMostTargets = 100;
constexpr std::size_t kMostSources = 40;
// A text joined to itself statement after statement would otherwise grow without bounds.
constexpr std::size_t kMostJoinedWords = 4'000'000;

constexpr TextKind kSlotKinds[] = {FL, V, H, VT, HT, BT, FT, IT, Special};

// What the statement's right-hand side comes to: a text of each of its kinds.
struct Texts {
  // Slots hold positions in the labels file, where 0 means no text. Slots of other kinds may be
  // filled too, and this set tells which ones count.
  TextKinds kinds;
  TextSlots slots;
  int items = 0;
};

struct Target {
  enum class Kind { Variable, Table, Special };
  Kind kind;
  std::string name;
};

// The GLOBAL statements stand in the same order as the plain ones.
TextKinds KindsOf(Statement code) {
  constexpr TextKinds kKinds[] = {{HT},       {BT},     {FT}, {H},  {VT},     {V},
                                  kItemTexts, {VT, HT}, {IT}, {FL}, {Special}};
  // The array is indexed by the distance from HT or GlobalHT, so its order must follow the
  // enumerators: HT itself gives 0 and {HT}, the next code 1 and {BT}.
  const Statement first = code >= Statement::GlobalHT ? Statement::GlobalHT : Statement::HT;
  return kKinds[static_cast<int>(code) - static_cast<int>(first)];
}

// The items that the V or H text of a table must have.
int ItemsOf(const TableDirEntry& table, TextKinds kinds) {
  // The total has no item of its own: 6 columns want 5 items. When the kinds include H, the
  // columns decide, even if V is there too.
  if (kinds.Has(H)) return table.columns - 1;
  return table.kind == TableKind::Statistics ? 1 : table.rows - 1;
}

// Assignment dereferences the results of the same lookups without testing them, so each target
// must pass here first.
int CheckTarget(COMRTI& rt, TextKinds kinds, const Target& target) {
  if (target.kind == Target::Kind::Variable) {
    if (!rtvarfind(rt, target.name)) {
      return Fail(rt, RunMessage::VariableReferencedBeforeDefinition);
    }
    if (kinds.Has(IT)) return Fail(rt, RunMessage::ItSpecifiedForVariable);
  } else if (target.kind == Target::Kind::Table) {
    if (!rttabfFind(rt, target.name)) return Fail(rt, RunMessage::TableNotPreviouslyDefined);
    if (kinds.Has(FL)) return Fail(rt, RunMessage::ItSpecifiedForVariable);
  } else if (!FindSpecialText(target.name) && !IsIgnored(rt, "%" + target.name)) {
    return Fail(rt, RunMessage::FaultySpecialTextName);
  }
  return 0;
}

// A name without a mark is of the same kind as the one before it.
std::optional<Target> ReadTarget(COMRTI& rt, TextKinds kinds, std::optional<Target::Kind> kind) {
  // In "#A, B, $C" the name B is a table like A, and C is a variable. The first name has no kind
  // to inherit and needs its mark, except for special texts, where the "%" may be left out.
  if (kinds.Has(Special)) {
    rtaccept(rt, '%');
    kind = Target::Kind::Special;
  } else if (rtaccept(rt, '$')) {
    kind = Target::Kind::Variable;
  } else if (rtaccept(rt, '#')) {
    kind = Target::Kind::Table;
  }
  if (!kind) return Refuse(rt, RunMessage::UnrecognisedNameType);
  if (kind == Target::Kind::Variable && IsDigit(Current(rt))) {
    return Refuse(rt, RunMessage::TextForLocation);
  }
  const std::optional<std::string> name = kind == Target::Kind::Variable ? rtvarnm(rt)
                                          : kind == Target::Kind::Table  ? rttabnm(rt)
                                                                         : rtname3(rt);
  if (!name) return std::nullopt;
  return Target{*kind, *name};
}

std::optional<Target> CurrentTarget(COMRTI& rt) {
  const CurrentItem& item = rt.texts.current;
  if (item.kind == CurrentItem::Kind::None) return Refuse(rt, RunMessage::NoReferenceForText);
  return Target{
      item.kind == CurrentItem::Kind::Table ? Target::Kind::Table : Target::Kind::Variable,
      item.name};
}

// [target { "," target }] "="
int ReadTargets(COMRTI& rt, TextKinds kinds, std::vector<Target>& targets) {
  // With nothing before the "=", the current item is the target, and the loop runs once because no
  // comma follows. Special texts have no such default.
  const bool unnamed = Current(rt) == '=' && !kinds.Has(Special);
  std::optional<Target::Kind> kind;
  do {
    if (targets.size() == kMostTargets) return Fail(rt, RunMessage::TooManyNamesInList);
    const std::optional<Target> target = unnamed ? CurrentTarget(rt) : ReadTarget(rt, kinds, kind);
    if (!target || CheckTarget(rt, kinds, *target) != 0) return -1;
    kind = target->kind;
    targets.push_back(*target);
  } while (rtaccept(rt, ','));
  return rtexpect(rt, '=', RunMessage::ExpectedEquals);
}

int ReadLiteralSource(COMRTI& rt, Texts& source) {
  const std::optional<TextItem> text = rttxcomp(rt, source.kinds);
  if (!text) return -1;
  const std::uint32_t position = rttxatt(rt, *text);
  // One stored text serves each kind, so the slots are filled alike, and the kinds asked for
  // decide which are used.
  for (const TextKind kind : kSlotKinds) source.slots[kind].position = position;
  source.items = ItemCount(*text);
  return 0;
}

int ReadVariableSource(COMRTI& rt, Texts& source) {
  if (source.kinds.Has(IT)) return Fail(rt, RunMessage::ItSpecifiedForVariable);
  if (rtvarref(rt) != 0) return -1;
  const Variable& variable = rt.statement.operand;
  if (variable.IsArray() || variable.IsLocation()) return Fail(rt, RunMessage::VariableWrongType);
  for (const auto& [kind, position] : kVariableTexts) {
    source.slots[kind].position = variable.*position;
  }
  source.items = variable.HasCodes() ? variable.length : 1;
  return 0;
}

int ReadTableSource(COMRTI& rt, Texts& source) {
  if (source.kinds.Has(FL)) return Fail(rt, RunMessage::ItSpecifiedForVariable);
  const std::optional<TableDirEntry> table = rttabref(rt);
  if (!table) return -1;
  // A table's own positions are relative; LabelsPosition turns them into positions in the labels
  // file, and AssignToTable converts them back for the table that receives them.
  for (const auto& [kind, position] : kTableTexts) {
    source.slots[kind].position =
        static_cast<std::uint32_t>(table->LabelsPosition(*table.*position));
  }
  source.items = ItemsOf(*table, source.kinds);
  return 0;
}

// text | "$" variable | "#" table
int ReadSource(COMRTI& rt, Texts& source) {
  if (AtQuote(rt)) return ReadLiteralSource(rt, source);
  const char mark = Current(rt);
  if (mark != '$' && mark != '#') return Fail(rt, RunMessage::ExpectedNameOrText);
  if (source.kinds.Has(Special)) return Fail(rt, RunMessage::SpecialNeedsText);
  if ((mark == '$' ? ReadVariableSource(rt, source) : ReadTableSource(rt, source)) != 0) return -1;
  // With VT and HT asked for, a table that has just one of them is refused.
  for (const TextKind kind : kSlotKinds) {
    if (source.kinds.Has(kind) && source.slots[kind].position == 0) {
      return Fail(rt, RunMessage::NoTextAllocated);
    }
  }
  return 0;
}

// Reads the parts back from the labels file, so literals and references are treated alike, and
// writes one new text per kind. Items are added up once, not per kind: 3 + 4 gives 7. The word
// count starts afresh for each kind and is tested before the part is appended.
std::optional<Texts> Join(COMRTI& rt, const std::vector<Texts>& sources) {
  Texts joined{.kinds = sources.front().kinds};
  for (const Texts& source : sources) joined.items += source.items;
  for (const TextKind kind : kSlotKinds) {
    if (!joined.kinds.Has(kind)) continue;
    TextItem text;
    std::size_t words = 0;
    for (const Texts& source : sources) {
      const auto part = ReadTextItem(rt.run, FileUnit::Labels, source.slots[kind].position);
      if (!part) {
        AbortOnDamage(rt, FLNAME(rt.run, FileUnit::Labels));
        return std::nullopt;
      }
      words += EncodeTextItem(*part).size();
      if (words > kMostJoinedWords) return Refuse(rt, RunMessage::TooMuchText);
      AppendText(text, *part);
    }
    joined.slots[kind].position = rttxatt(rt, text);
  }
  return joined;
}

// source { "+" source }, up to the statement's comma. Only lists of items can be joined.
std::optional<Texts> ReadSources(COMRTI& rt, TextKinds kinds) {
  std::vector<Texts> sources;
  do {
    if (sources.size() == kMostSources) return Refuse(rt, RunMessage::TooManyItemsForConcatenation);
    // Kinds outside kItemTexts stop after one source, so a "+" there fails the comma test below.
    if (ReadSource(rt, sources.emplace_back(Texts{.kinds = kinds})) != 0) return std::nullopt;
  } while (kinds.HasAnyOf(kItemTexts) && rtaccept(rt, '+'));
  if (Current(rt) != ',') return Refuse(rt, RunMessage::StatementNotTerminatedProperly);
  // A lone source keeps its position, so a target given the text of another variable or table
  // shares it instead of getting a copy.
  return sources.size() == 1 ? sources.front() : Join(rt, sources);
}

void ReportItemCount(COMRTI& rt, const std::string& explanation) {
  rterror(rt, RunMessage::WrongItemCountInText);
  rtlist(rt, explanation);
}

int AssignToVariable(COMRTI& rt, const std::string& name, const Texts& texts) {
  Variable variable = *rtvarfind(rt, name);
  if (texts.kinds.HasAnyOf(kItemTexts)) {
    if (!variable.HasCodes() && texts.items != 1) return Fail(rt, RunMessage::OnlyOneTextElement);
    // A wrong count is reported, but 0 is returned: this variable keeps its texts, and the targets
    // after it are still served. For a variable without codes, a count other than 1 fails the
    // statement instead.
    if (variable.HasCodes() && texts.items != variable.length) {
      ReportItemCount(
          rt, Format("%d items, $%s has %d", texts.items, variable.name.c_str(), variable.length));
      return 0;
    }
  }
  for (const auto& [kind, position] : kVariableTexts) {
    if (texts.kinds.Has(kind)) variable.*position = texts.slots[kind].position;
  }
  return rtvarf(rt, variable, Use::Update);
}

void AssignToTable(COMRTI& rt, const std::string& name, const Texts& texts) {
  TableDirEntry table = *rttabfFind(rt, name);
  const int wanted = ItemsOf(table, texts.kinds);
  // As with variables, a wrong count is reported and leaves this table unchanged.
  if (texts.kinds.HasAnyOf(kItemTexts) && texts.items != wanted) {
    const bool statistics = texts.kinds.Has(V) && table.kind == TableKind::Statistics;
    return ReportItemCount(rt, Format("%d items, #%-8s has %d%s", texts.items, table.name.c_str(),
                                      wanted, statistics ? "" : "L"));
  }
  // A continuation is printed under the titles and the banner of the table before it.
  const TextKinds kept = rtfmtld(rt, table).IsOn(Opt::CON) ? TextKinds{H, VT, HT, IT} : TextKinds{};
  // Kinds in kept are passed over without a message, and the others asked for are still stored.
  for (const auto& [kind, position] : kTableTexts) {
    if (!texts.kinds.Has(kind) || kept.Has(kind)) continue;
    table.*position = RelativePosition(table, texts.slots[kind].position);
  }
  // A BT text takes the place of the filter code that AddTable copied in; CompileGlobal does the
  // same for the global one.
  if (texts.kinds.Has(BT)) table.filterCode = 0;
  rttabfUpdate(rt, table);
}

int AssignToSpecial(COMRTI& rt, const std::string& name, const Texts& texts) {
  // Tested first, because CheckTarget lets ignored names through even if FindSpecialText does not
  // know them.
  if (IsIgnored(rt, "%" + name)) return 0;
  if (texts.items > 1) return Fail(rt, RunMessage::OnlyOneTextElement);
  rt.labels.specialPos[*FindSpecialText(name)] = texts.slots[Special].position;
  WriteSpecialTexts(rt);
  return 0;
}

int Assign(COMRTI& rt, const Target& target, const Texts& texts) {
  if (target.kind == Target::Kind::Variable) return AssignToVariable(rt, target.name, texts);
  if (target.kind == Target::Kind::Special) return AssignToSpecial(rt, target.name, texts);
  AssignToTable(rt, target.name, texts);
  return 0;
}

// ("$" | "#") ("=" sources | "UNSET")
int CompileGlobal(COMRTI& rt, TextKinds kinds) {
  const bool forTables = rtaccept(rt, '#');
  if (!forTables && !rtaccept(rt, '$')) return Fail(rt, RunMessage::UnrecognisedNameType);
  // UNSET skips the reading and stores these defaults, with position 0 and no items, over the
  // globals of the statement's kinds.
  std::optional<Texts> texts = Texts{};
  if (!rtkeywd(rt, "UNSET")) {
    if (rtexpect(rt, '=', RunMessage::ExpectedEquals) != 0) return -1;
    texts = ReadSources(rt, kinds);
    if (!texts) return -1;
  }
  TextSlots& globals = forTables ? rt.texts.forTables : rt.texts.forVariables;
  for (const TextKind kind : kSlotKinds) {
    if (kinds.Has(kind)) globals[kind] = {texts->slots[kind].position, texts->items};
  }
  if (forTables && kinds.Has(BT)) rt.texts.filterCode = 0;
  return EndStatement(rt);
}

}  // namespace

int rttext(COMRTI& rt) {
  const TextKinds kinds = KindsOf(rt.statementCode);
  if (rt.statementCode >= Statement::GlobalHT) return CompileGlobal(rt, kinds);
  std::vector<Target> targets;
  if (ReadTargets(rt, kinds, targets) != 0) return -1;
  const std::optional<Texts> texts = ReadSources(rt, kinds);
  if (!texts) return -1;
  // Targets are served in order, and a failure ends the loop without undoing the ones before it.
  for (const Target& target : targets) {
    if (Assign(rt, target, *texts) != 0) return -1;
  }
  return EndStatement(rt);
}

}  // namespace zq::compiler
