// The tables of the whole run, numbered from 1 in order of definition. Names are compared without
// regard to case.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "formats/code/table_directory.h"

namespace zq::compiler {

struct COMRTI;

// Each of these three counts as a use for the cross reference. Adding returns -1 after aborting
// the compile; an update needs a table that exists.
std::optional<TableDirEntry> rttabfFind(COMRTI& rt, std::string_view name);
[[nodiscard]] int rttabfAdd(COMRTI& rt, const TableDirEntry& table);
void rttabfUpdate(COMRTI& rt, const TableDirEntry& table);

// Adds a table of the run named by ITF=.
[[nodiscard]] int TakeOverTable(COMRTI& rt, const TableDirEntry& table);

// "#" name, of a table that exists.
std::optional<TableDirEntry> rttabref(COMRTI& rt);

// A labels-file position as the table stores it: the reverse of its LabelsPosition().
std::uint32_t RelativePosition(const TableDirEntry& table, FilePosition position);

}  // namespace zq::compiler
