// Where the line that a display statement builds goes: to the data report, the display window or
// the CSV listing. In the first two, a header names each record before its first line.
#pragma once

#include <cstddef>
#include <string_view>

#include "engine/core/work_area.h"

namespace zq::engine {

// Adds a text in the run's 8-bit encoding to the line.
void AppendText(const RunContext& run, Display& display, std::string_view text);

// Sends the line where the display mode says, and empties it.
void ListDataRecord(COMTXI& tx);

// Sends the line to the report, whatever the mode and without a header.
void FlushDisplayLine(COMTXI& tx);

// Sends the first `length` characters as a line of their own; the rest begins the next.
void TX_ShiftLine(COMTXI& tx, std::size_t length);

// Write the header, unless this record has had it: where the mode says, or in the window.
void ListRecordHeader(COMTXI& tx);
void ShowRecordHeader(COMTXI& tx);

// Lists one line about the current record.
void ListInReport(COMTXI& tx, std::u16string_view text);

}  // namespace zq::engine
