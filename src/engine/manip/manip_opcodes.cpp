/*
 * Handlers that move parts of tables through a work array. The describing handlers fill
 * tx.manip.part, ReadPart copies the cells it selects into tx.manip.manipArea, other handlers
 * combine or change the figures there, and WritePart stores them back. DescribeTable and
 * DescribeConstant replace the whole descriptor, so a section, rows and columns, or a range must
 * be described after them. The part is settled anew by each handler that reads, combines or writes
 * it, so one descriptor can serve several instructions. Faulty operands end in Flow::Fault, while
 * errors in the data are counted and the run goes on.
 */
#include "engine/manip/manip_opcodes.h"

#include <algorithm>
#include <array>
#include <bit>
#include <string>

#include "engine/faults.h"
#include "engine/manip/array_functions.h"
#include "engine/manip/rim_weighting.h"
#include "engine/manip/table_part.h"
#include "engine/tables/cell_values.h"
#include "formats/labels/labels_file.h"
#include "framework/messages/log.h"
#include "framework/messages/reports.h"
#include "framework/text/numbers.h"

namespace zq::engine {
namespace {

using Form = PartDescriptor::Form;

Flow DescribeTable(COMTXI& tx, const Instruction& in) {
  // Assigning a whole new descriptor also puts the form, section and bounds back to their
  // defaults, so nothing lingers from the table described before.
  tx.manip.part = {.cellKind = CellKind{in.Word(5)},
                   .position = in.U32(1),
                   .rowLength = in.Word(3),
                   .rowCount = in.Word(4)};
  return Flow::Next;
}

Flow DescribeConstant(COMTXI& tx, const Instruction& in) {
  // Only the size and kind are kept here. The figure itself is taken from the value register when
  // the part is settled, so a later change of that register counts.
  tx.manip.part = {
      .form = Form::Constant, .cellKind = CellKind{in.Word(3)}, .constantCells = in.U32(1)};
  return Flow::Next;
}

Flow DescribeSection(COMTXI& tx, const Instruction& in) {
  tx.manip.part.section = TableSection{in.Word(1)};
  return Flow::Next;
}

Flow DescribeRowsAndColumns(COMTXI& tx, const Instruction& in) {
  tx.manip.part.form = Form::RowsAndColumns;
  // The first bound is read as a signed number because a negative one names a variable that holds
  // the column or row; the last bound is then ignored.
  tx.manip.part.columns = {in.I32(1), in.Word(5)};
  tx.manip.part.rows = {in.I32(3), in.Word(6)};
  return Flow::Next;
}

Flow DescribeRange(COMTXI& tx, const Instruction& in) {
  tx.manip.part.form = Form::Range;
  // Here the columns hold cell numbers that run through the whole table, row after row. The rows
  // stay as they were, since this form does not use them.
  tx.manip.part.columns = {in.I32(1), in.I32(3)};
  return Flow::Next;
}

Flow ReadPart(COMTXI& tx, const Instruction&) {
  const std::optional<TablePart> part = TX_TablePart(tx);
  if (!part) return Flow::Fault;
  WorkArray& work = tx.manip.manipArea;
  // A constant or out-of-range part has a size too, so the work array is then filled with the
  // constant or with undefined cells.
  work.Reshape(part->Cells(), part->sections);
  for (std::size_t section = 0; section < work.sections; ++section) {
    const std::span<double> values = work.Section(section);
    for (std::size_t i = 0; i < work.cells; ++i) {
      values[i] = ReadPartCell(tx.tables, *part, section, i);
    }
  }
  return Flow::Next;
}

// The part that the work array is combined with or written to, which has its number of cells. The
// work array is given the sections that it lacks.
std::optional<TablePart> MatchingPart(COMTXI& tx) {
  const std::optional<TablePart> part = TX_TablePart(tx);
  // A different number of cells is a fault in the program, not in the data. The part need not have
  // the same shape: 2 rows of 3 match 1 row of 6.
  if (!part || part->Cells() != tx.manip.manipArea.cells) return std::nullopt;
  tx.manip.manipArea.Widen(part->sections);
  return part;
}

Flow WritePart(COMTXI& tx, const Instruction&) {
  const std::optional<TablePart> part = MatchingPart(tx);
  if (!part) return Flow::Fault;
  // When one section is chosen, the part's first two sections both stand for that same table
  // section. Writing the second as well would overwrite the figures of the first.
  const std::size_t sections = tx.manip.part.section == TableSection::All ? part->sections : 1;
  for (std::size_t section = 0; section < sections; ++section) {
    const std::span<const double> values = tx.manip.manipArea.Section(section);
    for (std::size_t i = 0; i < values.size(); ++i) {
      WritePartCell(tx.tables, *part, section, i, values[i]);
    }
  }
  return Flow::Next;
}

// Nothing for a division by zero. A text stays as it is, and makes a number undefined.
std::optional<double> Combine(TableOperator op, double left, double right) {
  // The left side is tested first, so an undefined cell or a text in the work array survives
  // whatever the other side holds.
  if (left == kUndefinedReal || IsTextReference(left)) return left;
  if (right == kUndefinedReal || IsTextReference(right)) return kUndefinedReal;
  switch (op) {
    case TableOperator::Add:
      return left + right;
    case TableOperator::Subtract:
      return left - right;
    case TableOperator::Multiply:
      return left * right;
    case TableOperator::Divide:
      // This comes before the test of the divisor, so 0 / 0 gives 0 without an error, while 6 / 0
      // gives nothing and is reported.
      if (left == 0) return left;
      return right == 0 ? std::nullopt : std::optional(left / right);
  }
  return left;
}

// A constant works on every section. So do unweighted counts that are added to weighted ones or
// taken from them, being respondents of weight 1; as factors they change the weighted counts alone.
bool StandsForEverySection(const TablePart& part, TableOperator op) {
  // With a part of one section and a work array of two, adding changes both sections, but
  // multiplying changes section 0 alone.
  const bool additive = op == TableOperator::Add || op == TableOperator::Subtract;
  return part.constant || (additive && part.sections == 1);
}

Flow CombineWithPart(COMTXI& tx, const Instruction& in) {
  const std::optional<TablePart> part = MatchingPart(tx);
  if (!part) return Flow::Fault;
  WorkArray& work = tx.manip.manipArea;
  const TableOperator op{in.Word(1)};
  const bool repeated = StandsForEverySection(*part, op);
  // MatchingPart has widened the work array to at least the part's sections, so both limits stay
  // within it.
  for (std::size_t section = 0; section < (repeated ? work.sections : part->sections); ++section) {
    const std::span<double> values = work.Section(section);
    for (std::size_t i = 0; i < values.size(); ++i) {
      const std::optional<double> result =
          Combine(op, values[i], ReadPartCell(tx.tables, *part, repeated ? 0 : section, i));
      // A division by zero leaves the cell undefined and the loop goes on, so one bad divisor does
      // not cost the other cells their results.
      values[i] = result.value_or(kUndefinedReal);
      if (result) continue;
      // The reported number counts from 1 through all sections: with 6 cells in a section, the
      // third cell of section 1 is 1 * 6 + 2 + 1 = 9.
      ReportRunMessageWithText(tx.run, RunMessage::TableDivideByZero,
                               std::to_string(section * values.size() + i + 1));
      CountDataError(tx.run, tx.errors);
    }
  }
  return Flow::Next;
}

Flow LoadFirstCell(COMTXI& tx, const Instruction&) {
  const std::vector<double>& values = tx.manip.manipArea.values;
  // Taking the front of an empty vector is undefined behaviour, so an empty work array is a fault.
  if (values.empty()) return Flow::Fault;
  tx.reg.value = values.front();
  return Flow::Next;
}

// Changes each cell of the work array whose figure lies between the first two arguments. Its
// figure is the weighted one; the unweighted count and the squared weights behind it change only
// with it, and only into what a count can be.
template <typename ChangeFigure, typename ChangeCount>
Flow ChangeRange(COMTXI& tx, std::string_view name, std::size_t arguments, ChangeFigure change,
                 ChangeCount changeCount) {
  // The arguments are copied before Rest resets the stack, which also happens when their number
  // proves wrong.
  const std::vector<double> stack = tx.arith.stack;
  tx.arith.Rest();
  if (stack.size() != arguments) return ProgramError(tx.run, name);
  WorkArray& work = tx.manip.manipArea;
  if (work.sections == 0) return Flow::Next;
  const std::span<double> figures = work.Section(0);
  for (std::size_t i = 0; i < figures.size(); ++i) {
    // Both ends belong to the range. The test is written as a negation so that a figure that is
    // not a number is skipped too.
    if (!(figures[i] >= stack[0] && figures[i] <= stack[1])) continue;
    // The last argument is the replacement when there are three. With two it is the upper bound,
    // which the callers that pass two ignore.
    figures[i] = change(figures[i], stack.back());
    for (std::size_t section = 1; section < work.sections; ++section) {
      double& count = work.Section(section)[i];
      count = changeCount(count, stack.back());
    }
  }
  return Flow::Next;
}

// For a change that would make a count of respondents negative or a text, which none can be.
double KeepCount(double count, double) { return count; }

Flow RangeToText(COMTXI& tx, const Instruction& in) {
  // The text's position comes from the instruction, not from the stack, so the stack holds just
  // the two bounds.
  return ChangeRange(
      tx, "%TEX", 2, [&](double, double) { return MakeTextReference(in.U32(3)); }, KeepCount);
}

Flow RangeToValue(COMTXI& tx, const Instruction&) {
  return ChangeRange(
      tx, "%TVAL", 3, [](double, double replacement) { return replacement; },
      [](double count, double replacement) {
        // A replacement of 5 goes into every section; one of -3 goes into section 0 alone and
        // leaves the counts behind it. Undefined is let through by its own test.
        return replacement >= 0 || replacement == kUndefinedReal ? replacement : count;
      });
}

Flow NegateRange(COMTXI& tx, const Instruction&) {
  return ChangeRange(
      tx, "%TNEG", 2, [](double value, double) { return value == kUndefinedReal ? value : -value; },
      KeepCount);
}

Flow LoadConstants(COMTXI& tx, const Instruction& in) {
  const auto constants = ReadConstantsRecord(tx.run, FileUnit::Labels, in.U32(1), in.U32(3));
  if (!constants) {
    RunMessageLogText(tx.run, RunMessage::DiskFileError, "CONSTANTS");
    return Flow::Fault;
  }
  // The number of constants becomes the number of cells, so a part that is later combined with
  // them must have just as many.
  tx.manip.manipArea.Reshape(constants->size(), 1);
  std::ranges::copy(*constants, tx.manip.manipArea.values.begin());
  return Flow::Next;
}

// The body is the table without its total row, its total column and its pair cells.
Flow LoadBodyCell(COMTXI& tx, const Instruction& in) {
  const std::int64_t rowLength = in.Word(3);
  // Word 5 packs two bytes, taken in memory order: the cell kind, then the number of tested
  // columns.
  const auto [cellKind, testedColumns] = std::bit_cast<std::array<std::uint8_t, 2>>(in.Word(5));
  const CellKind kind{cellKind};
  const std::int64_t bodyColumns = rowLength - PairCount(testedColumns) - 1;
  const std::int64_t bodyRows = in.Word(4) - 1;
  if (!IsValid(kind)) return Flow::Fault;

  const std::int64_t number = tx.reg.regA;
  // An element outside the body is undefined, not a fault. The test of bodyColumns keeps the
  // division below from dividing by zero, and stops two negative sizes from passing as a positive
  // product.
  if (number < 1 || bodyColumns < 1 || number > bodyRows * bodyColumns) {
    tx.reg.value = kUndefinedReal;
    return Flow::Next;
  }
  // The added 1 steps over the total row and total column, which come first. With a row length of
  // 5, no pair cells and 4 rows, the body is 3 by 4; element 6 is in row 2, column 2, which is
  // cell 2 * 5 + 2 = 12 of the table.
  const std::int64_t row = 1 + (number - 1) / bodyColumns;
  const std::int64_t column = 1 + (number - 1) % bodyColumns;
  const auto cellBytes = static_cast<std::int64_t>(CellBytes(kind));
  tx.reg.value = TableCellValue(
      tx.tables, TableOffset(in.U32(1)) + (row * rowLength + column) * cellBytes, kind);
  return Flow::Next;
}

// A rim's table holds its stated total, then the target of each category.
Rim ReadRim(const TablesStore& tables, std::uint32_t position, std::size_t categories) {
  const auto cell = [&](std::size_t index) {
    const auto offset = TableOffset(position) + static_cast<std::int64_t>(index * sizeof(double));
    return TableCellValue(tables, offset, CellKind::DoubleUnweighted);
  };
  // A rim of 3 categories takes 4 doubles: the total at byte 0 and the targets at bytes 8, 16 and
  // 24.
  Rim rim{.statedTotal = cell(0)};
  for (std::size_t i = 1; i <= categories; ++i) rim.targets.push_back(cell(i));
  return rim;
}

Flow WeightToRims(COMTXI& tx, const Instruction& in) {
  const std::vector<double> stack = tx.arith.stack;
  tx.arith.Rest();
  if (stack.size() != 1) return ProgramError(tx.run, "%RIM");

  WorkArray& work = tx.manip.manipArea;
  // Each rim takes three words after the first two: one for its number of categories and two for
  // its table's position. A length of 8 means 2 rims, with the categories in words 2 and 3 and the
  // positions at words 4 and 6.
  const std::size_t rimCount = (in.length - 2) / 3;
  std::vector<Rim> rims;
  std::size_t cells = 1;
  for (std::size_t k = 0; k < rimCount; ++k) {
    const std::size_t categories = in.Word(2 + k);
    cells *= categories;
    // Checking inside the loop keeps the product small enough that the next multiplication cannot
    // overflow.
    if (cells > work.cells) return Flow::Fault;
    rims.push_back(ReadRim(tx.tables, in.U32(2 + rimCount + 2 * k), categories));
  }
  if (cells != work.cells) return Flow::Fault;

  // The values are passed on whole, so they must be one section with one value for each cell.
  work.Reshape(cells, 1);
  const RimOutcome outcome = TX_RimWeighting(tx.run, stack.front(), std::move(rims), work.values);
  // Errors are counted even when weights were made, as when targets were missed; only a refusal
  // ends the stage.
  for (int i = 0; i < outcome.errors; ++i) CountFault(tx.run, tx.errors);
  if (!outcome.refused) return Flow::Next;
  // The work array still holds the actuals, which must not be stored as weights.
  RaiseErrorLevel(tx.errors, Severity::Error);
  return Flow::EndStage;
}

}  // namespace

Handler ManipHandler(Opcode opcode) {
  using enum Opcode;
  // clang-format off
  switch (opcode) {
    case OP_TPARM4:    return DescribeTable;
    case OP_TPARM5:    return DescribeConstant;
    case OP_TPARM1:    return DescribeSection;
    case OP_TPARM2:    return DescribeRowsAndColumns;
    case OP_TPARM3:    return DescribeRange;
    case OP_TREAD:     return ReadPart;
    case OP_TWRITE:    return WritePart;
    case OP_TARITH:    return CombineWithPart;
    case OP_TFIRST:    return LoadFirstCell;
    case OP_TEX:       return RangeToText;
    case OP_TVAL:      return RangeToValue;
    case OP_TNEG:      return NegateRange;
    case OP_CONSTANTS: return LoadConstants;
    case OP_VELEM:     return LoadBodyCell;
    case OP_RIM:       return WeightToRims;
    case OP_ARRAYFN:   return TX_ArrayFunction;
    // Null lets the loader's search go on to the next family of handlers.
    default:           return nullptr;
  }
  // clang-format on
}

}  // namespace zq::engine
