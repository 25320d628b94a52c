#include <algorithm>
#include <cstring>
#include <optional>

#include "engine/core/rounding.h"
#include "engine/core/shortcuts.h"
#include "engine/interpreter/control_opcodes.h"
#include "engine/shortcuts/shortcut_finders.h"
#include "engine/shortcuts/shortcut_switch.h"
#include "engine/tables/cell_counter.h"
#include "formats/data_file/record_fields.h"

namespace zq::engine {
namespace {

using enum Opcode;

// Instructions that only fill registers, and always go on with the next one.
constexpr Opcode kWeightOpcodes[] = {OP_LOADW,  OP_LOADIV,     OP_KF64,      OP_SBITS,
                                     OP_AFLOAT, OP_WEIGHT1SET, OP_WEIGHT2SET};
constexpr Opcode kColumnOpcodes[] = {OP_LISTB,     OP_SCODE,     OP_MCODES,
                                     OP_CONSTCODE, OP_LISTCHECK, OP_PAIRCODES};

// Few enough records to stay in the processor's nearest cache beside the cells of a table.
constexpr std::uint32_t kGroupRecords = 128;

void Execute(COMTXI& tx, std::span<const Instruction> instructions) {
  for (const Instruction& in : instructions) in.handler(tx, in);
}

void SetWeightsAndColumns(COMTXI& tx, const Tabulation& tabulation) {
  tx.reg.weight = tx.reg.factor = 1;
  Execute(tx, tabulation.weights);
  Execute(tx, tabulation.columns);
}

template <typename Counter>
[[gnu::always_inline]] inline void CountRows(COMTXI& tx, const Counter& counter,
                                             const Tabulation& tabulation,
                                             const std::uint16_t* record) {
  const CodedVariable& rows = tabulation.rows;
  const std::uint16_t* const words = record + rows.recordWord - 1;
  if (!rows.multi) {
    const Code code = GetSingleCode(*words, rows.firstBit, rows.bits);
    if (code >= 1 && code <= rows.codes) return counter.AddToRows(tabulation.table, {&code, 1});
    return counter.AddToRows(tabulation.table, {});
  }
  Code* const codes = tx.lists.a.codes.data();
  std::size_t count = 0;
  ForEachSetBit(words, rows.firstBit, rows.bits, [&](Code bit) { codes[count++] = bit + 1; });
  counter.AddToRows(tabulation.table, {codes, count});
}

// What OP_LOADW or OP_LOADIV would load from the record.
[[gnu::always_inline]] inline double RecordValue(const NumericVariable& variable,
                                                 const std::uint16_t* record) {
  const std::uint16_t* const words = record + variable.recordWord - 1;
  switch (variable.type) {
    case NumericVariable::Type::Real:
      return GetNumber<double>(words);
    case NumericVariable::Type::Integer:
      return IntegerToReal(Missing32To64(GetNumber<std::int32_t>(words)));
    case NumericVariable::Type::Long:
      return IntegerToReal(GetNumber<std::int64_t>(words));
  }
  return kUndefinedReal;
}

template <typename Counter>
[[gnu::always_inline]] inline void CountRecord(COMTXI& tx, const Counter& counter,
                                               const Tabulation& tabulation,
                                               const std::uint16_t* record, double factor) {
  if (!tabulation.value) return CountRows(tx, counter, tabulation, record);
  AddStatistics(counter, tabulation.table, RecordValue(*tabulation.value, record), factor);
}

Flow Tabulate(COMTXI& tx, const Instruction& in) {
  const Tabulation* const first = &tx.shortcuts.tabulations[in.shortcut];
  const Tabulation* last = first;
  while (last->resume == nullptr) ++last;

  SetWeightsAndColumns(tx, *first);
  WithCellCounter(tx, first->table, [&](const auto& counter) {
    for (const Tabulation& tabulation : std::span(first, last + 1))
      CountRecord(tx, counter, tabulation, tx.records.words, CountedFactor(tx.reg));
  });
  tx.control.resume = last->resume;
  return Flow::Resume;
}

// Records that are ready to be counted in the tables of a sweep.
struct RecordGroup {
  struct Member {
    const std::uint16_t* words;
    Amounts amounts;
    double factor;
    std::size_t columnCount;
  };
  std::vector<Member> members;
  std::vector<std::uint32_t> columns;  // Those of each member in turn.
};

void GatherGroup(COMTXI& tx, const Tabulation& tabulation, std::uint32_t first,
                 RecordGroup& group) {
  Records& records = tx.records;
  group.members.clear();
  group.columns.clear();
  const std::uint32_t end = std::min(first + kGroupRecords, records.loaded);
  for (std::uint32_t record = first; record < end; ++record) {
    if (records.progress[record].state != RecordProgress::State::Following) continue;
    records.Select(record);
    SetWeightsAndColumns(tx, tabulation);
    const std::span<const std::uint32_t> columns =
        RecordColumns(tx.tables, tx.lists, tabulation.table.columns);
    if (columns.empty()) continue;
    group.members.push_back(
        {records.words, RecordAmounts(tx.run, tx.reg), CountedFactor(tx.reg), columns.size()});
    group.columns.insert(group.columns.end(), columns.begin(), columns.end());
  }
}

// Calls `count` with the counter set for each member in turn, and the member.
template <typename Counter, typename Count>
[[gnu::always_inline]] inline void ForEachMember(Counter counter, const RecordGroup& group,
                                                 Count count) {
  const std::uint32_t* columns = group.columns.data();
  for (const RecordGroup::Member& member : group.members) {
    counter.columns = {columns, member.columnCount};
    counter.amounts = member.amounts;
    columns += member.columnCount;
    count(counter, member);
  }
}

// Takes a copy of the tabulation, which the compiler can then keep in registers. The kind of
// table is chosen once for the group, to keep the loop over the coded tables as tight as it was.
template <typename Counter>
[[gnu::always_inline]] inline void CountGroup(COMTXI& tx, Counter counter,
                                              const Tabulation tabulation,
                                              const RecordGroup& group) {
  if (const std::optional<NumericVariable> value = tabulation.value) {
    return ForEachMember(
        counter, group,
        [&](const Counter& set, const RecordGroup::Member& member) __attribute__((always_inline)) {
          AddStatistics(set, tabulation.table, RecordValue(*value, member.words), member.factor);
        });
  }
  ForEachMember(
      counter, group,
      [&](const Counter& set, const RecordGroup::Member& member)
          __attribute__((always_inline)) { CountRows(tx, set, tabulation, member.words); });
}

bool AnyRecordWaitsIn(const Records& records, const Block& code) {
  return std::ranges::any_of(
      std::span(records.progress).first(records.loaded), [&](RecordProgress record) {
        return record.state == RecordProgress::State::Waiting && code.Holds(record.waitsAt);
      });
}

// Counts the loaded records into the tables of these tabulations, a group of records at a time.
template <typename Counter>
[[gnu::always_inline]] inline void CountGroups(COMTXI& tx, const Counter& counter,
                                               std::span<const Tabulation> tabulations) {
  RecordGroup group;
  for (std::uint32_t first = 0; first < tx.records.loaded && !PumpMessages(tx.run);
       first += kGroupRecords) {
    GatherGroup(tx, tabulations.front(), first, group);
    if constexpr (Counter::kColumnUnit > 1) {
      for (std::uint32_t& column : group.columns) column *= Counter::kColumnUnit;
    }
    for (const Tabulation& tabulation : tabulations) CountGroup(tx, counter, tabulation, group);
  }
}

// The cells of some tabulations of a sweep, taken out of the table data and laid side by side while
// the records are counted into them. Each tabulation's table gives the place of its cells here.
template <typename Cell, std::size_t kSections>
class SideBySideTables {
 public:
  using Lanes = SideBySideCell<Cell, kSections>;

  SideBySideTables(const std::uint8_t* tableData, std::span<const Tabulation> tabulations)
      : tabulations_(tabulations.begin(), tabulations.end()) {
    std::size_t cellCount = 0;
    for (Tabulation& tabulation : tabulations_) {
      const std::int64_t offset = tabulation.table.offset;
      tabulation.table.offset = static_cast<std::int64_t>(cellCount * sizeof(Lanes));
      cellCount += tabulation.table.SectionCells();
      planeOffsets_.push_back(offset);
    }
    cells_.resize(cellCount);
    ForEachSection([&](Lanes& cell, std::size_t section, std::size_t planeOffset) {
      Cell value;
      std::memcpy(&value, tableData + planeOffset, sizeof(Cell));
      cell.sections[section] = value;
    });
  }

  // Copies the sums back into the planes of the table data. A cell that nobody counted into is
  // left alone, so that table space still takes up memory only once it is counted into.
  void PutBack(std::uint8_t* tableData) {
    ForEachSection([&](const Lanes& cell, std::size_t section, std::size_t planeOffset) {
      const Cell value = cell.sections[section];
      if (std::memcmp(tableData + planeOffset, &value, sizeof(Cell)) != 0) {
        std::memcpy(tableData + planeOffset, &value, sizeof(Cell));
      }
    });
  }

  std::uint8_t* Data() { return reinterpret_cast<std::uint8_t*>(cells_.data()); }
  std::span<const Tabulation> Tabulations() const { return tabulations_; }

  // How many of these tabulations, from the first, fit into one turn of at most that many bytes.
  static std::size_t FittingTurn(std::span<const Tabulation> tabulations, std::size_t turnBytes) {
    std::size_t count = 0, bytes = 0;
    for (const Tabulation& tabulation : tabulations) {
      bytes += tabulation.table.SectionCells() * sizeof(Lanes);
      if (bytes > turnBytes) break;
      ++count;
    }
    return count;
  }

 private:
  // Calls `visit` with each section of each cell and the offset of that section in the planes.
  template <typename Visit>
  void ForEachSection(Visit visit) {
    Lanes* cell = cells_.data();
    for (std::size_t t = 0; t < tabulations_.size(); ++t) {
      const std::size_t sectionCells = tabulations_[t].table.SectionCells();
      const auto planes = static_cast<std::size_t>(planeOffsets_[t]);
      for (std::size_t index = 0; index < sectionCells; ++index, ++cell) {
        for (std::size_t section = 0; section < kSections; ++section) {
          visit(*cell, section, planes + (section * sectionCells + index) * sizeof(Cell));
        }
      }
    }
  }

  std::vector<Tabulation> tabulations_;
  std::vector<std::int64_t> planeOffsets_;
  std::vector<Lanes> cells_;
};

// A record adds to every section of a cell, so with the sections side by side it does so in one
// step. Each cell still takes its records in the same order, so the sums are those of the planes.
template <typename Cell, std::size_t kSections>
[[gnu::always_inline]] inline void CountSweep(COMTXI& tx, CellCounter<Cell, kSections> counter,
                                              std::span<const Tabulation> tabulations) {
  if constexpr (kSections == 1) {
    CountGroups(tx, counter, tabulations);
  } else {
    // The tables are counted in turns, each over all the records, so that the copies stay small.
    // A table too large for a turn of its own is counted where it lies.
    using Tables = SideBySideTables<Cell, kSections>;
    while (!tabulations.empty() && !Stopped(tx.run)) {
      const std::size_t turn = Tables::FittingTurn(tabulations, SideBySideBytes());
      if (turn == 0) {
        CountGroups(tx, counter, tabulations.first(1));
        tabulations = tabulations.subspan(1);
        continue;
      }
      Tables tables(counter.tableData, tabulations.first(turn));
      CountGroups(tx, CellCounter<Cell, kSections, CellLayout::SideBySide>{tables.Data()},
                  tables.Tabulations());
      tables.PutBack(counter.tableData);
      tabulations = tabulations.subspan(turn);
    }
  }
}

[[gnu::always_inline]] inline void CountSweepOfKind(COMTXI& tx,
                                                    std::span<const Tabulation> tabulations) {
  const CellKind kind = tabulations.front().table.kind;
  WithCounterOfKind(
      tx.tables, kind, [&](const auto& counter) __attribute__((always_inline)) {
        CountSweep(tx, counter, tabulations);
      });
}

// This is where a job spends most of its time, so it is built for the processor's baseline and
// again for AVX2, whose wider registers add every section of a cell in one step. Whatever it does
// for each record is inlined (lambdas too), so that both builds have it. Both add the same numbers
// in the same order, and no multiplication is fused with an addition, so the sums are the same.
void CountSweepNarrow(COMTXI& tx, std::span<const Tabulation> tabulations) {
  CountSweepOfKind(tx, tabulations);
}

#if defined(__x86_64__) || defined(__i386__)
[[gnu::target("avx2")]] void CountSweepWide(COMTXI& tx, std::span<const Tabulation> tabulations) {
  CountSweepOfKind(tx, tabulations);
}
#else
void CountSweepWide(COMTXI& tx, std::span<const Tabulation> tabulations) {
  CountSweepNarrow(tx, tabulations);
}
#endif

Flow RunSweep(COMTXI& tx, const Instruction& in) {
  const Sweep& sweep = tx.shortcuts.sweeps[in.shortcut];
  if (!tx.control.loopsBlocks || AnyRecordWaitsIn(tx.records, {sweep.format, sweep.blockEnd})) {
    return ControlHandler(OP_BLOCK)(tx, in);
  }
  Execute(tx, {sweep.format, 1});
  const auto tabulations =
      std::span(tx.shortcuts.tabulations).subspan(sweep.firstTabulation, sweep.tabulationCount);
  if (WideRegistersEnabled()) {
    CountSweepWide(tx, tabulations);
  } else {
    CountSweepNarrow(tx, tabulations);
  }
  tx.control.resume = sweep.blockEnd + 1;
  return Flow::Resume;
}

// Moves `in` behind the instructions of those kinds, and gives them.
std::span<const Instruction> ReadRun(const Instruction*& in, std::span<const Opcode> kinds) {
  const Instruction* const first = in;
  while (std::ranges::count(kinds, in->opcode) > 0) ++in;
  return {first, in};
}

std::optional<CodedVariable> ReadRows(const Instruction& in) {
  if (in.opcode == OP_SCODE) {
    const auto bits = static_cast<std::uint16_t>(kWordBits - in.Word(4));
    return CodedVariable{false, in.U32(1), in.Word(3), bits, in.Word(5)};
  }
  if (in.opcode != OP_MCODES || in.Word(4) > kMaxCodes) return std::nullopt;
  return CodedVariable{true, in.U32(1), in.Word(3), in.Word(4), in.Word(4)};
}

// A value that the shortcut reads from the record as the instruction would.
std::optional<NumericVariable> ReadValue(const Instruction& in) {
  using enum NumericVariable::Type;
  if (in.opcode == OP_LOADW) return NumericVariable{Real, in.U32(1)};
  if (in.opcode != OP_LOADIV) return std::nullopt;
  if (in.Word(3) == sizeof(std::int32_t)) return NumericVariable{Integer, in.U32(1)};
  if (in.Word(3) == sizeof(std::int64_t)) return NumericVariable{Long, in.U32(1)};
  return std::nullopt;
}

// A table of statistics sums the value that OP_SUMV takes. The load of it looks like one of the
// weights', so the run of those has taken it in as its last instruction; this gives it back.
std::optional<NumericVariable> ReadSummedValue(std::span<const Instruction>& weights) {
  if (weights.empty()) return std::nullopt;
  const std::optional<NumericVariable> value = ReadValue(weights.back());
  weights = weights.first(weights.size() - 1);
  return value;
}

// From behind an OP_RESET.
std::optional<Tabulation> ReadTabulation(const Instruction* in) {
  std::span<const Instruction> weights = ReadRun(in, kWeightOpcodes);
  const bool statistics = in->opcode == OP_SUMV;
  const std::optional<NumericVariable> value = statistics ? ReadSummedValue(weights) : std::nullopt;
  const std::optional<CodedVariable> rows = statistics ? CodedVariable{} : ReadRows(*in);
  ++in;
  if ((statistics && !value) || !rows || in->opcode != OP_LISTB) return std::nullopt;
  const std::span<const Instruction> columns = ReadRun(in, kColumnOpcodes);
  if (in->opcode != (statistics ? OP_TABINC : OP_TABCOUNT)) return std::nullopt;
  return Tabulation{CountedTable(*in), weights, *rows, value, columns, in + 1};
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

bool LiesBehind(const Tabulation& later, const Tabulation& earlier) {
  return later.table.offset >= earlier.table.offset + earlier.table.Bytes();
}

// The sweep of the one block that begins here, if it suits. Every block starts with its format.
std::optional<Sweep> ReadSweep(const COMTXI& tx, const Instruction* in) {
  if (in->opcode != OP_BLOCK || in[1].opcode != OP_FORMAT || in[2].handler != Tabulate) {
    return std::nullopt;
  }
  const Tabulation* const first = &tx.shortcuts.tabulations[in[2].shortcut];
  const Tabulation* last = first;
  for (; last->resume == nullptr; ++last) {
    if (!LiesBehind(last[1], *last)) return std::nullopt;
  }
  const Instruction* const end = last->resume;
  if (end->opcode != OP_BLOCKEND || end->position - in->position != in->U32(1)) return std::nullopt;
  return Sweep{in[2].shortcut, static_cast<std::uint32_t>(last - first + 1), in + 1, end};
}

bool Continues(const Shortcuts& shortcuts, const Sweep& sweep, const Sweep& next) {
  const Tabulation* const first = &shortcuts.tabulations[next.firstTabulation];
  return sweep.blockEnd + 2 == next.format && IsSameCode({sweep.format, 1}, {next.format, 1}) &&
         CountAlike(first[-1], *first) && LiesBehind(*first, first[-1]);
}

void AddSweeps(COMTXI& tx) {
  std::vector<Sweep>& sweeps = tx.shortcuts.sweeps;
  for (Instruction& in : tx.program.instructions) {
    const std::optional<Sweep> sweep = ReadSweep(tx, &in);
    if (!sweep) continue;
    if (!sweeps.empty() && Continues(tx.shortcuts, sweeps.back(), *sweep)) {
      sweeps.back().tabulationCount += sweep->tabulationCount;
      sweeps.back().blockEnd = sweep->blockEnd;
    } else {
      in.handler = RunSweep;
      in.shortcut = static_cast<std::uint32_t>(sweeps.size());
      sweeps.push_back(*sweep);
    }
  }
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
  AddSweeps(tx);
}

}  // namespace zq::engine
