// The state of the display statements: LIST, SHOW, CHECK, HOLD, REPLY, ACCEPT and LIST CSV.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>

#include "formats/code/operands.h"
#include "formats/labels/text_item.h"
#include "framework/files/text_files.h"

namespace zq::engine {

// Of the current stage.
struct Display {
  std::optional<DisplayKind> mode;  // Where the line goes; nothing for a statement that is off.
  std::u16string line;              // The line being built.
  std::uint32_t stmtPos = 0;        // Of the statement's first item.
  bool inSummary = false;           // Items are being named for the list summary, not shown.

  // The serials whose headers stand last in the report and in the window.
  std::u16string listedSerial;
  std::u16string shownSerial;
  bool headerWanted = false;  // The window's next line carries one in any case.

  // The data location that HOLD works on; column 0 is none.
  std::uint32_t card = 0;
  std::uint32_t column = 0;

  // LIST CSV.
  char16_t separator = u',';
  bool firstField = true;
};

// Of the whole phase.
struct Listings {
  bool windowOpen = false;
  bool inputEnded = false;  // There is nobody left to answer a question.
  bool minShowReported = false;

  TextFile csvFile;
  // The first LIST CSV that asks for header rows writes them, names before labels.
  bool headersTaken = false;
  bool namesRow = false;
  bool labelsRow = false;

  std::unordered_map<std::uint32_t, TextItem> texts;  // Those read so far, by position.
};

}  // namespace zq::engine
