/*
 * Routes the line built in tx.display to the report, the window or the CSV file, according to the
 * display mode. ListDataRecord is the hub: it writes a due header first, sends the line and clears
 * it. Report and window each remember the serial they last named, so one record can get a header
 * in both.
 */
#include "engine/report/listing.h"

#include <string>

#include "engine/report/data_report.h"
#include "engine/report/display_window.h"
#include "framework/files/output_names.h"
#include "framework/messages/reports.h"
#include "framework/text/run_text.h"

namespace zq::engine {
namespace {

const std::u16string& CurrentSerial(const COMTXI& tx) { return tx.input.inputs[0].serial.text; }

bool IsOtherRecord(const COMTXI& tx, const std::u16string& named) {
  // Without serial columns records cannot be told apart, and no serial makes a header due.
  return !tx.input.serialColumns.empty() && CurrentSerial(tx) != named;
}

// True when a header was due.
bool WriteRecordHeader(COMTXI& tx) {
  Display& display = tx.display;
  if (tx.run.stripReport || display.inSummary || !IsOtherRecord(tx, display.listedSerial)) {
    return false;
  }
  TX_ReportPage(tx);
  // PRINT tests this same pageLine to decide whether its ruler is due, so a new header affects the
  // next ruler.
  tx.report.pageLine = kRulerOverdue;
  display.listedSerial = CurrentSerial(tx);
  TX_WriteReportLine(tx.run, tx.report, u" Record " + display.listedSerial);
  return true;
}

void WriteCsvListing(COMTXI& tx, std::u16string_view text) {
  RunContext& run = tx.run;
  TextFile& file = tx.listings.csvFile;
  if (Stopped(run)) return;
  // The file is created with the first line and stays open for the later ones; failure to create
  // or write it aborts the run.
  if (!file.IsOpen()) {
    const std::string name = MakeReportCsvName(run.outputBase, run.oldNames);
    if (ZQCreateFile(run, name, Encoding::Utf8, file) != 0) {
      ReportFileMessage(run, Message::UnableToWrite, name);
      Abort(run);
      return;
    }
  }
  if (ZQWriteText(run, file, text) != 0) Abort(run);
}

}  // namespace

void AppendText(const RunContext& run, Display& display, std::string_view text) {
  display.line += TextToWide(run, text);
}

void ListDataRecord(COMTXI& tx) {
  Display& display = tx.display;
  if (display.mode == DisplayKind::ListCsv) {
    WriteCsvListing(tx, display.line);
  } else if (display.mode == DisplayKind::List) {
    // An empty line prints as a blank one, except straight after a header, where it is dropped.
    if (!WriteRecordHeader(tx) || !display.line.empty()) FlushDisplayLine(tx);
  } else if (display.mode) {
    ShowRecordHeader(tx);
    if (!display.line.empty()) TX_DisplayText(tx.run, tx.listings, display.line);
  }
  display.line.clear();
}

void FlushDisplayLine(COMTXI& tx) {
  TX_ReportPage(tx);
  TX_WriteReportLine(tx.run, tx.report,
                     tx.display.line.insert(0, tx.run.stripReport ? 0 : kReportIndent, u' '));
  tx.display.line.clear();
}

// `length` must not exceed the line's length, or substr throws. With 5, "abcdefg" sends "abcde"
// and keeps "fg".
void TX_ShiftLine(COMTXI& tx, std::size_t length) {
  std::u16string& line = tx.display.line;
  // Copied first, because ListDataRecord empties the line.
  const std::u16string rest = line.substr(length);
  line.resize(length);
  ListDataRecord(tx);
  if (rest != u" ") line = rest;
}

void ListRecordHeader(COMTXI& tx) {
  if (tx.display.mode == DisplayKind::List) {
    WriteRecordHeader(tx);
  } else {
    ShowRecordHeader(tx);
  }
}

void ShowRecordHeader(COMTXI& tx) {
  Display& display = tx.display;
  // headerWanted forces a header even for the same serial or without serial columns.
  if (!display.headerWanted && !IsOtherRecord(tx, display.shownSerial)) return;
  display.headerWanted = false;
  display.shownSerial = CurrentSerial(tx);
  TX_DisplayText(tx.run, tx.listings, u"Record " + display.shownSerial);
}

// Replaces any text waiting in the line, and leaves the mode at List.
void ListInReport(COMTXI& tx, std::u16string_view text) {
  tx.display.mode = DisplayKind::List;
  tx.display.line = text;
  ListDataRecord(tx);
}

}  // namespace zq::engine
