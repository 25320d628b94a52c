// READ under CSVDATA. Each line is a record, and each file's header row ties its columns to
// variables. Nothing is copied: the code fetches the fields it wants from the current line.
#pragma once

#include <cstdint>

#include "engine/core/work_area.h"

namespace zq::engine {

// `endOfFile` is the code position to go on at when the data has ended; 0 ends the stage.
Flow TX_ReadCsv(COMTXI& tx, Input& input, std::uint32_t endOfFile);

// For a file that has been rewound.
void SkipCsvHeader(COMTXI& tx, Input& input);

}  // namespace zq::engine
