// The work area of the print phase, its way of reporting, and the characters that its character
// options give. A problem with a table is logged and counted, and printing goes on; a file that
// cannot be read or written stops the run.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <tuple>
#include <unordered_map>
#include <utility>
#include <vector>

#include "framework/files/text_files.h"
#include "framework/messages/catalogues.h"
#include "framework/run_context.h"
#include "print/model/marker_codes.h"
#include "print/model/table_part.h"

namespace zq::print {

// A page of the tables file: how many pages the run has begun up to it, and its number.
struct PagePlace {
  int sequence = 0;
  int number = 0;
};

// What the placeholders of a text show.
struct PageCounters {
  int pageNumber = 0;  // Of the current page; SPN sets it.
  int pageCount = 0;   // The pages begun so far.
  int contentsPages = 0;
  int tpid = 0;   // The page's number within its table, from 1.
  int tphid = 0;  // Its panel of columns, from 0.
  bool continuationPage = false;
  double totalCell = 0;
  // The page on which each part of the unit begins, once it has been placed.
  std::vector<std::optional<PagePlace>> partStarts;
};

// Where, in the lines of a unit, the cells of the page on which one of its tables begins go.
struct PageSlot {
  std::size_t offset;
  std::size_t part;  // Its place in the unit.
};

// What the writer of the spreadsheet tables file keeps from one print unit to the next.
struct SpreadsheetFile {
  TextFile file;  // Created with the first table.
  // Labels-file positions of the job header and footer last written.
  std::optional<std::int64_t> jobHeaderPos;
  std::optional<std::int64_t> jobFooterPos;
  std::array<int, 4> csvLevels{};  // SLA to SLD of the first table.
  bool csvLevelsChanged = false;  // Other levels were met under the letter G: the output has ended.
  // The lines of the current unit, kept until its pages are printed, and the places in them of
  // the cells that name the page on which each of its tables begins.
  std::u16string unitText;
  std::vector<PageSlot> pageSlots;
};

// The work area of the print phase. The phase function that makes it, zq::COMPRI
// (print_phase.h), has the same name.
struct COMPRI {
  RunContext& run;

  // The tables file, which the print stage keeps open.
  platform::File* itfHandle = nullptr;
  std::string itfName;
  // Every text item read so far, by its position in the labels file.
  std::unordered_map<std::int64_t, TextItem> texts;

  PrintUnit unit;
  MarkerPool markerPool;
  PageCounters pages;

  SpreadsheetFile csv;
  TextFile xmlFile;

  int sigTraceCount = 0;  // The test results logged under INFO.
  int meanTraceCount = 0;

  int warningCount = 0;
  int errorCount = 0;
  int partsTaken = 0;  // The serial of the latest table part.
  // The part that the latest message was about, and the name under which it was logged.
  std::pair<int, std::string> loggedPart;
  std::set<std::tuple<int, RunMessage, std::string>> reported;  // Part, message, text.
  std::set<Message> silenced;  // The questions that the user does not want again.
};

void CountWarning(COMPRI& pr);
void CountError(COMPRI& pr);

// After a failure that has been reported: counts an error and stops the run. Returns -1.
int FailPrinting(COMPRI& pr);

// Names the table part in the log, unless the latest message was about it too.
void LogTableName(COMPRI& pr, const TablePart& part);

// Logs and counts a problem with a table part, once however often its text is composed.
void PR_ReportMessage(COMPRI& pr, const TablePart& part, RunMessage message, std::string_view text);

// Shows a message that ends by asking whether to show it again, unless the answer has been No.
void AskUnlessSilenced(COMPRI& pr, Message message, std::string_view text);

// The character of a character option.
char16_t OptionChar(const COMPRI& pr, std::int16_t value);
inline char16_t OptionChar(const COMPRI& pr, const TablePart& part, Opt option) {
  return OptionChar(pr, part.opt.Number(option));
}

}  // namespace zq::print
