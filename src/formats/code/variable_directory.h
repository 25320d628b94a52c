// The variable directories of the code file. While every name fits, a record carries its name;
// otherwise it points into the stage's name list.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "formats/code/code_file.h"

namespace zq {

enum class VarType : std::uint16_t {
  None,
  Single,     // S: one code, in a bit field.
  Multi,      // M: one bit for each code.
  Real,       // W
  Integer,    // I: 32 bits.
  Column,     // L: one column of punches of the raw record.
  Field,      // F: a field of the raw record.
  Character,  // C
  Long,       // J: 64 bits.
};

inline constexpr std::size_t kMaxVariables = 32000;
inline constexpr std::size_t kMaxInlineNameBytes = 28;

struct VarDirEntry {
  std::string name;
  std::uint32_t nameOffset = 0;  // Of the name in the name list.

  // Positions of text items in the labels file; 0 for none.
  std::uint32_t csvHeader = 0;
  std::uint32_t textV = 0;
  std::uint32_t textH = 0;
  std::uint32_t textVT = 0;
  std::uint32_t textHT = 0;
  std::uint32_t textBT = 0;
  std::uint32_t textFT = 0;
  std::uint32_t textX = 0;

  std::int32_t recordWord = 0;  // The 1-based word where its storage starts; 0 for an array.
  VarType type = VarType::None;
  std::uint16_t length = 0;     // Codes, or characters.
  std::uint16_t bitOffset = 0;  // Counted from the most significant bit of the first word.
  std::uint16_t bitCount = 0;
  std::uint16_t levels = 0;  // Level n is the bit 0x8000 >> (n - 1).
  std::uint16_t origin = 0;  // 1 for a variable of the script, 0xFFFF for a reserved one.
  bool referenced = false;

  // The words of the record that its storage touches.
  std::int32_t StorageWords() const { return (bitOffset + bitCount + 15) / 16; }
};

// Whether the variable's storage suits its type and lies within a record of that many words.
bool LiesWithinRecord(const VarDirEntry& entry, std::int64_t recordWords);

// The NUL-terminated names, one after another, after the empty name.
struct NameList {
  std::string bytes = std::string(1, '\0');
};

// Appends a name and returns its offset; nothing when the list is full.
std::optional<std::uint32_t> rtvnadd(NameList& names, std::string_view name);

enum class NameForm { Inline, Listed };

std::vector<std::uint8_t> EncodeVariableRecord(const VarDirEntry& entry, NameForm form);

// Every variable of a stage, as the stage's own code addresses them.
std::optional<std::vector<VarDirEntry>> ReadStageVariables(RunContext& run, FileUnit unit,
                                                           const CodeFileHeader& header,
                                                           const StageHeader& stage);

// The stage whose variables describe the internal data file once the stages so far have run. Each
// DATA stage writes that file anew, so this is the latest one that changed the record; one that
// stores the same variables again leaves the earlier stage, and so its texts, in force. A run that
// does not begin with a DATA stage gives its first stage, for the caller to refuse.
std::optional<StageHeader> ReadDataFileStage(RunContext& run, FileUnit unit,
                                             const CodeFileHeader& header);

// The variables that a DATA stage stores in the internal data file, with their record words
// counted within that file's record. Each is checked to lie within it, unless it has no storage.
std::optional<std::vector<VarDirEntry>> rtvdread(RunContext& run, FileUnit unit,
                                                 const CodeFileHeader& header,
                                                 const StageHeader& dataStage);

}  // namespace zq
