// Columns of a raw record as characters or punches, whatever form the record has. The record must
// hold the columns named.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>

#include "engine/core/raw_record.h"
#include "formats/raw_data/punch_codes.h"
#include "framework/files/text_files.h"

namespace zq::engine {

// Makes the record that many blank columns long, index 0 included.
void ResizeRawRecord(RawRecord& raw, std::size_t size);

// One column as a character; a byte stands for its ANSI character.
char16_t AnyColumnCharacter(const RawRecord& raw, std::size_t column);
inline char16_t ColumnCharacter(const RawRecord& raw, std::size_t column) {
  // A byte below 0x80 is the same character in every code page.
  if (raw.mode == RawMode::Bytes && static_cast<unsigned char>(raw.bytes[column]) < 0x80)
    return static_cast<char16_t>(raw.bytes[column]);
  return AnyColumnCharacter(raw, column);
}
PunchWord ColumnPunches(const RawRecord& raw, std::size_t column);
void SetColumnCharacter(RawRecord& raw, std::size_t column, char16_t character);
void SetColumnPunches(RawRecord& raw, std::size_t column, PunchWord punches);

bool AreColumnsBlank(const RawRecord& raw, std::size_t first, std::size_t width);

// One byte for each column. The view is into the record, or else into `scratch`.
std::string_view ColumnBytes(const RawRecord& raw, std::size_t first, std::size_t width,
                             std::string& scratch);

// The columns as a text: bytes are read as UTF-8 when they are valid as such, else as ANSI.
std::u16string ColumnsText(const RawRecord& raw, std::size_t first, std::size_t width);

// Fills the columns with the text, cut or padded. Bytes are UTF-8 when `encoding` says so.
void StoreColumnsText(RawRecord& raw, std::size_t first, std::size_t width,
                      std::u16string_view text, Encoding encoding = Encoding::Ansi);

// The ranges may overlap, and the records may differ in form.
void CopyColumns(const RawRecord& source, std::size_t from, RawRecord& target, std::size_t to,
                 std::size_t width);

}  // namespace zq::engine
