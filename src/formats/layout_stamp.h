// The layout that an internal data file or tables file was written under, kept in its header as
// two fingerprints, so that a later run reads the file only through the same layout.
//
// For the data file the layout is its record: the variables stored in it, in order. For the tables
// file it is the run's tables, in order. `places` covers the names and where each one lies;
// `kinds` covers what each holds. A header written before files were stamped holds zeros there,
// and is then left to the checks of the record size and the number of tables.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "formats/code/table_directory.h"
#include "formats/code/variable_directory.h"
#include "formats/stored_fields.h"

namespace zq {

struct LayoutStamp {
  std::uint64_t places = 0;
  std::uint64_t kinds = 0;

  bool IsStamped() const { return places != 0 || kinds != 0; }
  bool operator==(const LayoutStamp&) const = default;
};

// Where the two files keep their stamp: bytes 124 to 139 of the header, unused by both before.
inline constexpr std::size_t kLayoutStampOffset = 124;

template <typename Fields, typename Stamp>
void LayoutStampLayout(Fields fields, Stamp& stamp) {
  fields(kLayoutStampOffset, stamp.places);
  fields(kLayoutStampOffset + 8, stamp.kinds);
}

// Names count without regard to case, as the language does. Neither fingerprint is ever 0.
LayoutStamp DataFileLayout(std::span<const VarDirEntry> variables);
LayoutStamp TablesFileLayout(std::span<const TableDirEntry> tables);

// The variables through which the stage sees the data file: those that a DATA stage writes, or
// those that a TABLES stage takes over from the DATA stage. Nothing when the code file is damaged.
std::optional<LayoutStamp> StageDataFileLayout(RunContext& run, FileUnit unit,
                                               const CodeFileHeader& header,
                                               const StageHeader& stage);

enum class StampedFile { Data, Tables };

// Which parts of a layout differ.
struct LayoutDifference {
  bool places = false;
  bool kinds = false;
};

// Logs the file, the code file that gives the layout, and each part that differs.
void ReportOtherLayout(RunContext& run, StampedFile kind, LayoutDifference difference,
                       std::string_view filePath, std::string_view codePath);

// Whether a file that carries `stored` may be read through the layout `expected`. When it may not,
// reports the difference and returns -1.
// A file without a stamp passes.
[[nodiscard]] int CheckLayoutStamp(RunContext& run, StampedFile kind, const LayoutStamp& stored,
                                   const LayoutStamp& expected, std::string_view filePath,
                                   std::string_view codePath);

// Whether a data file's records have the size that the code file gives them, as `CheckLayoutStamp`
// reports when they have not.
[[nodiscard]] int CheckRecordSize(RunContext& run, std::uint32_t storedWords,
                                  std::uint32_t expectedWords, std::string_view filePath,
                                  std::string_view codePath);

}  // namespace zq
