// The tables of the whole run, numbered from 1 in order of definition.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "compiler/work_area/source_state.h"
#include "formats/code/table_directory.h"

namespace zq::compiler {

struct TableDirectory {
  std::vector<TableDirEntry> entries;  // Table n at index n - 1.
  std::vector<SourcePlace> definedAt;  // Of the statement that defined each; none taken over.
  std::unordered_map<std::string, int> byName;  // Numbers by upper-case name.
  int takenOver = 0;                            // From the run named by ITF=; they come first.
  std::int64_t countSpace = 1;                  // The next free byte of the table data.
};

}  // namespace zq::compiler
