// The data report: its lines and pages, the data errors that are reported record by record, and the
// counts behind its list summary. Lines for a report that is not being written are dropped; a
// failed write stops the run.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/core/work_area.h"

namespace zq::engine {

// The blanks before each listed line, unless STRIPRPT is given.
inline constexpr std::size_t kReportIndent = 20;

// At the start of the phase: settles the page size and the width of a listed line. NORPT implies
// STRIPRPT.
void StartReport(RunContext& run, DataReport& report);

// Creates the file, or stops the run.
void OpenReport(COMTXI& tx);

// For a stage whose header has been read.
void ResetReportForStage(COMTXI& tx);

// The first takes UTF-8.
void TX_WriteReportLine(RunContext& run, DataReport& report, std::string_view text);
void TX_WriteReportLine(RunContext& run, DataReport& report, std::u16string_view text);

// The lines on the current page, which a script can see and change as XRPTLN.
std::int64_t TX_RunValue(const COMTXI& tx);
void TX_AddToRunValue(COMTXI& tx, std::int64_t lines);

// Counts a line that is about to be written, on a new page when this one is full or when asked.
enum class NewPage { WhenFull, Always };
void TX_ReportPage(COMTXI& tx, NewPage when = NewPage::WhenFull);

void ReportRejectedRecord(COMTXI& tx, int errors);

// Names the record, logs the message with the position of the code, and counts the error.
void ReportDataError(COMTXI& tx, RunMessage message);
// The same, counted in a built-in variable too.
void ReportValueError(COMTXI& tx, RunMessage message, BuiltIn counter);

// Count, for the list summary, that a display statement was reached, or that its condition failed.
void CountOccurrence(DataReport& report, const Instruction& display);
void CountFailedTest(DataReport& report, const Instruction& display);
ListCounters CountersOf(const DataReport& report, const Instruction& display);

// The character that a format option holds.
char16_t OptionCharacter(const RunContext& run, Opt option);

// Reports, as a data error, that a list had no room for a code. Returns Flow::Next.
Flow ReportListOverflow(COMTXI& tx);

}  // namespace zq::engine
