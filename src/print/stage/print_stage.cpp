/*
 * Opens the code, labels and tables files, checks that they fit together, and then hands out the
 * tables that a print stage asks for. PR_LoadPrintStage must come first: it fills the directory
 * and the name index, and copies the code of the last stage if that is a print stage to be used.
 * PR_NextPrintStageTable then walks through that code one instruction at a time, with its position
 * kept in the stage. The tables file is owned by the stage or by the run, and pr.itfHandle only
 * points to it.
 */
#include "print/stage/print_stage.h"

#include <algorithm>

#include "formats/code/code_file.h"
#include "formats/code/compiled_scripts.h"
#include "formats/code/instruction_set.h"
#include "formats/tables_file/tables_file.h"
#include "framework/files/internal_files.h"
#include "framework/messages/log.h"
#include "framework/messages/reports.h"
#include "framework/text/strings.h"

namespace zq::print {
namespace {

// The operands of PT.
constexpr std::size_t kNameAt = 1;
// Offsets count 16-bit words: the name fills words 1 to 4, the output id words 5 to 14, word 15
// holds the option count, and the option pairs start at word 16.
constexpr std::size_t kOutputIdAt = 5;
constexpr std::size_t kOptionCountAt = 15;
constexpr std::size_t kMostOptionWords = 220;

int Fail(COMPRI& pr, RunMessage message, std::string_view text) {
  ReportRunMessageWithText(pr.run, message, text);
  return FailPrinting(pr);
}

int FailOnFile(COMPRI& pr, Message message, std::string_view path) {
  // A run that has already stopped gets no further message, but printing still fails.
  if (!Stopped(pr.run)) ReportMessageWithPath(pr.run, message, path);
  return FailPrinting(pr);
}

int FailOnCodeFile(COMPRI& pr, Message message) {
  return FailOnFile(pr, message, FLNAME(pr.run, FileUnit::Code));
}

int LoadPrintCode(COMPRI& pr, PrintStage& stage, const StageHeader& header) {
  std::optional<std::vector<std::uint16_t>> code = ReadStageCode(pr.run, FileUnit::Code, header);
  if (!code) return FailOnCodeFile(pr, Message::UnableToRead);
  stage.printCode = std::move(*code);
  // The added end mark gives PR_NextPrintStageTable a place to stop, whatever the stage itself
  // ends with.
  stage.printCode.push_back(static_cast<std::uint16_t>(Opcode::OP_END));
  stage.usePrintCode = true;
  return 0;
}

// A run that has nothing but a print stage prints the tables of another run.
int OpenOtherTablesFile(COMPRI& pr, PrintStage& stage) {
  RunContext& run = pr.run;
  if (Trim(run.itfName).empty()) return Fail(pr, RunMessage::DiskFileError, ".ITF (control stage)");
  ZQLog(run, LogLevel::Milestone, "Using print stage");
  if (CheckScriptsCompiled(run, std::span(&run.itfName, 1), FileUnit::ItfRunCode) != 0) {
    return FailPrinting(pr);
  }
  pr.itfName = FindInternalFile(run, run.itfName, InternalUnit::ITF);
  // The user may make the file available and retry. Any other answer makes printing fail.
  while (!(stage.itfOwned = platform::Files().Open(pr.itfName, platform::OpenMode::Read,
                                                   platform::Spelling::Exact))) {
    if (ReportFileMessage(run, Message::UnableToOpen, pr.itfName, BoxType::RetryCancel) !=
        Button::Retry) {
      return FailPrinting(pr);
    }
  }
  // The stage keeps ownership, so it must outlive every use of pr.itfHandle.
  pr.itfHandle = stage.itfOwned.get();
  return 0;
}

int OpenOwnTablesFile(COMPRI& pr) {
  if (ZQOpenInternalFile(pr.run, InternalUnit::ITF, InternalMode::Read) != 0)
    return FailPrinting(pr);
  const InternalFile& file = pr.run.zqvars.internalFiles[InternalUnit::ITF];
  // This handle belongs to the run's internal files, and stage.itfOwned stays empty.
  pr.itfHandle = file.handle.get();
  pr.itfName = file.name;
  return 0;
}

int LoadCodeFile(COMPRI& pr, PrintStage& stage) {
  RunContext& run = pr.run;
  if (AttachInternalFile(pr.run, InternalUnit::ICF, FileUnit::Code) != 0) return FailPrinting(pr);
  if (FLSIZE(run, FileUnit::Code) < kCompiledBodyStart - 1) {
    return FailOnCodeFile(pr, Message::UnableToRead);
  }
  const std::optional<CodeFileHeader> header = ReadCodeFileHeader(run, FileUnit::Code);
  if (!header) return FailOnCodeFile(pr, Message::UnableToUseFile);
  if (header->CompileFailed()) return Fail(pr, RunMessage::CompilationFailed, " ");
  // Skips the first itfTableCount tables: with 12 of them, index 12 is printed first. Print code
  // finds its tables by name and is not affected.
  if (run.noPrintItf) stage.currentTable = header->itfTableCount;

  const std::size_t stageCount = header->stagePos.size();
  const std::optional<StageHeader> last =
      stageCount > 0 ? ReadStageHeader(run, FileUnit::Code, *header, stageCount - 1) : std::nullopt;
  if (!last) return FailOnCodeFile(pr, Message::UnableToRead);
  if (last->type == StageType::Print) {
    // With more than one stage itfOwned stays empty, which later tells PR_LoadPrintStage to open
    // the run's own tables file.
    if (stageCount == 1 && OpenOtherTablesFile(pr, stage) != 0) return -1;
    // In interactive printing the user chooses the tables, so the code is not loaded and
    // usePrintCode stays false.
    if (run.intPrint) {
      ReportMessage(run, Message::PrintStageIgnored);
    } else if (LoadPrintCode(pr, stage, *last) != 0) {
      return -1;
    }
  }

  if (last->tablesSoFar == 0) {
    ReportRunMessageWithText(run, RunMessage::NoTables, " ");
    CountError(pr);
    return -1;
  }
  auto directory =
      ReadTableDirectory(run, FileUnit::Code, last->tableDirectoryPos, last->tablesSoFar);
  if (!directory) return FailOnCodeFile(pr, Message::UnableToRead);
  stage.tableDir = std::move(*directory);
  for (int i = 0; i < std::ssize(stage.tableDir); ++i) {
    // An entry that exists is not replaced, so of two names that differ only in case the one with
    // the lower index is found.
    stage.tablesByName.emplace(ToUpper(stage.tableDir[i].name), i);
  }
  return 0;
}

int OpenLabelsFile(COMPRI& pr) {
  if (AttachInternalFile(pr.run, InternalUnit::ILF, FileUnit::Labels) != 0) return FailPrinting(pr);
  if (ReadLabelsFileHeader(pr.run, FileUnit::Labels)) return 0;
  return Fail(pr, RunMessage::DiskFileError, FLNAME(pr.run, FileUnit::Labels));
}

int CheckTablesFile(COMPRI& pr, const PrintStage& stage) {
  StoredBytes<kItfHeaderBytes> bytes{};
  if (pr.itfHandle->Size() < kItfDataOffset ||
      pr.itfHandle->ReadAt(0, bytes) != std::ssize(bytes)) {
    return FailOnFile(pr, Message::UnableToRead, pr.itfName);
  }
  const std::optional<ItfHeader> header = DecodeItfHeader(bytes);
  if (!header) return FailOnFile(pr, Message::UnableToUseFile, pr.itfName);
  // The value can rise but not fall: with 5 in the run and 3 in the file it stays 5.
  pr.run.zqvars.minShow = std::max(pr.run.zqvars.minShow, header->minShow);
  // Tested before IsComplete, so that a file still marked as being written gets a message of its
  // own.
  if (header->state == FileState::BeingWritten) {
    return Fail(pr, RunMessage::FileIncomplete, pr.itfName);
  }
  if (!header->IsComplete()) {
    ZQLogUtf8(pr.run, LogLevel::Error, pr.itfName);
    return Fail(pr, RunMessage::DiskFileError, ".ITF");
  }
  // A different number of tables already shows another layout. Only with equal counts are the
  // layout stamps compared.
  if (header->tableCount != stage.tableDir.size()) {
    ReportOtherLayout(pr.run, StampedFile::Tables, {.places = true}, pr.itfName,
                      FLNAME(pr.run, FileUnit::Code));
    return FailPrinting(pr);
  }
  if (CheckLayoutStamp(pr.run, StampedFile::Tables, header->layout,
                       TablesFileLayout(stage.tableDir), pr.itfName,
                       FLNAME(pr.run, FileUnit::Code)) != 0) {
    return FailPrinting(pr);
  }
  return 0;
}

std::string TextOperand(std::span<const std::uint16_t> code, std::size_t first, std::size_t end) {
  const std::string_view text = TextOf(BytesOf(code.subspan(first, end - first)));
  return CopyTrimmed(text, text.size());
}

}  // namespace

int PR_LoadPrintStage(COMPRI& pr, PrintStage& stage) {
  // The code file comes first because it supplies the directory that CheckTablesFile needs, and
  // because reading it may already open the tables file of another run.
  if (LoadCodeFile(pr, stage) != 0 || OpenLabelsFile(pr) != 0) return -1;
  if (!stage.itfOwned && OpenOwnTablesFile(pr) != 0) return -1;
  return CheckTablesFile(pr, stage);
}

std::optional<TableRequest> PR_NextPrintStageTable(COMPRI& pr, PrintStage& stage, bool& faulty) {
  const auto fault = [&](RunMessage message, std::string_view text) {
    ReportRunMessageWithText(pr.run, message, text);
    faulty = true;
    return std::nullopt;
  };
  std::span<const std::uint16_t> code = std::span(stage.printCode).subspan(stage.printCodePos);
  if (code.empty() || code[0] == static_cast<std::uint16_t>(Opcode::OP_END)) return std::nullopt;
  const std::size_t length = InstructionLength(code);
  // A length of zero is a fault as well, since the position could not move on.
  if (code[0] != static_cast<std::uint16_t>(Opcode::PT) || length == 0) {
    return fault(RunMessage::DiskFileError, ".ICF PT");
  }
  if (code[kOptionCountAt] > kMostOptionWords)
    return fault(RunMessage::TooManyFormatStatements, "PT");
  // The position moves on before the options and the name are checked, so a fault found there
  // leaves it at the next instruction.
  stage.printCodePos += length;

  auto options = DecodeOptionPairs(code.first(length).subspan(kOptionCountAt + 1));
  if (!options) return fault(RunMessage::DiskFileError, ".ICF PT");
  const std::string name = TextOperand(code, kNameAt, kOutputIdAt);
  const std::optional<int> index = FindTable(stage, name);
  if (!index) return fault(RunMessage::TableNotFound, name);
  return TableRequest{*index, TextOperand(code, kOutputIdAt, kOptionCountAt), std::move(*options)};
}

std::optional<int> FindTable(const PrintStage& stage, std::string_view name) {
  // The keys were stored in upper case, so the name is converted too and its case does not matter.
  const auto found = stage.tablesByName.find(ToUpper(name));
  if (found == stage.tablesByName.end()) return std::nullopt;
  return found->second;
}

}  // namespace zq::print
