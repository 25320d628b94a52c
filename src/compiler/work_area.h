// The compile phase's work area. It includes the header of each topic that keeps state in it, and
// so gives a statement compiler the whole shared vocabulary: reader, diagnostics, emitter,
// positions, format settings, directories and texts.
//
// A compiler routine that finds a fault calls Fail() and returns -1 (or nothing); its callers pass
// that up, and the classifier reports the fault and skips the rest of the statement.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "compiler/code/emitter.h"
#include "compiler/code/format_settings.h"
#include "compiler/code/positions.h"
#include "compiler/directory/tables.h"
#include "compiler/directory/variable_syntax.h"
#include "compiler/directory/variables.h"
#include "compiler/listing/cross_reference.h"
#include "compiler/listing/diagnostics.h"
#include "compiler/listing/listing.h"
#include "compiler/reader/classifier.h"
#include "compiler/reader/names.h"
#include "compiler/reader/statement_reader.h"
#include "compiler/stage/data_layout.h"
#include "compiler/texts/label_writer.h"
#include "compiler/texts/text_compiler.h"
#include "compiler/texts/text_statements.h"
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
