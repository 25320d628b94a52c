// Instructions and operands that a code file may hold although this compiler writes none of them.
#include <gmock/gmock.h>

#include <memory>

#include "engine/program/loader.h"
#include "engine/program/run_loop.h"
#include "engine/record/raw_columns.h"
#include "engine/tables/cell_values.h"
#include "support/test_run.h"

namespace zq::engine {
namespace {

using Words = std::vector<std::uint16_t>;
using enum Opcode;

// Operands are words, unless they are reals.
template <typename... Operands>
Words Op(Opcode opcode, Operands... operands) {
  Words words{static_cast<std::uint16_t>(opcode)};
  // Without operands the fold below expands to nothing and leaves this lambda unused.
  [[maybe_unused]] const auto append = [&]<typename Operand>(Operand operand) {
    if constexpr (std::is_same_v<Operand, double>) {
      std::ranges::copy(OperandWords(operand), std::back_inserter(words));
    } else {
      // The cast wraps modulo 65536, so an operand of -1 goes into the code as 0xFFFF.
      words.push_back(static_cast<std::uint16_t>(operand));
    }
  };
  (append(operands), ...);
  return words;
}

// Each Execute replaces tx, so one test can run several programs that share no registers, lists or
// cells; tx stays alive afterwards for the test to inspect.
struct Instructions : testing::Test, test::TestRun {
  static constexpr std::int64_t kTableBytes = 4096;
  std::unique_ptr<COMTXI> tx;

  // In a fresh stage with empty tables, whose column 2 has the punch X.
  void Execute(std::initializer_list<Words> instructions) {
    run.noReport = true;
    tx = std::make_unique<COMTXI>(run);
    tx->stage.type = StageType::Manip;
    // The cells must start at zero, as the expected sums hold nothing else; the tables own the
    // block from here on.
    tx->tables.bytes.reset(static_cast<std::uint8_t*>(std::calloc(kTableBytes, 1)));
    tx->tables.size = kTableBytes;
    ResizeRawRecord(tx->raw, 3);
    tx->raw.mode = RawMode::Binary;
    tx->raw.codes[2] = RowBit(1);

    Words code;
    for (const Words& words : instructions) code.insert(code.end(), words.begin(), words.end());
    code.push_back(static_cast<std::uint16_t>(OP_END));
    ASSERT_EQ(LoadProgram(*tx, code), 0) << Log();
    TX_ExecuteStage(*tx);
    ASSERT_EQ(tx->errors.faultCount, 0) << Log();
  }

  std::vector<double> Cells(CellKind kind, std::size_t count) const {
    std::vector<double> cells;
    for (std::size_t i = 0; i < count; ++i) {
      cells.push_back(TableCellValue(tx->tables, i * CellBytes(kind), kind));
    }
    return cells;
  }
};

TEST_F(Instructions, TablesOfTwoSections) {
  const auto count = [&](Opcode opcode, int rows, CellKind kind) {
    Execute({Op(OP_RESET), Op(OP_KF64, 3.0), Op(OP_SUMV), Op(OP_KF64, 2.0), Op(OP_WEIGHT1SET),
             Op(OP_KF64, 0.25), Op(OP_WEIGHT2SET), Op(OP_CONSTCODE, 2, 2), Op(OP_LISTCHECK),
             Op(opcode, 1, 0, 1, rows, kind, 0, 0, kCountTotalRow | kCountTotalColumn)});
    // One cell past the two sections is read as well: its zero shows that counting stopped at the
    // end of the table.
    return Cells(kind, 2 * rows + 1);
  };
  using testing::ElementsAre;
  // The weights multiply to 2 * 0.25 = 0.5, which goes into the total and code 2 of the first
  // section; the second section takes 1 for the same record.
  for (const CellKind kind : {CellKind::SingleWeighted, CellKind::DoubleWeighted}) {
    EXPECT_THAT(count(OP_TABCOUNT, 3, kind), ElementsAre(.5, 0, .5, 1, 0, 1, 0));
  }
  // The value 3 under weight 0.5 gives 0.5 twice, then 3 * 0.5 = 1.5 and 9 * 0.5 = 4.5; the second
  // section holds 1, 1, 3 and 9.
  EXPECT_THAT(count(OP_TABINC, 4, CellKind::DoubleWeighted),
              ElementsAre(.5, .5, 1.5, 4.5, 1, 1, 3, 9, 0));
  // The second section of floats keeps the factor.
  EXPECT_THAT(count(OP_TABINC, 4, CellKind::SingleWeighted),
              ElementsAre(.5, .5, 1.5, 4.5, .25, .25, .75, 2.25, 0));
}

TEST_F(Instructions, ListsOfConstantsEndAtTheirLength) {
  for (const int number : {-1, 0, 1, 2, 3}) {
    const bool listed = number == 1 || number == 2;
    // The leading 9 and 5 are lengths in words that include the length word itself: 1 + 2 * 4 for
    // two reals, 1 + 2 * 2 for two integers.
    Execute({Op(OP_AK16, number), Op(OP_VINDEX, 9, 10.0, 20.0), Op(OP_AINDEX, 5, 10, 0, 20, 0)});
    EXPECT_EQ(tx->reg.value, listed ? 10 * number : kUndefinedReal);
    EXPECT_EQ(tx->reg.regA, listed ? 10 * number : kUndefinedInt64);
    Execute(
        {Op(OP_LISTA), Op(OP_CONSTCODE, number, 3), Op(OP_LISTCHECK), Op(OP_VLIST, 9, 10.0, 20.0)});
    EXPECT_EQ(tx->reg.value, listed ? 10 * number : kUndefinedReal);
  }
}

TEST_F(Instructions, ARangeOfPunchesRunsOnIntoTheNextColumn) {
  // With 3 as its last operand the range stops short of the X in column 2, with 4 it reaches it.
  // Only the second condition holds, so code 2 alone is listed.
  Execute({Op(OP_LISTA), Op(OP_PUNCHANY, 1, 0, 10, 3), Op(OP_CONDCODE),
           Op(OP_PUNCHANY, 1, 0, 10, 4), Op(OP_CONDCODE)});
  EXPECT_THAT(tx->lists.a.Working(), testing::ElementsAre(2));
}

TEST_F(Instructions, AListThatOverflowsIsCutAndReported) {
  // Exactly kMaxCodes values fit. One more is cut off and counted as one data error, but it is no
  // fault, so the stage still runs to its end.
  Execute({Op(OP_LISTA), Op(OP_CONSTCODE, 1, 1), Op(OP_LISTALL, kMaxCodes), Op(OP_LISTCHECK)});
  EXPECT_EQ(status.executeDataErrors, 0);
  Execute({Op(OP_LISTA), Op(OP_CONSTCODE, 1, 1), Op(OP_LISTALL, kMaxCodes + 1), Op(OP_LISTCHECK)});
  EXPECT_EQ(tx->lists.a.count, kMaxCodes);
  EXPECT_EQ(status.executeDataErrors, 1);
  EXPECT_THAT(Log(), testing::HasSubstr("values set in multi coded"));
}

}  // namespace
}  // namespace zq::engine
