// The code file: a header; then for each stage its StageHeader, code, card-type map, name list and
// variable directories; and at the end the table directory of the whole run.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "formats/compiled_file.h"
#include "framework/run_context.h"

namespace zq {

inline constexpr std::size_t kMaxStages = 442;
inline constexpr std::uint16_t kDirectoryFormat = 4;

// The kind of raw data that the code was compiled for: the statements that place a variable in a
// record mean one thing for CSV data and another for columns. Files of older compiles hold none.
enum class DataKind : std::uint16_t { Unrecorded, Columns, Csv };

struct CodeFileHeader : CompiledFileHeader {
  bool utf8Text = true;
  DataKind dataKind = DataKind::Unrecorded;
  std::uint32_t minShow = 0;
  std::uint32_t tableDirectoryPos = 0;
  std::uint16_t tableCount = 0;
  std::uint16_t itfTableCount = 0;  // Tables taken over from the ITF= run.
  std::uint16_t directoryFormat = kDirectoryFormat;
  std::vector<std::uint32_t> stagePos;  // Of each stage's header; at most kMaxStages.
  // The DATA stage's name list, when it has long names. These share their place with the last two
  // stages, which win; the DATA stage's own header holds the same two values.
  std::uint32_t nameListPos = 0;
  std::uint32_t nameListBytes = 0;
  // The record of the files that the compile read, behind everything else in the file. Files of
  // older compiles hold none: their position is 0.
  std::uint32_t inputsPos = 0;
  std::uint32_t inputCount = 0;
};

enum class RecordMode : std::uint16_t { None, Cards, Records, BinaryRecords };

// One byte for each card number in the card-type map.
enum class CardType : char {
  None = 'I',
  Fixed = 'F',
  Optional = 'O',
  Temporary = 'T',         // Written in angle brackets.
  SlashedTemporary = 'P',  // Written between slashes.
};

inline constexpr std::size_t kStageHeaderBytes = 192;
inline constexpr std::size_t kMaxSerialColumns = 26;
inline constexpr std::size_t kMaxCardNumberColumns = 7;
inline constexpr std::uint16_t kNoWriteBack = 19999;

struct StageHeader {
  StageType type = StageType::None;  // None when the stored name is not a stage's.
  std::string version;
  Severity errorLevel = Severity::None;

  std::uint32_t codeBase = 0;          // Position of the first code word.
  std::uint32_t codeWordsPlusTwo = 0;  // As stored.
  std::uint32_t largestStatement = 0;  // Words of the longest statement or TABLES block.
  std::uint32_t lastWordPos = 0;

  std::uint32_t variableDirectoryPos = 0;
  std::uint32_t idfDirectoryPos = 0;  // DATA: only the variables stored in the data file.
  std::uint32_t nameListPos = 0;      // Above 0 when the directories are in the long-name form.
  std::uint32_t nameListBytes = 0;
  std::uint16_t variableCount = 0;
  std::uint16_t idfVariableCount = 0;   // DATA
  std::uint16_t dataVariableCount = 0;  // TABLES: the variables taken over from the DATA stage.

  std::uint32_t tableDirectoryPos = 0;
  std::uint32_t tableDataStart = 0;  // Only when tables were taken over from ITF=.
  std::uint32_t tableDataEnd = 0;    // The next free position of the table data, less 2.
  std::uint32_t blockSpace = 0;      // TABLES: the least table data that one block covers.
  std::uint16_t tablesSoFar = 0;
  std::uint16_t tablesBefore = 0;
  bool changesTlt = false;

  std::uint32_t recordWords = 0;
  std::uint32_t temporaryWords = 0;  // The limit, not the words in use.
  std::uint32_t idfWords = 0;        // DATA: words per record of the data file it writes.
  std::uint32_t idfWordsRead = 0;    // TABLES: words per record of the data file it reads.
  std::uint32_t countAndListWords = 0;
  std::uint32_t manipBytes = 0;
  std::uint32_t arrayBytes = 0;
  std::uint16_t writeMarkLevel = 0;
  std::uint16_t writeBackLevel = kNoWriteBack;
  bool preserveTemporary = false;

  // The raw record of a DATA stage.
  RecordMode recordMode = RecordMode::None;
  std::uint32_t recordColumns = 0;
  std::uint32_t cardMapPos = 0;
  std::uint16_t cardMapBytes = 0;
  std::int16_t serialCount = 0;  // Negative for a SERIAL IDENTIFIER.
  std::array<std::uint16_t, kMaxSerialColumns> serialColumns{};
  std::uint16_t cardNumberCount = 0;
  std::array<std::uint16_t, kMaxCardNumberColumns> cardNumberColumns{};
};

// "DATA", "TABLES" and so on.
std::string_view StageName(StageType type);

StoredBytes<kCompiledHeaderBytes> EncodeCodeFileHeader(const CodeFileHeader& header);
StoredBytes<kStageHeaderBytes> EncodeStageHeader(const StageHeader& stage);

std::optional<CodeFileHeader> ReadCodeFileHeader(RunContext& run, FileUnit unit);

// The files that the compile read, as full paths: each one its length in bytes (u32), then the
// path. A run that reads the code file without compiling keeps its outputs off them.
std::vector<std::uint8_t> EncodeInputsRecord(std::span<const std::string> paths);

// Empty for a file of an older compile; nothing when the record is damaged or lies outside the
// file.
std::optional<std::vector<std::string>> ReadInputsRecord(RunContext& run, FileUnit unit,
                                                         const CodeFileHeader& header);

// How the record names a file: relative to the script's folder where it lies within it, so that the
// files are still known when the job's folder has been moved or copied; else in full.
std::string RecordedInputPath(std::string_view file, std::string_view scriptFolder);

// Adds paths to the record of a file that holds one, as `recorded` read it: nothing but the file's
// zero padding lies behind the record, so it grows in place, and only its count in the header
// changes besides.
[[nodiscard]] int AppendToInputsRecord(RunContext& run, FileUnit unit, CodeFileHeader& header,
                                       std::span<const std::string> recorded,
                                       std::span<const std::string> added);

// Stages count from 0 here. The larger stage headers of old files are converted.
std::optional<StageHeader> ReadStageHeader(RunContext& run, FileUnit unit,
                                           const CodeFileHeader& header, std::size_t index);

std::optional<std::vector<std::uint16_t>> ReadStageCode(RunContext& run, FileUnit unit,
                                                        const StageHeader& stage);

// The type of card n is at index n - 1.
std::optional<std::vector<CardType>> ReadCardTypes(RunContext& run, FileUnit unit,
                                                   const StageHeader& stage);

}  // namespace zq
