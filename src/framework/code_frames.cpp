/*
 * Builds a code frame from the first column of a CSV file, one frame row per CSV row, and appends
 * it to the run's list, which lookups search by name. Each field is parsed into items, whose codes
 * widen the frame's lowest and highest code. The frame stays local until its last row is in, so a
 * faulty row leaves the list as it was.
 */
#include "framework/code_frames.h"

#include <algorithm>
#include <charconv>
#include <optional>

#include "framework/files/csv_files.h"
#include "framework/files/paths.h"
#include "framework/messages/reports.h"
#include "framework/run_context.h"
#include "framework/text/strings.h"

namespace zq {
namespace {

using Kind = FrameItem::Kind;

// code list: "R" | "H" | { number [ "+" number ] | "U" }, any other character being passed over.
// Nothing for a faulty range.
std::optional<std::vector<FrameItem>> ParseFrameCodes(std::string_view field) {
  if (EqualsNoCase(field, "R")) return std::vector<FrameItem>{{Kind::NoCode}};
  if (EqualsNoCase(field, "H")) return std::vector<FrameItem>{{Kind::Heading}};

  std::vector<FrameItem> items;
  bool rangeOpen = false;
  const char* const end = field.data() + field.size();
  // "1+3,7" gives the range 1 to 3 and the single code 7. A minus sign is skipped like a comma, so
  // "-5" reads as 5.
  for (const char* next = field.data(); next != end;) {
    if (!IsDigit(*next)) {
      if (*next == 'U') items.push_back({Kind::NoCode});
      rangeOpen = rangeOpen || *next == '+';
      // A range needs a code on its left, so "+3" and "U+3" fail. "3+U" fails too, because the U
      // arrives while the range is still open.
      if (rangeOpen && (items.empty() || items.back().kind == Kind::NoCode)) return std::nullopt;
      ++next;
      continue;
    }
    std::int32_t code = 0;
    const std::from_chars_result parsed = std::from_chars(next, end, code);
    // A digit stands here, so this fails only for a number too large for 32 bits.
    if (parsed.ec != std::errc()) return std::nullopt;
    next = parsed.ptr;
    if (rangeOpen) {
      // The item before the "+" is replaced and keeps its first code, so "1+3+5" ends as the range
      // 1 to 5.
      items.back() = {Kind::Range, items.back().first, code};
    } else {
      items.push_back({Kind::Single, code});
    }
    rangeOpen = false;
  }
  return items;
}

int AddRow(RunContext& run, CodeFrame& frame, const std::string& field) {
  // An empty field is reported but still adds a row, one without items.
  if (field.empty()) MsgBoxText(run, Message::EmptyFrameCode, frame.name);
  std::optional<std::vector<FrameItem>> items = ParseFrameCodes(field);
  if (!items) {
    ReportMessageWithPath(run, Message::FaultyFrameRange, frame.name);
    return -1;
  }
  for (const FrameItem& item : *items) {
    if (item.kind != Kind::Single && item.kind != Kind::Range) continue;
    frame.lowestCode = std::min(frame.lowestCode, item.first);
    frame.highestCode = std::max({frame.highestCode, item.first, item.last});
  }
  frame.rows.push_back({field, std::move(*items)});
  return 0;
}

}  // namespace

int ReadCodeFrameFile(RunContext& run, std::string_view name) {
  const std::string path = JoinPath(run.zqvars.scriptFolder, name);
  const std::optional<CsvTable> rows = ReadCsvFile(run, path);
  if (!rows) return -1;

  CodeFrame frame;
  frame.name = name;
  frame.header = EqualsNoCase(rows->front().front(), "CODE");
  for (std::size_t row = frame.header ? 1 : 0; row < rows->size(); ++row) {
    if (AddRow(run, frame, (*rows)[row].front()) != 0) return -1;
  }
  run.zqvars.defEntries.push_back(std::move(frame));
  return 0;
}

const CodeFrame* FindCodeFrame(const RunContext& run, std::string_view name) {
  // Nothing stops a name from being added twice; the earliest entry is the one found.
  const auto found = std::ranges::find(run.zqvars.defEntries, name, &CodeFrame::name);
  return found == run.zqvars.defEntries.end() ? nullptr : &*found;
}

}  // namespace zq
