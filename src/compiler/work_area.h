// The compile phase's work area: the state that the statement compilers share, as plain types. The
// functions that work on each part of it are declared in the rooms that do that work.
//
// A compiler routine that finds a fault calls Fail() and returns -1 (or nothing); its callers pass
// that up, and the classifier reports the fault and skips the rest of the statement.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "compiler/work_area/code_state.h"
#include "compiler/work_area/cross_reference_state.h"
#include "compiler/work_area/data_layout_state.h"
#include "compiler/work_area/diagnostic_counts.h"
#include "compiler/work_area/format_state.h"
#include "compiler/work_area/labels_state.h"
#include "compiler/work_area/positions_state.h"
#include "compiler/work_area/source_state.h"
#include "compiler/work_area/statement_kinds.h"
#include "compiler/work_area/table_state.h"
#include "compiler/work_area/text_defaults.h"
#include "compiler/work_area/variable_state.h"
#include "formats/code/code_file.h"
#include "formats/code/operands.h"
#include "framework/run_context.h"

namespace zq::compiler {

// The choices of SELECT.
struct Selection {
  int buffer = 0;               // The card that a bare column number refers to.
  std::uint16_t levelMask = 0;  // Level n is the bit 0x8000 >> (n - 1).
  std::optional<Variable> wrWeight;
  std::optional<Variable> jyWeight;
  int stub = 0;  // Variable numbers; 0 for none.
  int banner = 0;
};

// The stretch of the count space that the open block of a TABLES stage may touch, in bytes.
struct BlockWindow {
  std::int64_t first = 0;
  std::int64_t last = 0;
};
inline constexpr std::int64_t kBlockSpace = 30720;

// All that starts afresh with each stage.
struct Stage {
  StageType type = StageType::None;
  bool noRead = false;  // START DATA(NOREAD)
  FilePosition headerPosition = 0;
  DiagnosticCounts diagnostics;
  CodeState code;
  Positions positions;
  InternalLabels labels;
  StageFormats formats;
  DataLayout layout;
  Storage storage;
  Selection select;

  bool readUsed = false;
  bool writeUsed = false;
  bool stopUsed = false;
  int writeMarkLevel = 0;              // Highest level + 1.
  int writeBackLevel = kNoWriteBack;   // Lowest level + 1.
  std::int64_t countListPosition = 1;  // Next free word of the count and list area.
  std::int64_t arrayTempBytes = 0;
  std::int64_t manipWorkBytes = 0;

  std::int64_t tableDataStart = 0;  // The count-space pointer as the stage found it.
  int tablesBefore = 0;
  int variablesTakenOver = 0;
  std::int32_t idfWords = 0;  // TABLES: the words of a record of the data stage.
  BlockWindow blockWindow;
  int previousColumns = 0;  // Of the latest table, for a continuation table to match.
  int previousSigColumns = 0;

  // Whether the engine runs its code over records or tables.
  bool IsExecuted() const { return type >= StageType::Data && type <= StageType::Manip; }
};

// All that starts afresh with each statement.
struct StatementState {
  SourcePlace start;  // Of the line on which the statement begins.
  Variable operand;   // What the latest "$" reference denotes.
  Definition definition;
  std::vector<std::uint16_t> checkItems;  // CHECK: a display instruction for each reference.
};

// The work area of one compile. The phase function that makes it, zq::COMRTI (compile_phase.h),
// has the same name.
struct COMRTI {
  explicit COMRTI(RunContext& context) : run(context) {}

  RunContext& run;
  Reader reader;
  TextFile listing;
  CrossReference xref;

  Statement statementCode = Statement::Start;
  RunMessage pendingError = RunMessage::None;
  std::string_view pendingNote;  // Why the pending error arose, where the error alone misleads.
  bool unreachable = false;      // After a GOTO, until something can be jumped to.
  Severity runErrorLevel = Severity::None;
  int errorsSoFar = 0;  // Of the stages that have ended.
  // Of statements that stand outside every stage: it joins the run's level only at the end, so
  // that no stage is taken for faulty because of them.
  Severity misplacedLevel = Severity::None;

  CodeFileHeader codeHeader;
  FilePosition codePos = 1;  // Next byte to write in the code file.
  LabelsState labels;
  TextDefaults texts;
  RunFormats formats;
  VariableDirectory variables;
  TableDirectory tables;

  PositionStoreLog positionLog;

  int stageNumber = 0;
  Stage stage;
  StatementState statement;
};

inline bool Stopped(const COMRTI& rt) { return Stopped(rt.run); }

// True when the statement cannot go on: it has a fault, or the run is stopping.
inline bool Failed(const COMRTI& rt) { return rt.pendingError != RunMessage::None || Stopped(rt); }

}  // namespace zq::compiler
