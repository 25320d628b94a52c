// What the two files that the compiler writes, the code file and the labels file, have in common.
//
// The readers of these files report nothing but a failure of the disk: they answer "nothing" for a
// record that is damaged or lies outside the file, and the phase says so in its own words.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "formats/stored_fields.h"
#include "framework/files/paged_files.h"
#include "framework/messages/catalogues.h"

namespace zq {

inline constexpr std::size_t kCompiledHeaderBytes = 2048;
// The position of the first record behind the header.
inline constexpr FilePosition kCompiledBodyStart = kCompiledHeaderBytes + 1;

struct CompiledFileHeader {
  std::string version;
  std::string runTitle;
  // Abort while the compile runs, so that a file left unfinished is refused.
  Severity errorLevel = Severity::Abort;

  bool CompileFailed() const { return errorLevel >= Severity::Error; }
};

// `kind` is the eight characters that tell the two files apart.
void EncodeCommonHeader(const CompiledFileHeader& header, std::string_view kind, FieldWriter out);
bool DecodeCommonHeader(FieldReader in, std::string_view kind, CompiledFileHeader& header);

// Fills `bytes` from the position; false unless they all lie within the unit's file.
[[nodiscard]] bool ReadStored(RunContext& run, FileUnit unit, FilePosition position,
                              std::span<std::uint8_t> bytes);

// Whether that many bytes from the position lie within the unit's file. Asked before a stored
// count is used to allocate.
bool LiesWithinFile(RunContext& run, FileUnit unit, FilePosition position, std::int64_t bytes);

}  // namespace zq
