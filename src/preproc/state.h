// All that the pre-processor knows. It lasts from its first use to the close-down, across stages.
//
// Indexes are never removed or moved, so a pointer to one stays good for the life of the state.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "framework/run_context.h"
#include "platform/database.h"
#include "preproc/directory_lookups.h"
#include "preproc/named_limits.h"
#include "preproc/source_position.h"

namespace zq::preproc {

// A file that the script has named.
struct PPSource {
  std::string name;  // UTF-8.
  SharedText text;   // Null for an empty file and for one that only had to exist.
};

struct SourceTable {
  std::vector<PPSource> entries;                    // Source n is entry n - 1.
  std::unordered_map<std::u16string, int> numbers;  // By the name in lower case.
  std::size_t nameBytes = 0;
};

// The latest characters read, for the report.
struct TraceRing {
  std::array<char, 300> characters{};
  std::size_t next = 0;

  void Add(char c) {
    characters[next] = c;
    if (++next == characters.size()) next = 0;
  }
  void Add(std::string_view text) {
    for (const char c : text) Add(c);
  }
};

struct ExpandedLine {
  SourcePosition position;
  std::string text;
  bool cut = false;        // Cut for its length: its line of text may go on in the next line.
  bool carriesOn = false;  // It goes on with the line of text of the line before, which was cut.
};

struct LineState {
  // Line feeds read since a line last ended. *HOLD lowers it, even below 0.
  std::int64_t newLines = 0;
  bool carryCurrent = false;           // The current character begins the next line.
  bool afterCut = false;               // The latest line was cut, and no line end has come since.
  ExpandedLine keptExpansion;          // It did not fit its line and begins the next.
  std::deque<ExpandedLine> readAhead;  // Made for a look-ahead and not yet delivered.
};

// The constructs being interpreted.
struct ConstructState {
  std::size_t depth = 0;
  SourcePosition entryPosition;    // Where the outermost began.
  SourcePosition commandPosition;  // Where the latest began.
  bool outerQuotes = false;        // The reader's `quotes` around the innermost.
};

enum class Purpose { Plain, DataSet, FileHandle, TableLoop, Subroutine, Parameter };

// A file opened by *DBOPEN.
struct OpenDatabase {
  platform::DbConnection connection;
  bool isWorkbook = true;
};

// Anything that a script gives a name.
struct PPIndex {
  std::string name;
  Purpose purpose = Purpose::Plain;
  std::size_t ordinal = 0;  // Its place in the table.

  // Plain: the value. An index with a number always has a text too. Data set: `number` is the
  // place of its first item.
  std::optional<std::int32_t> number;
  std::optional<std::string> text;
  std::int32_t count = 0;  // Of a data set's items or a subroutine's parameters.

  std::optional<SourcePosition> body;      // Subroutine, once defined: from just after its name.
  const PPIndex* owner = nullptr;          // Parameter: its subroutine.
  PPIndex* alias = nullptr;                // Parameter: what the latest call bound to it.
  std::unique_ptr<OpenDatabase> database;  // File handle, while open.
};

struct IndexTable {
  std::deque<PPIndex> entries;                          // In order of first use.
  std::unordered_map<std::u16string, PPIndex*> byName;  // With their case folded.
};

// An item is a stretch of the text it was read from.
struct DataItem {
  SharedText owner;
  std::string_view text;
  bool expand = false;  // Its constructs are expanded at each use.
};

// The query of a running table loop. Result column k + 1 is `columns[k]`.
struct TableCursor {
  const PPIndex* file = nullptr;
  platform::DbStatement statement;
  std::vector<std::u16string> columns;  // In lower case.
};

enum class LoopKind { Do, For, Table };

// A loop that is running, or that a skip is passing through.
struct PPLoop {
  LoopKind kind = LoopKind::Do;
  PPIndex* index = nullptr;
  // The reader's place on the "]" of the opening command, and the places stacked below it.
  SourcePosition body;
  std::vector<SourcePosition> frames;
  std::size_t pushLevels = 0;  // The *PUSH levels open when it began.
  std::int64_t round = 0;      // From 1; 0 for a loop in skipped text.
  bool lastRound = false;      // It ends at its next *END.

  std::int32_t step = 1;                // *DO
  std::int32_t limit = 0;               // *DO
  std::vector<std::int32_t> valueList;  // *FOR: one value for each round.
  std::unique_ptr<TableCursor> cursor;  // *DBLOOP, unless it lies in skipped text.
};

// What one *PUSH recorded.
struct PushLevel {
  struct Saved {
    PPIndex* index;
    std::optional<std::int32_t> number;
    std::int32_t count;
  };
  std::vector<Saved> saved;  // In the order of the index table.
};

// A search through skipped text: for a label or, with none, for the end of the loop *SLE leaves.
struct Skip {
  std::optional<std::int32_t> label;
};

struct ZQPPVARS {
  explicit ZQPPVARS(RunContext& context) : run(context) {}

  RunContext& run;
  DirectoryLookups lookups;
  // Stands before the indexes and loops, whose connections and statements must go first.
  platform::DbEnvironment odbcEnv;

  SourceTable sources;
  SourcePosition sourcePos;  // The reader's place.
  // The places to come back to. The first is the empty place before the script.
  std::vector<SourcePosition> frames;
  bool endOfInput = false;
  TraceRing ring;
  LineState line;
  ConstructState construct;

  IndexTable indexes;
  std::vector<DataItem> items;  // The items of one data set lie side by side.
  char separator = ',';         // Between inline items.

  std::vector<PPLoop> loops;  // The innermost is last.
  std::vector<PushLevel> pushLevels;
  std::optional<Skip> skip;
};

// The run's state, made on first use.
inline ZQPPVARS& PPAllocState(RunContext& run) {
  if (!run.zqvars.ppState) run.zqvars.ppState = std::make_shared<ZQPPVARS>(run);
  return *run.zqvars.ppState;
}

// The source of that number, from 1.
inline const PPSource& SourceOf(const ZQPPVARS& pp, int source) {
  return pp.sources.entries[static_cast<std::size_t>(source) - 1];
}

// The query of the innermost running table loop that has this index, or null.
inline const TableCursor* RunningCursor(const ZQPPVARS& pp, const PPIndex& index) {
  for (auto loop = pp.loops.rbegin(); loop != pp.loops.rend(); ++loop) {
    if (loop->index == &index && loop->cursor) return loop->cursor.get();
  }
  return nullptr;
}

}  // namespace zq::preproc
