// The body of MANIPTABLE. Its code fills the engine's work array, changes it cell by cell, strictly
// from left to right, and writes it into the target. A new table takes the shape of what it gets.

#include <utility>
#include <vector>

#include "compiler/code/emitter.h"
#include "compiler/directory/tables.h"
#include "compiler/expressions/expression.h"
#include "compiler/expressions/functions.h"
#include "compiler/expressions/loads.h"
#include "compiler/labels/label_writer.h"
#include "compiler/listing/diagnostics.h"
#include "compiler/reader/constants.h"
#include "compiler/reader/statement_reader.h"
#include "compiler/tables/table_definition.h"
#include "compiler/texts/text_compiler.h"
#include "compiler/work_area.h"
#include "formats/code/limits.h"

namespace zq::compiler {
namespace {

constexpr int kStatisticCount = 8;  // The rows that %STA and %TSTA make.

// The state of one operand chain while it is compiled. The cell count and kind describe the work
// array as the code emitted so far will leave it, and later operands are measured against them.
struct Manipulation {
  COMRTI& rt;
  TableDefinition& definition;
  Function function = Function::None;  // Until its ")".
  TableDirEntry lastTable{};           // Of which a part-id alone is a part.
  // What the work array holds.
  std::int64_t cells = 0;
  CellKind cellKind{};
};

// For statements that take their size from the target: a new table has no shape until
// PlaceNewTable gives it one.
int RequireExisting(COMRTI& rt, const TableDefinition& definition) {
  return definition.isNew ? Fail(rt, RunMessage::TableNotPreviouslyDefined) : 0;
}

int RequireDouble(COMRTI& rt, const TableDirEntry& table) {
  return IsDouble(table.cellKind) ? 0 : Fail(rt, RunMessage::TableMustBeDouble);
}

// The size that a result needs, in rows, columns and the columns that have pair cells. The
// defaults describe a single column without pairs, so {8} is eight rows by one column.
struct Shape {
  std::int64_t rows;
  int columns = 1;
  int sigColumns = 0;

  std::int64_t Cells() const { return rows * (columns + PairCount(sigColumns)); }
};

// Only a part of the table's full width brings the pair cells along.
Shape ShapeOf(const TablePart& part) {
  // Two columns out of a table of five give a shape of two columns and no pairs. The full width
  // keeps the table's sigColumns.
  if (part.columns != WholeTable(part.table).columns) {
    return {part.rows.Size(), part.columns.Size()};
  }
  return {part.rows.Size(), part.table.columns, part.table.sigColumns};
}

int PlaceNewTable(COMRTI& rt, TableDefinition& definition, Shape shape, CellKind cellKind) {
  // Tested in 64 bits, before the cast below could cut the number down to one that looks valid.
  if (shape.rows > kMaxTableRows) return Fail(rt, RunMessage::TableHasTooManyRows);
  TableDirEntry& table = definition.target.table;
  table.rows = static_cast<std::uint16_t>(shape.rows);
  table.columns = static_cast<std::uint16_t>(shape.columns);
  table.sigColumns = static_cast<std::uint16_t>(shape.sigColumns);
  table.cellKind = cellKind;
  // Space is given out last, because it depends on the shape and cell kind just set.
  return rttspace(rt, definition);
}

// "(" number { "," number } ")"
int CompileLiteralTable(COMRTI& rt, TableDefinition& definition) {
  std::vector<double> numbers;
  do {
    // Passes the opening bracket the first time round and a comma after that.
    rtgetc(rt);
    const auto number = rtreal(rt);
    if (!number) return -1;
    numbers.push_back(*number);
  } while (Current(rt) == ',');
  if (CloseBracket(rt) != 0) return -1;

  const TablePart& target = definition.target;
  if (definition.isNew) {
    // Plain numbers carry no weights, so a new table becomes unweighted but keeps the precision
    // that its definition asked for.
    const CellKind cellKind =
        IsDouble(target.table.cellKind) ? CellKind::DoubleUnweighted : CellKind::SingleUnweighted;
    // "(4,5,6)" makes a new table of three rows and one column.
    if (PlaceNewTable(rt, definition, {std::ssize(numbers)}, cellKind) != 0) return -1;
  }
  // Tested after the placement, since a new table has its size only from then on. An existing one
  // must match the count of numbers exactly.
  if (target.Cells() != std::ssize(numbers)) return Fail(rt, RunMessage::TableWrongSize);
  OBJECT(rt, Opcode::OP_CONSTANTS, Long{rtlrec(rt, EncodeConstantsRecord(numbers))},
         Long{target.Cells()}, target.table.cellKind);
  return 0;
}

// low "," high ["," (value | text)] ")": changes the target's cells that lie within the range. The
// numbers are computed first, since a table cell among them passes through the work array.
int CompileRangeChange(COMRTI& rt, const TableDefinition& definition, Function function) {
  const TablePart& target = definition.target;
  const Long cells{target.Cells()};
  if (RequireExisting(rt, definition) != 0) return -1;
  // TVAL reads a third number, the value to put in. TEX reads its text later, once its cells have
  // been loaded.
  if (rtexprList(rt, function == Function::TVAL ? 3 : 2) != 0) return -1;
  LoadPart(rt, target);
  if (function != Function::TEX) {
    OBJECT(rt, function == Function::TVAL ? Opcode::OP_TVAL : Opcode::OP_TNEG, cells,
           target.table.cellKind);
    return CloseBracket(rt);
  }
  // The text form needs double cells in the target; the other two functions pass the cell kind on
  // without that test.
  if (rtexpect(rt, ',', RunMessage::FaultyFunctionPutdown) != 0 ||
      RequireDouble(rt, target.table) != 0) {
    return -1;
  }
  const auto text = CompileText(rt, TextKind::Tex);
  if (!text) return -1;
  OBJECT(rt, Opcode::OP_TEX, cells, Long{*text}, target.table.cellKind);
  return CloseBracket(rt);
}

// { "," table }, whose categories multiply to the number of cells.
std::optional<std::vector<TableDirEntry>> ReadRims(COMRTI& rt, std::int64_t cells) {
  std::vector<TableDirEntry> rims;
  std::int64_t product = 1;
  while (rtaccept(rt, ',')) {
    const auto rim = rttabref(rt);
    if (!rim) return std::nullopt;
    if (rim->columns != 1) return Refuse(rt, RunMessage::RimTableHasBanner);
    if (RequireDouble(rt, *rim) != 0) return std::nullopt;
    if (rims.size() == kMaxRims) return Refuse(rt, RunMessage::WrongNumberOfRims);
    // The first row of a rim is not a category, so rims of 4 and 5 rows give 3 * 4 = 12. Capping
    // at one above the cell count keeps many large rims from overflowing: for 12 cells, 5 * 4 = 20
    // is held as 13, which still differs.
    product = std::min(product * (rim->rows - 1), cells + 1);
    rims.push_back(*rim);
  }
  if (rims.empty()) return Refuse(rt, RunMessage::WrongNumberOfRims);
  // The test for zero is needed because a rim of one row makes the product 0, which would match an
  // empty table.
  if (product != cells || cells == 0) return Refuse(rt, RunMessage::RimCellCountDiffers);
  return rims;
}

// total "," actuals rims ")". Weights are made for the body of the table, without its totals.
int CompileRim(COMRTI& rt, TableDefinition& definition) {
  if (RequireExisting(rt, definition) != 0) return -1;
  // This narrows the definition itself, so that rtmanx later writes the weights into the body and
  // leaves the totals as they are.
  const TablePart& target = definition.target = TableBody(definition.target.table);
  if (rtexprList(rt, 1) != 0) {
    // Replaces whatever error the expression left with one that names the missing total.
    rt.pendingError = RunMessage::ExpectedNumber;
    return -1;
  }
  if (rtexpect(rt, ',', RunMessage::ExpectedComma) != 0) return -1;
  const auto actuals = rttabref(rt);
  if (!actuals) return -1;
  if (actuals->kind != target.table.kind) return Fail(rt, RunMessage::TableWrongType);
  // The bodies are compared, as totals take no part in the weighting.
  if (TableBody(*actuals).Cells() != target.Cells()) {
    return Fail(rt, RunMessage::UnbalancedTableManipulation);
  }
  const auto rims = ReadRims(rt, target.Cells());
  if (!rims) return -1;

  Words categories;
  Words positions;
  // Counts the full target, not its body, plus the rows of the rims. A target of 5 by 4 with rims
  // of 5 and 4 rows gives 20 + 9 = 29, and twice that, 58, is reserved.
  std::int64_t workCells = std::int64_t{target.table.rows} * target.table.columns;
  for (const TableDirEntry& rim : *rims) {
    AppendOperand(categories, rim.rows - 1);
    AppendOperand(positions, Long{rim.itfPosition});
    workCells += rim.rows;
  }
  ReserveWorkCells(rt, 2 * workCells, target.table.cellKind);
  LoadPart(rt, TableBody(*actuals));
  // The number of rims comes first, then their category counts, then their positions, both lists
  // in the order of the statement.
  OBJECT(rt, Opcode::OP_RIM, rims->size());
  OBJECTN(rt, Pack(categories, positions));
  return CloseBracket(rt);
}

// The shape of what the function makes of the part.
Shape ResultShape(Function function, const TablePart& part) {
  // An aggregate gives one cell and %TSTA eight rows in one column. %STA keeps the columns, so a
  // part of 4 rows by 3 columns becomes 8 by 3.
  if (IsTableAggregate(function)) return {1};
  if (function == Function::TSTA) return {kStatisticCount};
  Shape shape = ShapeOf(part);
  if (function == Function::STA) shape.rows = kStatisticCount;
  return shape;
}

int CheckFirstKind(const Manipulation& manipulation, const TablePart& part) {
  const TableKind target = manipulation.definition.target.table.kind;
  const bool statistics = manipulation.function == Function::STA;
  const bool needsCounts = statistics || manipulation.function == Function::TSTA;
  // %STA reads a statistics table and writes a table of counts. For the others the source must be
  // of the target's kind, and %TSTA needs that to be counts.
  if (part.table.kind != (statistics ? TableKind::Statistics : target) ||
      (needsCounts && target != TableKind::Counts)) {
    return Fail(manipulation.rt, RunMessage::TableWrongType);
  }
  // %STA makes its eight rows of all four.
  const bool complete = !statistics || 2 * part.rows.Size() == kStatisticCount;
  return complete ? 0 : Fail(manipulation.rt, RunMessage::UnbalancedTableManipulation);
}

// Tells a part-id from a literal table, which also opens with a bracket, by looking one character
// ahead without reading it.
bool AtPartId(COMRTI& rt) { return Current(rt) == '(' && IsOneOf(Peek(rt), "CREW"); }

// "#" name [part-id] | part-id
std::optional<TablePart> ReadPartOperand(Manipulation& manipulation) {
  COMRTI& rt = manipulation.rt;
  // A part-id alone belongs to the table named last, or to the target while none has been named.
  // Only a name changes which table that is.
  if (Current(rt) == '(') return rtcellsp(rt, manipulation.lastTable);
  auto part = ReadTablePart(rt);
  if (part) manipulation.lastTable = part->table;
  return part;
}

int LoadFirstPart(Manipulation& manipulation) {
  COMRTI& rt = manipulation.rt;
  TableDefinition& definition = manipulation.definition;
  const auto part = ReadPartOperand(manipulation);
  if (!part || CheckFirstKind(manipulation, *part) != 0) return -1;

  const Shape result = ResultShape(manipulation.function, *part);
  // A new table takes its shape from the result and its cell kind from the source, before the
  // sizes are compared below.
  if (definition.isNew && PlaceNewTable(rt, definition, result, part->table.cellKind) != 0) {
    return -1;
  }
  if (definition.target.Cells() != result.Cells()) {
    return Fail(rt, RunMessage::UnbalancedTableManipulation);
  }
  // This is the size of the part, not of the result: operands inside the function's brackets must
  // match what was loaded. ApplyFunction changes it afterwards.
  manipulation.cells = part->Cells();
  manipulation.cellKind = part->table.cellKind;
  // Reserved by the size of the result, which can exceed the part that is loaded: %STA turns four
  // rows into eight.
  ReserveWorkCells(rt, result.Cells(), manipulation.cellKind);
  LoadPart(rt, *part);
  return 0;
}

// The value register takes the place of a table part.
void SelectValue(const Manipulation& manipulation) {
  OBJECT(manipulation.rt, Opcode::OP_TPARM5, Long{manipulation.cells}, manipulation.cellKind);
}

// Eight characters of a C variable become the bytes of one cell.
int LoadTextCell(Manipulation& manipulation, const Variable& variable) {
  COMRTI& rt = manipulation.rt;
  if (RequireDouble(rt, manipulation.definition.target.table) != 0) return -1;
  // The text fills one cell, so the target must be exactly that large.
  if (manipulation.cells != 1) return Fail(rt, RunMessage::UnbalancedTableManipulation);
  const auto text = ReadTextOperand(rt, variable);
  if (!text) return -1;
  LoadText(rt, *text);
  OBJECT(rt, Opcode::OP_TXTFROM8);
  return 0;
}

// variable | number, into the value register. A first operand may be a text instead, which goes
// straight to the work array.
int CompileScalar(Manipulation& manipulation, bool first) {
  using enum VarType;
  COMRTI& rt = manipulation.rt;
  if (Current(rt) == '$') {
    const auto scalar = ReadOperand(rt, {Single, Real, Integer, Long, Character});
    if (!scalar) return -1;
    if (scalar->type == Character) {
      // A text goes straight to the work array and leaves nothing in the value register, so it
      // cannot be the right side of an operator.
      return first ? LoadTextCell(manipulation, *scalar) : Fail(rt, RunMessage::VariableWrongType);
    }
    LoadValue(rt, *scalar);
  } else {
    const auto number = rtreal(rt);
    if (!number) return -1;
    OBJECT(rt, Opcode::OP_KF64, *number);
  }
  SelectValue(manipulation);
  // As first operand the value is read into the work array, across the target's cells. Later
  // operands stop at the selection, and CompileChain emits the arithmetic.
  if (first) OBJECT(rt, Opcode::OP_TREAD);
  return 0;
}

int LoadFirstOperand(Manipulation& manipulation) {
  COMRTI& rt = manipulation.rt;
  // Relies on the order of Function: from RNK on, the functions need a named table as first
  // operand.
  if (Current(rt) == '#' || manipulation.function >= Function::RNK) {
    return Current(rt) == '#' ? LoadFirstPart(manipulation) : Fail(rt, RunMessage::ExpectedHash);
  }
  // Without a named table there is no shape for a new target to take, so from here on the target
  // must exist.
  if (RequireExisting(rt, manipulation.definition) != 0) return -1;
  if (Current(rt) == '(') return LoadFirstPart(manipulation);

  manipulation.cells = manipulation.definition.target.Cells();
  manipulation.cellKind = manipulation.definition.target.table.cellKind;
  return CompileScalar(manipulation, true);
}

int SelectOperand(Manipulation& manipulation) {
  COMRTI& rt = manipulation.rt;
  if (Current(rt) != '#' && Current(rt) != '(') return CompileScalar(manipulation, false);
  const bool named = Current(rt) == '#';
  const auto part = ReadPartOperand(manipulation);
  if (!part) return -1;
  // A part-id alone comes from a table that was accepted before, so the kind is tested only for a
  // named one.
  if (named && part->table.kind != manipulation.definition.target.table.kind) {
    return Fail(rt, RunMessage::TableWrongType);
  }
  if (part->Cells() != manipulation.cells) return Fail(rt, RunMessage::UnbalancedTableManipulation);
  SelectPart(rt, *part);
  return 0;
}

void ApplyFunction(Manipulation& manipulation) {
  COMRTI& rt = manipulation.rt;
  // Cleared here, so that a second ")" is not taken as the function's and CompileChain can tell
  // that the bracket was closed.
  const Function function = std::exchange(manipulation.function, Function::None);
  OBJECT(rt, Opcode::OP_ARRAYFN, Long{manipulation.cells}, function, manipulation.cellKind);
  // The instruction above carries the old count and later operands are held to the new one. For
  // %STA on 4 rows by 3 columns that is 12 before and 24 after.
  manipulation.cells = manipulation.definition.target.Cells();
  if (!IsTableAggregate(function)) return;
  // An aggregate leaves its answer in the value register, so it is read back as the one cell of
  // the target, for the chain to go on with.
  SelectValue(manipulation);
  OBJECT(rt, Opcode::OP_TREAD);
}

// operand { operator operand }, where the ")" of the function may follow any operand.
int CompileChain(Manipulation& manipulation) {
  constexpr std::string_view kOperatorSigns = "+-*/";  // In the order of TableOperator.
  COMRTI& rt = manipulation.rt;
  if (LoadFirstOperand(manipulation) != 0) return -1;
  for (;;) {
    // Tested after each operand and before the next operator. In "#A+#B)*2" the function gets the
    // sum, and its result is then multiplied by 2.
    if (manipulation.function != Function::None && rtaccept(rt, ')')) ApplyFunction(manipulation);
    const std::size_t sign = kOperatorSigns.find(Current(rt));
    if (sign == std::string_view::npos) break;
    rtgetc(rt);
    if (SelectOperand(manipulation) != 0) return -1;
    // The sign's index plus one is the operator, so "*" at index 2 becomes 3. Emitting it at once,
    // operand by operand, is what gives the chain no precedence.
    OBJECT(rt, Opcode::OP_TARITH, static_cast<TableOperator>(sign + 1));
  }
  return manipulation.function == Function::None ? 0 : Fail(rt, RunMessage::ExpectedParenthesis);
}

// literal table | ["%" function "("] chain
int FillWorkArray(COMRTI& rt, TableDefinition& definition) {
  // A bracket opens a literal table unless a part-id letter follows it.
  if (Current(rt) == '(' && !AtPartId(rt)) return CompileLiteralTable(rt, definition);
  const auto function = Current(rt) == '%' ? rtfunc(rt) : Function::None;
  if (!function) return -1;
  if (*function == Function::RIM) return CompileRim(rt, definition);
  // Depends on TEX, TVAL and TNEG standing together in Function, in that range.
  if (*function >= Function::TEX && *function <= Function::TNEG) {
    return CompileRangeChange(rt, definition, *function);
  }
  const bool onCells = *function == Function::None || IsFunctionOfOneNumber(*function) ||
                       (*function >= Function::RNK && *function <= Function::TSTA);
  if (!onCells && !IsTableAggregate(*function)) return Fail(rt, RunMessage::FaultyFunctionPutdown);
  // The target's table is the starting point for a part-id that comes before any named table.
  Manipulation manipulation{rt, definition, *function, definition.target.table};
  return CompileChain(manipulation);
}

}  // namespace

int rtmanx(COMRTI& rt, TableDefinition& definition) {
  if (FillWorkArray(rt, definition) != 0) return -1;
  // Selected only after the filling, which may have placed a new table or narrowed the target to
  // its body. The write then puts the work array into that part.
  SelectPart(rt, definition.target);
  OBJECT(rt, Opcode::OP_TWRITE);
  return 0;
}

}  // namespace zq::compiler
