// The built-in variables, and the numbers of the stage's variables of their names. Each is kept up
// to date, and kept from record to record, only in a stage that has a variable of its name.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "formats/code/variable_directory.h"

namespace zq::engine {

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

}  // namespace zq::engine
