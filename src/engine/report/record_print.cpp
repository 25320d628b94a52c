/*
 * Prints a stretch of the raw record between quotes, as characters or as rows of punches.
 * PrintRecord checks the range and has the record header written, then one of two printers adds a
 * ruler when tx.report.pageLine has passed kLinesPerRuler.
 */
#include "engine/report/record_print.h"

#include <algorithm>
#include <string>
#include <vector>

#include "engine/record/raw_columns.h"
#include "engine/report/data_report.h"
#include "engine/report/listing.h"
#include "platform/code_page.h"

namespace zq::engine {
namespace {

constexpr std::size_t kMargin = 18;
constexpr int kLinesPerRuler = 5;

// True when one was due.
bool WriteRuler(COMTXI& tx) {
  if (tx.report.pageLine <= kLinesPerRuler) return false;
  // One blank more than the margin, to clear the opening quote, so the ruler's first mark stands
  // over the first column.
  TX_WriteReportLine(tx.run, tx.report, std::string(kMargin + 1, ' ').append(kColumnRuler));
  TX_AddToRunValue(tx, 1);
  return true;
}

void WriteColumns(COMTXI& tx, const std::u16string& columns) {
  TX_WriteReportLine(tx.run, tx.report, std::u16string(kMargin, u' ') + u'\'' + columns + u'\'');
}

void PrintCharacters(COMTXI& tx, std::size_t first, std::size_t width) {
  TX_ReportPage(tx);
  if (WriteRuler(tx)) tx.report.pageLine = 1;
  WriteColumns(tx, ColumnsText(tx.raw, first, width));
}

void PrintPunches(COMTXI& tx, std::size_t first, std::size_t width) {
  std::vector<PunchWord> columns;
  for (std::size_t i = 0; i < width; ++i) columns.push_back(ColumnPunches(tx.raw, first + i));
  const std::vector<std::string> lines = PunchRowsDisplay(columns);
  TX_AddToRunValue(tx, std::ssize(lines));
  TX_ReportPage(tx);
  // The ruler restarts the count, and the rows are added after printing; a block of more than five
  // rows leaves the count past the limit.
  if (WriteRuler(tx)) tx.report.pageLine = 0;
  for (const std::string& line : lines) WriteColumns(tx, AnsiToWide(line));
  tx.report.pageLine += static_cast<int>(lines.size());
}

}  // namespace

Flow PrintRecord(COMTXI& tx, const Instruction& in) {
  // A width of 0 or less becomes 1, and one above 100 is cut to the ruler's length.
  const std::int64_t width = std::clamp<std::int64_t>(in.I32(3), 1, std::ssize(kColumnRuler));
  // Comes before the noReport test, so a range outside the record faults even when nothing is
  // printed.
  if (!tx.raw.Holds(in.U32(1), width)) return Flow::Fault;
  if (tx.run.noReport) return Flow::Next;
  tx.display.line.clear();
  // ListRecordHeader chooses by mode, so List must be set first for the header to go to the
  // report.
  tx.display.mode = DisplayKind::List;
  ListRecordHeader(tx);
  (in.Word(5) == 0 ? PrintCharacters : PrintPunches)(tx, in.U32(1),
                                                     static_cast<std::size_t>(width));
  return Flow::Next;
}

}  // namespace zq::engine
