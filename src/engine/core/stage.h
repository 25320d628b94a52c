// The run's compiled files, what the code file says of the stage being run, and the errors that the
// stage has met.
#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "formats/code/code_file.h"
#include "formats/code/variable_directory.h"
#include "formats/labels/labels_file.h"
#include "framework/messages/catalogues.h"
#include "framework/run_context.h"

namespace zq::engine {

// The code and labels files, open as FileUnit::Code and FileUnit::Labels from the first stage on.
struct CompiledFiles {
  CodeFileHeader codeHeader;
  LabelsFileHeader labelsHeader;
  int stageNumber = 0;  // Of the stage being prepared or run, from 1.
};

struct Stage {
  StageType type = StageType::None;
  StageHeader header;
  // Variable number n is entry n - 1. Each one's storage lies within the record; one with record
  // word 0 has none.
  std::vector<VarDirEntry> variables;
  // The I and J variables by their record word.
  std::unordered_map<std::int64_t, const VarDirEntry*> integers;
  // The columns of one card, or of one record that is not made of cards. DATA only.
  std::int32_t recordColumns = 0;
  std::vector<std::uint8_t> arrayTemp;  // The array temporaries.
};

struct Errors {
  Severity level = Severity::None;  // From Severity::Error on, the run stops after this step.
  std::int64_t faultCount = 0;      // Faults of files, code and limits.
  std::int64_t dataErrors = 0;      // Faulty values.
  std::int32_t recordErrors = 0;    // Of the current record, when the stage has no XIERR.
};

}  // namespace zq::engine
