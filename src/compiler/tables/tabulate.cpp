// The body of TABULATE: rows "*" columns ["+" weight]. Its code puts the record's row codes in list
// A and its column codes in list B, and then counts every combination.

#include <algorithm>
#include <utility>
#include <variant>

#include "compiler/code/emitter.h"
#include "compiler/directory/variables.h"
#include "compiler/expressions/loads.h"
#include "compiler/listing/diagnostics.h"
#include "compiler/reader/constants.h"
#include "compiler/reader/names.h"
#include "compiler/reader/statement_reader.h"
#include "compiler/tables/table_definition.h"
#include "compiler/work_area.h"
#include "framework/code_frames.h"
#include "framework/text/strings.h"

namespace zq::compiler {
namespace {

constexpr int kStatisticsRows = 4;
constexpr int kDefaultTextValues = 1000;
constexpr int kMaxSigColumns = 90;
// The value kinds of OP_AUTOVALUE are the table kinds, but for numbers ten less.
constexpr int kNumericValueKindOffset = 10;

// Without a variable or a number, an axis has only its total.
struct Axis {
  std::optional<Variable> variable;
  std::optional<int> number;  // One row or column of an existing table.

  int Codes() const { return variable ? variable->length : 0; }
  std::uint16_t VariableNumber() const {
    return static_cast<std::uint16_t>(variable ? variable->number : 0);
  }
};

struct Tabulation {
  TableDirEntry table;  // With the shape that this statement gives it.
  Axis rows{};
  Axis columns{};
  // Empty when the statement gives no weight; EmitWeights then falls back on jyWeight, if the
  // stage has it.
  std::variant<std::monostate, double, Variable> weight{};
};

// Each bit of the stage's mask must be set in the variable's levels: with mask 3, levels 7 pass
// and levels 1 fail. A mask of 0 lets any variable through.
int CheckLevel(COMRTI& rt, const Variable& variable) {
  const std::uint16_t mask = rt.stage.select.levelMask;
  const bool available = (variable.levels & mask) == mask;
  return available ? 0 : Fail(rt, RunMessage::VariableNotAvailableAtCurrentLevel);
}

std::optional<Variable> ReadAtLevel(COMRTI& rt, std::initializer_list<VarType> types) {
  auto variable = ReadOperand(rt, types);
  if (!variable || CheckLevel(rt, *variable) != 0) return std::nullopt;
  return variable;
}

// The total is not counted along with a single row or column.
int ReadAxisNumber(COMRTI& rt, Axis& axis, bool allowed, Opt countTotal) {
  axis.number = rtint16(rt);
  if (!axis.number) return -1;
  // Number 0 is the total itself and leaves the option as it is.
  if (*axis.number > 0) rt.run.opt.Set(countTotal, 0);
  return allowed ? 0 : Fail(rt, RunMessage::PartOnlyInRedefinition);
}

// Picks the first text kind that holds the variable's full length. A longer variable falls through
// to LongTextValues, and EmitValueRow cuts the text to what that kind keeps.
TableKind ValueKindOf(const Variable& variable) {
  if (variable.type == VarType::Real) return TableKind::RealValues;
  if (variable.type != VarType::Character) return TableKind::IntegerValues;
  for (const TableKind kind : {TableKind::ShortTextValues, TableKind::MediumTextValues}) {
    if (variable.length <= ValueTextLength(kind)) return kind;
  }
  return TableKind::LongTextValues;
}

// values ")"
int ReadValueCount(COMRTI& rt, TableDirEntry& table) {
  const auto values = rtint16(rt);
  if (!values) return -1;
  if (*values < 1) return Fail(rt, RunMessage::TableWrongSize);
  table.values = static_cast<std::uint16_t>(*values);
  return CloseBracket(rt);
}

// reference ["(" values ")"]
int ReadRowVariable(COMRTI& rt, Tabulation& tabulation) {
  using enum VarType;
  TableDirEntry& table = tabulation.table;
  const auto& variable = tabulation.rows.variable =
      ReadAtLevel(rt, {Single, Multi, Real, Integer, Long, Character, Column, Field});
  if (!variable) return -1;
  if (!HasStorage(*variable)) return Fail(rt, RunMessage::CvarNeedsLength);

  const bool counted = rtaccept(rt, '(');
  if (counted && IsColumnOrField(*variable)) return Fail(rt, RunMessage::VariableWrongType);
  // Set ahead of the count, so that a count in brackets replaces it.
  if (variable->type == Character) table.values = kDefaultTextValues;
  if (counted && ReadValueCount(rt, table) != 0) return -1;
  // Coded variables and locations stay at Counts, the kind set by rttabx. The others become a
  // value table with a count, as an Integer with (50) does, or Statistics without one. A Character
  // variable has a count of at least 1 by now, so it cannot end up as Statistics.
  if (variable->HasCodes() || IsColumnOrField(*variable)) return 0;
  table.kind = table.values > 0 ? ValueKindOf(*variable) : TableKind::Statistics;
  return 0;
}

// ["&" code frame] [number | "@" reference | variable]
int ReadRows(COMRTI& rt, Tabulation& tabulation, bool isNew) {
  Axis& rows = tabulation.rows;
  if (rtaccept(rt, '&')) {
    const auto frame = rttxtnm(rt);
    if (!frame) return -1;
    if (FindCodeFrame(rt.run, *frame) == nullptr) return Fail(rt, RunMessage::CodeFrameNotFound);
  }
  if (Current(rt) == '$') return ReadRowVariable(rt, tabulation);
  if (IsDigit(Current(rt))) {
    // Tested before the number is read, while its first digit is still current: a continuation may
    // give row 1, but 12 is refused for a new table.
    const bool firstOfContinuation =
        rt.run.opt.IsOn(Opt::CON) && Current(rt) == '1' && !IsDigit(Peek(rt));
    return ReadAxisNumber(rt, rows, !isNew || firstOfContinuation, Opt::ITR);
  }
  if (rtaccept(rt, '@')) {
    using enum VarType;
    // This form asks for statistics even when the variable has codes, so a Single does not get a
    // row per code.
    tabulation.table.kind = TableKind::Statistics;
    rows.variable = ReadAtLevel(rt, {Single, Real, Integer, Long, Field});
    return rows.variable ? 0 : -1;
  }
  if (rt.stage.select.stub != 0) rows.variable = VariableByNumber(rt, rt.stage.select.stub);
  return 0;
}

// [number | variable]
int ReadColumns(COMRTI& rt, Axis& columns, bool isNew) {
  if (IsDigit(Current(rt))) return ReadAxisNumber(rt, columns, !isNew, Opt::ITC);
  if (Current(rt) == '$') {
    columns.variable = ReadAtLevel(rt, {VarType::Single, VarType::Multi});
    return columns.variable ? 0 : -1;
  }
  if (rt.stage.select.banner == 0) return 0;
  columns.variable = VariableByNumber(rt, rt.stage.select.banner);
  return CheckLevel(rt, *columns.variable);
}

// ["+" (number | variable)]
int ReadWeight(COMRTI& rt, Tabulation& tabulation) {
  if (!rtaccept(rt, '+')) return 0;
  if (Current(rt) == '$') {
    const auto weight =
        ReadAtLevel(rt, {VarType::Single, VarType::Real, VarType::Integer, VarType::Long});
    if (weight) tabulation.weight = *weight;
    return weight ? 0 : -1;
  }
  if (!AtNumber(rt)) return Fail(rt, RunMessage::FaultyWeightSpecification);
  const auto weight = rtreal(rt);
  if (weight) tabulation.weight = *weight;
  return weight ? 0 : -1;
}

// A numbered axis keeps the size that the table has.
int SettleRows(COMRTI& rt, Tabulation& tabulation) {
  TableDirEntry& table = tabulation.table;
  if (tabulation.rows.number) {
    return *tabulation.rows.number < table.rows ? 0 : Fail(rt, RunMessage::TableWrongSize);
  }
  // Worked out as an int and checked before it is narrowed to 16 bits. Five codes give 6 rows with
  // the total; a statistics table has its fixed 4, whatever the variable.
  int rows = (IsValueTable(table.kind) ? table.values : tabulation.rows.Codes()) + 1;
  if (table.kind == TableKind::Statistics) rows = kStatisticsRows;
  if (rows > kMaxTableRows) return Fail(rt, RunMessage::TableHasTooManyRows);
  table.rows = static_cast<std::uint16_t>(rows);
  return 0;
}

// Both remembered counts are replaced with or without CON, since the next statement compares
// itself with this one. The two results are held in variables because a combined condition could
// skip the second exchange. A mismatch is reported and drops CON, and compilation goes on.
void CheckContinuation(COMRTI& rt, const TableDirEntry& table) {
  const bool sameColumns = std::exchange(rt.stage.previousColumns, table.columns) == table.columns;
  const bool samePairs =
      std::exchange(rt.stage.previousSigColumns, table.sigColumns) == table.sigColumns;
  if (!rt.run.opt.IsOn(Opt::CON) || (sameColumns && samePairs)) return;
  rterror(rt, RunMessage::SuppressHeadingColumns);
  rt.run.opt.Set(Opt::CON, 0);
}

// The tests that allow for respondents in both of two columns need a count for every pair.
bool CountsPairs(const FormatOptions& options) {
  constexpr int kOverlapTest = 5;
  constexpr int kCorrectedOverlapTest = 6;
  constexpr int kVarianceWithOverlap = 3;
  const int test = options.Number(Opt::SIG);
  return test == kOverlapTest || test == kCorrectedOverlapTest ||
         options.Number(Opt::TTV) == kVarianceWithOverlap;
}

// Needs the options of the head, because SIG and TTV decide whether pairs are counted. Five codes
// give 6 columns and, with pairs, 5 sigColumns; a single code has no partner and gets 0. Pairs
// also lower the limit, from 5001 columns to 91.
int SettleColumns(COMRTI& rt, Tabulation& tabulation) {
  TableDirEntry& table = tabulation.table;
  const bool pairs = CountsPairs(rt.run.opt);
  if (!tabulation.columns.number) {
    const int codes = tabulation.columns.Codes();
    table.columns = static_cast<std::uint16_t>(codes + 1);
    table.sigColumns = static_cast<std::uint16_t>(pairs && codes > 1 ? codes : 0);
  } else if (*tabulation.columns.number >= table.columns) {
    return Fail(rt, RunMessage::TableWrongSize);
  }
  CheckContinuation(rt, table);
  const bool fits = table.columns <= (pairs ? kMaxSigColumns + 1 : kMaxTableColumns);
  return fits ? 0 : Fail(rt, RunMessage::TableHasTooManyColumns);
}

bool IsWhole(const TablePart& part) {
  const TablePart whole = WholeTable(part.table);
  return part.form != TablePart::Form::Elements && part.section == TableSection::All &&
         part.rows == whole.rows && part.columns == whole.columns;
}

// Counting keeps to a part by leaving out codes. That needs fixed rows and columns, and no option
// that looks at all of a record's codes.
bool CanCountPart(const COMRTI& rt, const TablePart& part, const TableDirEntry& table) {
  const FormatOptions& options = rt.run.opt;
  const bool allRows = part.rows == WholeTable(part.table).rows;
  const bool allColumns = part.columns == WholeTable(part.table).columns;
  const bool rowsSeparable =
      table.kind == TableKind::Counts && !options.IsOn(Opt::ANR) && !options.IsOn(Opt::TLT);
  // The row counts must agree here, because the part's bounds refer to the existing shape, while
  // CheckRedefinition compares just the product. ANR and TLT matter when rows are left out, ANC
  // when columns are.
  return part.form == TablePart::Form::Block && part.section == TableSection::All &&
         table.rows == part.table.rows && part.rows.first > 0 && part.columns.first > 0 &&
         (allRows || rowsSeparable) && (allColumns || !options.IsOn(Opt::ANC));
}

// The new counts go into the place that the table already has, so kind, number of cells,
// sigColumns and the size of the value list must match. Since the product is compared, a table of
// 6 rows by 4 columns may be filled again as 4 by 6, provided that the target is the whole table.
int CheckRedefinition(COMRTI& rt, const TableDirEntry& table, const TablePart& target) {
  const TableDirEntry& existing = target.table;
  if (table.kind != existing.kind) return Fail(rt, RunMessage::TableWrongType);
  if (table.rows * table.columns != existing.rows * existing.columns ||
      table.sigColumns != existing.sigColumns ||
      ValueListSpace(table) != ValueListSpace(existing)) {
    return Fail(rt, RunMessage::TableWrongSize);
  }
  if (IsWhole(target) || CanCountPart(rt, target, table)) return 0;
  return Fail(rt, RunMessage::FaultyTablePartId);
}

// A block runs over a whole batch of records before the next begins, and touches only a short
// stretch of the table data.
void EnterBlockFor(COMRTI& rt, const TableDirEntry& table) {
  if (rt.stage.type != StageType::Tables || rt.run.noLoop) return;
  const std::int64_t first = table.itfPosition - ValueListSpace(table);
  const std::int64_t last = table.itfPosition + CellSpace(table) - 1;
  BlockWindow& window = rt.stage.blockWindow;
  if (first >= window.first && last <= window.last) return;
  rtblockClose(rt);
  rtblockOpen(rt);
  // The window is at least kBlockSpace long and grows for a larger table, so tables placed close
  // behind share the block. If kBlockSpace were 1000, a table at 5001 to 5400 would open 5001 to
  // 6000; a next one ending at 5900 would stay inside, and one ending at 6100 would start a new
  // block.
  window = {first, std::max(last, first + kBlockSpace - 1)};
}

// The first weight depends on the stage alone. For the second, a constant or variable in the
// statement takes precedence over jyWeight. A constant of 0 counts as given, because the test is
// for the type held and not for the value.
void EmitWeights(COMRTI& rt, const Tabulation& tabulation) {
  const Selection& select = rt.stage.select;
  if (select.wrWeight) {
    LoadValue(rt, *select.wrWeight);
    OBJECT(rt, Opcode::OP_WEIGHT1SET);
  }
  if (const double* constant = std::get_if<double>(&tabulation.weight)) {
    OBJECT(rt, Opcode::OP_KF64, *constant);
  } else if (const Variable* variable = std::get_if<Variable>(&tabulation.weight)) {
    LoadValue(rt, *variable);
  } else if (select.jyWeight) {
    LoadValue(rt, *select.jyWeight);
  } else {
    return;
  }
  OBJECT(rt, Opcode::OP_WEIGHT2SET);
}

// Lists those codes of the axis that fall within the bounds, which count the total as 1.
void EmitAxis(COMRTI& rt, const Axis& axis, int size, Bounds bounds) {
  // Code c stands at place c + 1, so the bounds are shifted down by one. With size 6, bounds 1 to
  // 6 give codes 1 to 5, bounds 3 to 4 give codes 2 and 3, and bounds 1 to 1 give first 1 and last
  // 0, an empty range. Bounds that reach into the pairs are cut at size.
  const int first = std::max(bounds.first - 1, 1);
  const int last = std::min(bounds.last, size) - 1;
  const Variable* variable = axis.variable ? &*axis.variable : nullptr;
  // The full axis of a variable that is not a location takes a shorter way, with no OP_LISTCHECK
  // emitted here.
  if (variable != nullptr && !variable->IsLocation() && first == 1 && last == axis.Codes()) {
    if (variable->type == VarType::Multi) return EmitOnCodes(rt, Opcode::OP_MCODES, *variable);
    return OBJECT(rt, Opcode::OP_SCODE, Long{variable->recordWord}, variable->bitOffset,
                  kWordBits - variable->bitCount, variable->length);
  }
  // An empty optional compares less than any number, so an axis without a number fails here.
  // Number 0 fails as well, being below first, and lists nothing.
  if (axis.number >= first && axis.number <= last) {
    OBJECT(rt, Opcode::OP_CONSTCODE, *axis.number, size);
  } else if (variable != nullptr && first <= last) {
    if (first > 1) OBJECT(rt, Opcode::OP_CONSTCODE, 0, first - 1);
    ListCodes(rt, *variable, first, last - first + 1);
  }
  OBJECT(rt, Opcode::OP_LISTCHECK);
}

// The row of a value table is the place of the value in the table's list.
void EmitValueRow(COMRTI& rt, const TableDirEntry& table, const Variable& variable) {
  int valueKind = static_cast<int>(table.kind);
  if (variable.type == VarType::Character) {
    const auto kept = static_cast<int>(ValueTextLength(table.kind));
    LoadText(rt, {variable, {1, std::min<int>(variable.length, kept)}});
  } else {
    (variable.type == VarType::Real ? LoadValue : LoadInteger)(rt, variable);
    valueKind -= kNumericValueKindOffset;
  }
  // The list is found by going back from the cells, so ValueListSpace must give the same size as
  // it did when rttspace placed the table.
  OBJECT(rt, Opcode::OP_AUTOVALUE, Long{table.itfPosition - ValueListSpace(table)}, valueKind,
         table.values, rt.run.opt.Number(Opt::ICT), rt.run.opt.Number(Opt::ANV));
  OBJECT(rt, Opcode::OP_LISTCHECK);
}

std::uint16_t CountFlags(const FormatOptions& options, const TablePart& part) {
  std::uint16_t flags = 0;
  // EmitAxis works with codes from 1 up, so totals are asked for here, and just when the part
  // takes in row or column 1. For a single row above 0, ReadAxisNumber has already switched ITR
  // off.
  if (options.IsOn(Opt::ITC) && part.columns.first == 1) flags |= kCountTotalColumn;
  if (options.IsOn(Opt::ITR) && part.rows.first == 1) flags |= kCountTotalRow;
  if (options.IsOn(Opt::ANV)) flags |= kCountDefinedOnly;
  if (options.IsOn(Opt::TLT)) flags |= kCountThreeLineTotal;
  return flags;
}

void EmitCount(COMRTI& rt, const Tabulation& tabulation, const TablePart& part) {
  const TableDirEntry& table = tabulation.table;
  const bool statistics = table.kind == TableKind::Statistics;
  // Has to come first: it may close the open block, and the table's code must land in the one that
  // covers its cells.
  EnterBlockFor(rt, table);
  OBJECT(rt, Opcode::OP_RESET);
  EmitWeights(rt, tabulation);

  // Statistics and value kinds are set along with a row variable, so these two branches can
  // dereference it.
  if (statistics) {
    LoadValue(rt, *tabulation.rows.variable);
    OBJECT(rt, Opcode::OP_SUMV);
  } else if (IsValueTable(table.kind)) {
    EmitValueRow(rt, table, *tabulation.rows.variable);
  } else {
    EmitAxis(rt, tabulation.rows, table.rows, part.rows);
  }
  OBJECT(rt, Opcode::OP_LISTB);
  EmitAxis(rt, tabulation.columns, table.columns, part.columns);
  // Pair cells follow the ordinary columns, so a part that ends at or before table.columns needs
  // no pairs.
  if (part.columns.last > table.columns) {
    OBJECT(rt, Opcode::OP_PAIRCODES, table.columns, table.sigColumns);
  }

  const FormatOptions& options = rt.run.opt;
  OBJECT(rt, statistics ? Opcode::OP_TABINC : Opcode::OP_TABCOUNT, Long{table.itfPosition},
         RowLength(table), table.rows, table.cellKind, options.Number(Opt::ANC),
         options.Number(Opt::ANR), CountFlags(options, part));
}

int PlaceNewTable(COMRTI& rt, Tabulation& tabulation, TableDefinition& definition) {
  TableDirEntry& table = definition.target.table = tabulation.table;
  table.rowVariable = tabulation.rows.VariableNumber();
  table.columnVariable = tabulation.columns.VariableNumber();
  // The cell kind settles the size of a cell, so it is changed before rttspace measures the table.
  if (!std::holds_alternative<std::monostate>(tabulation.weight)) {
    table.cellKind = CellKind::DoubleEffective;
  }
  if (rttspace(rt, definition) != 0) return -1;
  // Brings back the position that rttspace assigned, which EmitCount reads from the tabulation.
  tabulation.table = table;
  return 0;
}

}  // namespace

int rttabx(COMRTI& rt, TableDefinition& definition) {
  const TablePart& target = definition.target;
  // A copy: for a redefinition it starts with the existing size, which a numbered axis keeps. Kind
  // and values are reset, so that the statement sets them anew.
  Tabulation tabulation{target.table};
  tabulation.table.kind = TableKind::Counts;
  tabulation.table.values = 0;
  if (ReadRows(rt, tabulation, definition.isNew) != 0 ||
      rtexpect(rt, '*', RunMessage::ExpectedStar) != 0 ||
      ReadColumns(rt, tabulation.columns, definition.isNew) != 0 ||
      SettleRows(rt, tabulation) != 0 || SettleColumns(rt, tabulation) != 0 ||
      ReadWeight(rt, tabulation) != 0) {
    return -1;
  }
  const int settled = definition.isNew ? PlaceNewTable(rt, tabulation, definition)
                                       : CheckRedefinition(rt, tabulation.table, target);
  if (settled != 0) return -1;
  // Without ITB a new table still gets its place, but this statement emits no code to fill it.
  if (rt.run.opt.IsOn(Opt::ITB)) {
    // A whole table is counted in the shape of this statement, which may be 4 by 6 where the
    // target's bounds still say 6 by 4.
    EmitCount(rt, tabulation, IsWhole(target) ? WholeTable(tabulation.table) : target);
  }
  return 0;
}

}  // namespace zq::compiler
