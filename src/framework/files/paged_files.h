// The paged file layer: numbered file units read and written at 1-based byte positions through a
// shared pool of page buffers.
//
// Every operation returns 0, or -1 after a report. A file that cannot be read or written also
// aborts the run, so a caller that tests the stop flag need not test each result.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "platform/file_system.h"

namespace zq {

struct RunContext;

using FilePosition = std::int64_t;

// Any number from 4 to 64 is a unit; these are the ones in use.
enum class FileUnit {
  Code = 50,
  Labels = 52,
  IdfRunCode = 59,  // The files of the run named by IDF= ...
  ItfRunCode = 60,  // ... and by ITF=.
  IdfRunLabels = 61,
  ItfRunLabels = 62,
};

enum class UnitMode { Read, AttachedRead, AttachedWrite };

// Opens an existing file for reading: an internal file, under its name as spelled.
[[nodiscard]] int FLOPEN(RunContext& run, FileUnit unit, std::string_view name);
// Gives an open file a unit. The file must stay open until FLCLOSE, which does not close it.
[[nodiscard]] int FLATTACH(RunContext& run, FileUnit unit, std::string_view name,
                           platform::File& file, UnitMode mode);
int FLFLUSH(RunContext& run, FileUnit unit);
// Writes the changed pages and frees the unit. A free unit gives -1 without a report.
int FLCLOSE(RunContext& run, FileUnit unit);
// Closes every unit that the file is attached to.
int FLDETACH(RunContext& run, const platform::File& file);

// The bytes the unit's file holds, changed pages included. Reading beyond them yields zeros, so a
// reader checks stored positions against this.
std::int64_t FLSIZE(RunContext& run, FileUnit unit);
std::string_view FLNAME(RunContext& run, FileUnit unit);

// Each of these moves `position` behind what it handled. Words lie at odd positions; an even
// one is first moved up.
int FLGETS(RunContext& run, FileUnit unit, FilePosition& position, std::span<std::uint8_t> bytes);
int FLPUTS(RunContext& run, FileUnit unit, FilePosition& position,
           std::span<const std::uint8_t> bytes);
int FLGETW(RunContext& run, FileUnit unit, FilePosition& position, std::uint16_t& word);
int FLGETWS(RunContext& run, FileUnit unit, FilePosition& position, std::span<std::uint16_t> words);
int FLPUTWS(RunContext& run, FileUnit unit, FilePosition& position,
            std::span<const std::uint16_t> words);

}  // namespace zq
