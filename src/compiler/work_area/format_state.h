// The format settings in force: the run's, and those last emitted into the stage's code.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "framework/format_options.h"

namespace zq::compiler {

struct RunFormats {
  // The names of IGNORE, in upper case: an option's code, or "%" and a special text's name.
  std::vector<std::string> ignored;
  // The options as they were before the current table statement, whose end brings them back.
  std::optional<FormatOptions> beforeTable;
  std::uint32_t runWideRecord = 0;  // The option record of tables without settings of their own.
  bool runWideRecordStale = false;
};

struct StageFormats {
  FormatOptions stageOptions;  // The execution options as last emitted.
  int setNumber = 0;
  bool emitPending = false;  // A FORMAT= statement has not reached the code yet.
  bool changedTlt = false;
};

}  // namespace zq::compiler
