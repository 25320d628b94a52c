#include "engine/tables/added_counts.h"

#include <map>
#include <set>
#include <span>
#include <vector>

#include "engine/work_area.h"
#include "formats/code/code_file.h"
#include "formats/code/instruction_set.h"
#include "formats/code/table_directory.h"
#include "framework/messages/log.h"
#include "framework/text/strings.h"

namespace zq::engine {
namespace {

// Where the tables lie whose cells the code writes: each write goes to the table that the last
// description of a table named. Code that cannot be read is left to the stage that runs it.
std::set<std::uint32_t> TablesWritten(std::span<const std::uint16_t> code) {
  std::set<std::uint32_t> written;
  std::optional<std::uint32_t> described;
  for (std::size_t at = 0; at < code.size();) {
    const std::span<const std::uint16_t> instruction = code.subspan(at);
    const std::size_t length = InstructionLength(instruction);
    if (length == 0) break;
    const auto opcode = static_cast<Opcode>(instruction[0]);
    if (opcode == Opcode::OP_TPARM4) described = OperandU32(&instruction[1]);
    if (opcode == Opcode::OP_TWRITE && described) written.insert(*described);
    at += length;
  }
  return written;
}

struct Stages {
  std::vector<StageType> types;                   // Of stage n at index n - 1.
  std::map<std::uint32_t, std::size_t> rewrites;  // The MANIP stage that writes a table.
};

Stages ReadStages(COMTXI& tx) {
  RunContext& run = tx.run;
  const CodeFileHeader& code = tx.compiled.codeHeader;
  Stages stages;
  for (std::size_t index = 0; index < code.stagePos.size(); ++index) {
    const std::optional<StageHeader> header = ReadStageHeader(run, FileUnit::Code, code, index);
    if (!header) break;
    stages.types.push_back(header->type);
    if (header->type != StageType::Manip) continue;
    const auto words = ReadStageCode(run, FileUnit::Code, *header);
    if (!words) break;
    for (const std::uint32_t position : TablesWritten(*words)) {
      stages.rewrites.emplace(position, index + 1);
    }
  }
  return stages;
}

bool IsCounted(const Stages& stages, const TableDirEntry& table) {
  return table.stage > 0 && table.stage <= stages.types.size() &&
         stages.types[table.stage - 1] == StageType::Tables;
}

}  // namespace

int CheckCountsCanBeAdded(COMTXI& tx) {
  RunContext& run = tx.run;
  if (!run.addTab) return 0;
  const Stages stages = ReadStages(tx);
  if (stages.rewrites.empty()) return 0;
  const CodeFileHeader& code = tx.compiled.codeHeader;
  const auto tables =
      ReadTableDirectory(run, FileUnit::Code, code.tableDirectoryPos, code.tableCount);
  if (!tables) {
    RunMessageLogText(run, RunMessage::DiskFileError, FLNAME(run, FileUnit::Code));
    return -1;
  }
  for (const TableDirEntry& table : *tables) {
    const auto rewrite = stages.rewrites.find(table.itfPosition);
    if (rewrite == stages.rewrites.end() || !IsCounted(stages, table)) continue;
    ZQLog(run, LogLevel::Error,
          Format("Table %s, counted in stage %d, is rewritten in stage %d", table.name.c_str(),
                 static_cast<int>(table.stage), static_cast<int>(rewrite->second)));
    RunMessageLog(run, RunMessage::AddtabToRewrittenTable);
    ZQLog(run, LogLevel::Error,
          "Count into one table, and let the MANIP stage write its result into another");
    return -1;
  }
  return 0;
}

}  // namespace zq::engine
