#include <algorithm>
#include <optional>

#include "engine/shortcuts/shortcuts.h"
#include "engine/tables/cell_counter.h"

namespace zq::engine {
namespace {

using enum Opcode;

// Instructions that only fill registers, and always go on with the next one.
constexpr Opcode kWeightOpcodes[] = {OP_LOADW,  OP_LOADIV,     OP_KF64,      OP_SBITS,
                                     OP_AFLOAT, OP_WEIGHT1SET, OP_WEIGHT2SET};
constexpr Opcode kColumnOpcodes[] = {OP_LISTB,     OP_SCODE,     OP_MCODES,
                                     OP_CONSTCODE, OP_LISTCHECK, OP_PAIRCODES};

void Execute(COMTXI& tx, std::span<const Instruction> instructions) {
  for (const Instruction& in : instructions) in.handler(tx, in);
}

template <typename Counter>
void CountRows(COMTXI& tx, const Counter& counter, const Tabulation& tabulation) {
  const Instruction& rows = tabulation.rows;
  const std::uint16_t* const words = tx.records.At(rows.U32(1));
  Code* const codes = tx.lists.a.codes.data();
  std::size_t count = 0;
  if (rows.opcode == OP_SCODE) {
    codes[0] = rows.SingleCodeIn(*words);
    count = codes[0] >= 1 && codes[0] <= rows.Word(5);
  } else {
    ForEachSetBit(words, rows.Word(3), rows.Word(4), [&](Code bit) { codes[count++] = bit + 1; });
  }
  counter.AddToRows(tabulation.table, {codes, count});
}

Flow Tabulate(COMTXI& tx, const Instruction& in) {
  const Tabulation* const first = &tx.shortcuts.tabulations[in.shortcut];
  const Tabulation* last = first;
  while (last->resume == nullptr) ++last;

  tx.reg.weight = tx.reg.factor = 1;
  Execute(tx, first->weights);
  Execute(tx, first->columns);
  WithCellCounter(tx, first->table, [&](const auto& counter) {
    for (const Tabulation& tabulation : std::span(first, last + 1))
      CountRows(tx, counter, tabulation);
  });
  tx.control.resume = last->resume;
  return Flow::Resume;
}

// Moves `in` behind the instructions of those kinds, and gives them.
std::span<const Instruction> ReadRun(const Instruction*& in, std::span<const Opcode> kinds) {
  const Instruction* const first = in;
  while (std::ranges::count(kinds, in->opcode) > 0) ++in;
  return {first, in};
}

// From behind an OP_RESET.
std::optional<Tabulation> ReadTabulation(const Instruction* in) {
  const std::span<const Instruction> weights = ReadRun(in, kWeightOpcodes);
  const Instruction& rows = *in++;
  const bool coded =
      rows.opcode == OP_SCODE || (rows.opcode == OP_MCODES && rows.Word(4) <= kMaxCodes);
  if (!coded || in->opcode != OP_LISTB) return std::nullopt;
  const std::span<const Instruction> columns = ReadRun(in, kColumnOpcodes);
  if (in->opcode != OP_TABCOUNT) return std::nullopt;
  return Tabulation{CountedTable(*in), weights, rows, columns, in + 1};
}

bool IsSameCode(std::span<const Instruction> first, std::span<const Instruction> second) {
  return std::ranges::equal(first, second, [](const Instruction& one, const Instruction& other) {
    return std::ranges::equal(one.WordsFrom(0), other.WordsFrom(0));
  });
}

bool CountAlike(const Tabulation& first, const Tabulation& second) {
  return first.table.kind == second.table.kind && first.table.columns == second.table.columns &&
         IsSameCode(first.weights, second.weights) && IsSameCode(first.columns, second.columns);
}

}  // namespace

void AddTableShortcuts(COMTXI& tx) {
  std::vector<Tabulation>& tabulations = tx.shortcuts.tabulations;
  for (Instruction& in : tx.program.instructions) {
    const std::optional<Tabulation> tabulation =
        in.opcode == OP_RESET ? ReadTabulation(&in + 1) : std::nullopt;
    if (!tabulation) continue;
    if (!tabulations.empty() && tabulations.back().resume == &in &&
        CountAlike(tabulations.back(), *tabulation)) {
      tabulations.back().resume = nullptr;
    }
    in.handler = Tabulate;
    in.shortcut = static_cast<std::uint32_t>(tabulations.size());
    tabulations.push_back(*tabulation);
  }
}

}  // namespace zq::engine
