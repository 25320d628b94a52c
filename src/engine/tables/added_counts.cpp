#include "engine/tables/added_counts.h"

#include <map>
#include <optional>
#include <set>
#include <span>
#include <vector>

#include "engine/core/stage.h"
#include "formats/code/code_file.h"
#include "formats/code/instruction_set.h"
#include "formats/code/table_directory.h"
#include "framework/messages/log.h"
#include "framework/text/strings.h"

namespace zq::engine {
namespace {

// Where the tables lie whose cells the code writes, and those it counts into. Each write goes to
// the table that the last description of a table named. Code that cannot be read is left to the
// stage that runs it.
struct TablesTouched {
  std::set<std::uint32_t> written;
  std::set<std::uint32_t> counted;
};

TablesTouched TablesOfCode(std::span<const std::uint16_t> code) {
  TablesTouched touched;
  std::optional<std::uint32_t> described;
  for (std::size_t at = 0; at < code.size();) {
    const std::span<const std::uint16_t> instruction = code.subspan(at);
    const std::size_t length = InstructionLength(instruction);
    if (length == 0) break;
    const auto opcode = static_cast<Opcode>(instruction[0]);
    if (opcode == Opcode::OP_TPARM4) described = OperandU32(&instruction[1]);
    if (opcode == Opcode::OP_TWRITE && described) touched.written.insert(*described);
    if (opcode == Opcode::OP_TABCOUNT || opcode == Opcode::OP_TABINC) {
      touched.counted.insert(OperandU32(&instruction[1]));
    }
    at += length;
  }
  return touched;
}

struct Stages {
  std::vector<StageType> types;                   // Of stage n at index n - 1.
  std::map<std::uint32_t, std::size_t> counts;    // The first TABLES stage that counts a table.
  std::map<std::uint32_t, std::size_t> rewrites;  // The MANIP stage that writes a table.
};

Stages ReadStages(RunContext& run, const CompiledFiles& compiled) {
  const CodeFileHeader& code = compiled.codeHeader;
  Stages stages;
  for (std::size_t index = 0; index < code.stagePos.size(); ++index) {
    const std::optional<StageHeader> header = ReadStageHeader(run, FileUnit::Code, code, index);
    if (!header) break;
    stages.types.push_back(header->type);
    if (header->type != StageType::Manip && header->type != StageType::Tables) continue;
    const auto words = ReadStageCode(run, FileUnit::Code, *header);
    if (!words) break;
    const TablesTouched touched = TablesOfCode(*words);
    if (header->type == StageType::Tables) {
      for (const std::uint32_t position : touched.counted)
        stages.counts.emplace(position, index + 1);
    } else {
      for (const std::uint32_t position : touched.written) {
        stages.rewrites.emplace(position, index + 1);
      }
    }
  }
  return stages;
}

// The TABLES stage that holds a table's cells as counts: the one that named it first, or else the
// first that counts into it, as a TABLES stage may count into a table that a MANIP stage made.
std::optional<std::size_t> CountingStage(const Stages& stages, const TableDirEntry& table) {
  if (table.stage > 0 && table.stage <= stages.types.size() &&
      stages.types[table.stage - 1] == StageType::Tables) {
    return table.stage;
  }
  const auto count = stages.counts.find(table.itfPosition);
  if (count == stages.counts.end()) return std::nullopt;
  return count->second;
}

}  // namespace

int CheckCountsCanBeAdded(RunContext& run, const CompiledFiles& compiled) {
  if (!run.addTab) return 0;
  const Stages stages = ReadStages(run, compiled);
  if (stages.rewrites.empty()) return 0;
  const CodeFileHeader& code = compiled.codeHeader;
  const auto tables =
      ReadTableDirectory(run, FileUnit::Code, code.tableDirectoryPos, code.tableCount);
  if (!tables) {
    RunMessageLogText(run, RunMessage::DiskFileError, FLNAME(run, FileUnit::Code));
    return -1;
  }
  for (const TableDirEntry& table : *tables) {
    const auto rewrite = stages.rewrites.find(table.itfPosition);
    if (rewrite == stages.rewrites.end()) continue;
    const std::optional<std::size_t> counted = CountingStage(stages, table);
    if (!counted) continue;
    ZQLog(run, LogLevel::Error,
          Format("Table %s, counted in stage %d, is rewritten in stage %d", table.name.c_str(),
                 static_cast<int>(*counted), static_cast<int>(rewrite->second)));
    RunMessageLog(run, RunMessage::AddtabToRewrittenTable);
    ZQLog(run, LogLevel::Error,
          "Count into one table, and let the MANIP stage write its result into another");
    return -1;
  }
  return 0;
}

}  // namespace zq::engine
