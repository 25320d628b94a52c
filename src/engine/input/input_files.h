// The files of the inputs: opened in turn, read a line at a time, accounted for and closed. A file
// that cannot be read fails the run once the stage has ended.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/work_area.h"

namespace zq::engine {

// Counts a fault that has lost input or output, and so fails the run.
void CountFatalFault(RunContext& run, Errors& errors);

// The layout in which a file of that name is read or written; nothing, after a report, when the
// run's kind of data does not allow its extension.
std::optional<RawDataType> TX_RawDataType(RunContext& run, std::string_view path);

// Takes and logs the input's next file name, and the values that the list of files gives with it.
// Nothing when all have been used.
std::optional<std::string> TakeNextFileName(COMTXI& tx, Input& input);

// Opens a file to be read as text. False, after a report, when it cannot be read or is empty. An
// empty data file, most likely the wrong file or one not yet written, makes the stage fail once it
// has read the other files.
bool OpenTextInput(COMTXI& tx, Input& input, const std::string& path);

// Logs and counts the failure of the input's file.
void ReportUnreadableFile(RunContext& run, Errors& errors, const Input& input);

// Reports the line counts of the file in use, if there is one, and closes it.
void CloseInputFile(COMTXI& tx, Input& input);

// Notes that the input has read a further line of its file.
void MoveOneLine(Inputs& inputs, Input& input);

// Reads the input's next line into its hold area. False when all its files have ended.
bool ReadNextLine(COMTXI& tx, Input& input, std::size_t width);

// Counts a line just read in the stage, the run and the built-in counters.
void CountDataLine(COMTXI& tx, const Input& input);

// Puts the lines and records read so far on the status lines.
void ShowReadProgress(RunContext& run, const Inputs& inputs);

// Back to the start of the file in use or, when all files have ended, of the first.
void RewindInput(RunContext& run, Input& input);

// Gives the variables named in the list of data files their values for the file being read.
void TX_SetCsvListValues(Records& records, const Input& input);

// Gives IOBS, when the stage has it, the serial's text or its value.
void StoreSerial(COMTXI& tx, const Serial& serial);

}  // namespace zq::engine
