// The built-in variables. Each is kept up to date, and kept from record to record, only in a stage
// that has a variable of its name.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "formats/code/variable_directory.h"

namespace zq::engine {

struct COMTXI;

#define ZQ_BUILT_IN_VARIABLES(X)                          \
  X(IOBS)   /* The record's serial. */                    \
  X(XIERR)  /* Errors of the current record. */           \
  X(XRPTJH) /* Heading of the data report. */             \
  X(XRPTJF) /* Its footing; only kept. */                 \
  X(XRPTPG) /* Report pages started. */                   \
  X(XRPTLN) /* Lines on the report's current page. */     \
  X(XERRMS) /* Several codes for a single-coded store. */ \
  X(XERRDZ) /* Divisions by zero. */                      \
  X(XERRMK) /* Codes or bit numbers out of range. */      \
  X(XERRET) /* Too many punches to expand. */             \
  X(XERRNT) /* Values too big for their field. */         \
  X(XERRRI) /* Integers or subscripts out of range. */    \
  X(XCNTCA) /* Lines read from input A. */                \
  X(XCNTCB) /* Lines read from the other inputs. */       \
  X(XCNTPA) /* Lines written to punch file A. */          \
  X(XCNTPB) /* Lines written to punch file B. */          \
  X(XCNTWA) /* Records written to the data file. */       \
  X(XCNTWR) /* Records rejected. */                       \
  X(XCNTSD) /* Records started. */

#define X(name) name,
enum class BuiltIn { ZQ_BUILT_IN_VARIABLES(X) };
#undef X

#define X(name) #name,
inline constexpr std::array kBuiltInNames{ZQ_BUILT_IN_VARIABLES(X)};
#undef X

struct PreservedVariables {
  std::array<int, kBuiltInNames.size()> numbers{};  // Each one's variable number; 0 for none.
  std::vector<const VarDirEntry*> items;
  std::vector<std::uint16_t> save;  // Their words while the record is being cleared.

  int NumberOf(BuiltIn which) const { return numbers[static_cast<std::size_t>(which)]; }
};

// Finds the built-in variables among the stage's.
void MatchBuiltInVariables(COMTXI& tx);

// A counter's value in the current record; nothing when the stage does not have it as a number.
// Setting or bumping such a counter does nothing.
std::optional<std::int32_t> CounterValue(const COMTXI& tx, BuiltIn which);
void SetCounter(COMTXI& tx, BuiltIn which, std::int32_t value);
void TX_BumpCounter(COMTXI& tx, BuiltIn which);

// The errors of the current record, which any number above 0 rejects: XIERR, else the engine's own.
std::int32_t RecordErrors(const COMTXI& tx);
void CountRecordError(COMTXI& tx);
void ClearRecordErrors(COMTXI& tx);

// Copy the built-in variables out of the current record, and back into it.
void TX_SavePreserved(COMTXI& tx);
void TX_RestorePreserved(COMTXI& tx);

}  // namespace zq::engine
