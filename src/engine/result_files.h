// What the opening of the internal data file and of the internal tables file have in common.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string_view>

#include "formats/data_file/data_file.h"
#include "formats/tables_file/tables_file.h"
#include "framework/run_context.h"

namespace zq::engine {

// Each of these returns -1, null or nothing after a report that names the file as `name`.

// An internal file of another script, under its name as spelled.
std::unique_ptr<platform::File> OpenOtherRunsFile(RunContext& run, std::string_view name);

// For a file that is damaged, or else one that the system failed to read.
int ReportUnreadable(RunContext& run, std::string_view name, bool damaged);

[[nodiscard]] int ReadWhole(RunContext& run, platform::File& file, std::string_view name,
                            std::int64_t offset, std::span<std::uint8_t> bytes);
[[nodiscard]] int WriteWhole(RunContext& run, platform::File& file, std::string_view name,
                             std::int64_t offset, std::span<const std::uint8_t> bytes);

// The header of a complete file, to whose MINSHOW the run's is raised. A file that its run left
// incomplete is reported by its name. Any other header that is refused is a disk file error,
// reported with the label and a letter that says why: " A" for bytes that are not the header of a
// file of this kind (its magic or its kind differ), " B" for the header of such a file whose state
// is not complete: a state that no run leaves, or complete under a MINSHOW of none.
std::optional<IdfHeader> ReadIdfHeader(RunContext& run, platform::File& file, std::string_view name,
                                       std::string_view label);
std::optional<ItfHeader> ReadItfHeader(RunContext& run, platform::File& file, std::string_view name,
                                       std::string_view label);

}  // namespace zq::engine
