// Where the fields of a fixed format lie. No two overlap, and on cards each lies within the data
// columns of one card.
#pragma once

#include <cstdint>

#include "export/work_area.h"

namespace zq::exporter {

// The column c of card k has the location k * kCardStride + c.
inline constexpr std::int64_t kCardStride = 100;
inline constexpr std::int64_t kCardColumns = 80;
inline constexpr std::int64_t kCardSerialColumns = 7;  // The record number and the card number.

// Gives each field that has no location the next free one, and sets `ex.recordLength`. A record
// that is merely long is reported but exported. Returns -1 after a report.
[[nodiscard]] int EX_AssignLocations(ExportCtx& ex);

}  // namespace zq::exporter
