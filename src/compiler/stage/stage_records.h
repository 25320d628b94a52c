// What the code file says about a stage besides its code.
#pragma once

#include "formats/code/code_file.h"

namespace zq::compiler {

struct COMRTI;

// Each appends to the code file, and notes in the header where.
void WriteCardTypeMap(COMRTI& rt, StageHeader& header);
void WriteVariableDirectories(COMRTI& rt, StageHeader& header);

// Appends the directory of all the run's tables.
void WriteTableDirectory(COMRTI& rt);

// Appends the record of every file that the run has read so far, as a full path: the script, what
// the pre-processor took in, code frames and list files.
void WriteInputsRecord(COMRTI& rt);

// Fills in the rest of the header and writes it in its place.
void WriteStageHeader(COMRTI& rt, StageHeader& header);

}  // namespace zq::compiler
