// The built-in variables of the current record: found among the stage's variables, read, set and
// counted up, and kept while the record is cleared.
#pragma once

#include <cstdint>
#include <optional>

#include "engine/core/work_area.h"

namespace zq::engine {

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
