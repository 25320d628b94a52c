// The state of the execute phase. What belongs to one stage is renewed by TX_SetupStage; the rest
// lasts from the first stage to the last.
#pragma once

#include <cstdint>

#include "engine/core/built_in_variables.h"
#include "engine/core/code_lists.h"
#include "engine/core/data_file_state.h"
#include "engine/core/display_state.h"
#include "engine/core/input_state.h"
#include "engine/core/manip_state.h"
#include "engine/core/program.h"
#include "engine/core/raw_record.h"
#include "engine/core/record.h"
#include "engine/core/registers.h"
#include "engine/core/report_state.h"
#include "engine/core/shortcuts.h"
#include "engine/core/stage.h"
#include "engine/core/tables_store.h"
#include "framework/run_context.h"

namespace zq::engine {

struct COMTXI {
  explicit COMTXI(RunContext& context) : run(context) {}

  RunContext& run;

  // Of the current stage.
  Stage stage;
  Errors errors;
  Program program;
  Shortcuts shortcuts;
  Control control;
  Registers reg;
  Condition condition;
  Arithmetic arith;
  CodeLists lists;
  Records records;
  RawRecord raw;
  CurrentVariable current;
  PreservedVariables preserved;
  ManipState manip;
  Inputs input;
  PunchOutputs punch;
  Display display;

  // Of the whole phase.
  CompiledFiles compiled;
  DataFile idf;
  TablesStore tables;
  DataReport report;
  Listings listings;
  FormatOptions savedOptions;    // The values that each stage and each FORMAT start from.
  std::uint32_t randomSeed = 1;  // The state of %RAND's generator.
  std::int64_t faultTotal = 0;   // Faults of the stages that have ended.
};

}  // namespace zq::engine
