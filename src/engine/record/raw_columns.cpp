/*
 * Columns of a raw record are read, written, compared and copied here, whichever of its three
 * buffers `mode` puts in use: punch codes, bytes or wide characters. ColumnPunches and
 * SetColumnPunches convert between punches and any form, and a copy between unlike forms goes
 * through them. Column numbers are not range-checked.
 */
#include "engine/record/raw_columns.h"

#include <algorithm>
#include <cstring>

#include "framework/text/strings.h"
#include "platform/code_page.h"

namespace zq::engine {
namespace {

template <typename Unit>
bool AllEqual(const Unit* units, std::size_t count, Unit wanted) {
  return std::all_of(units, units + count, [=](Unit unit) { return unit == wanted; });
}

template <typename Unit>
void MoveUnits(const Unit* from, Unit* to, std::size_t count) {
  // Has to be memmove, since CopyColumns may shift columns within one record.
  std::memmove(to, from, count * sizeof(Unit));
}

}  // namespace

// All three buffers get the new size whatever the mode, so a column index fits each of them. A
// blank is no punch at all in `codes` and a space in the other two.
void ResizeRawRecord(RawRecord& raw, std::size_t size) {
  raw.codes.assign(size, 0);
  raw.bytes.assign(size, ' ');
  raw.wide.assign(size, u' ');
}

char16_t AnyColumnCharacter(const RawRecord& raw, std::size_t column) {
  if (raw.mode == RawMode::Wide) return raw.wide[column];
  const char byte = raw.mode == RawMode::Bytes ? raw.bytes[column] : PunchToChar(raw.codes[column]);
  // Plain char may be signed: without the cast, a byte such as 0xE9 could be negative and pass as
  // below 0x80.
  return static_cast<unsigned char>(byte) < 0x80 ? static_cast<char16_t>(byte)
                                                 : AnsiCharToWide(byte);
}

PunchWord ColumnPunches(const RawRecord& raw, std::size_t column) {
  if (raw.mode == RawMode::Binary) return raw.codes[column];
  return CharToPunch(raw.mode == RawMode::Bytes ? raw.bytes[column]
                                                : WideCharToAnsi(raw.wide[column]));
}

void SetColumnCharacter(RawRecord& raw, std::size_t column, char16_t character) {
  if (raw.mode == RawMode::Wide) {
    raw.wide[column] = character;
  } else {
    // In byte form the character goes to ANSI, then to punches and back to a byte, so the byte
    // stored is the one its punches stand for.
    SetColumnPunches(raw, column, CharToPunch(WideCharToAnsi(character)));
  }
}

void SetColumnPunches(RawRecord& raw, std::size_t column, PunchWord punches) {
  switch (raw.mode) {
    case RawMode::Binary:
      raw.codes[column] = punches;
      break;
    case RawMode::Bytes:
      raw.bytes[column] = PunchToChar(punches);
      break;
    case RawMode::Wide:
      raw.wide[column] = AnsiCharToWide(PunchToChar(punches));
      break;
  }
}

bool AreColumnsBlank(const RawRecord& raw, std::size_t first, std::size_t width) {
  if (raw.mode == RawMode::Bytes) return AllEqual(raw.bytes.data() + first, width, ' ');
  if (raw.mode == RawMode::Wide) return AllEqual(raw.wide.data() + first, width, u' ');
  return AllEqual(raw.codes.data() + first, width, PunchWord{0});
}

std::string_view ColumnBytes(const RawRecord& raw, std::size_t first, std::size_t width,
                             std::string& scratch) {
  if (raw.mode == RawMode::Bytes) return {raw.bytes.data() + first, width};
  scratch.resize(width);
  for (std::size_t i = 0; i < width; ++i) scratch[i] = PunchToChar(ColumnPunches(raw, first + i));
  return scratch;
}

std::u16string ColumnsText(const RawRecord& raw, std::size_t first, std::size_t width) {
  if (raw.mode == RawMode::Wide) return raw.wide.substr(first, width);
  std::string scratch;
  const std::string_view bytes = ColumnBytes(raw, first, width, scratch);
  // UTF-8 is tried just for bytes stored as such; those made from punches hold one ANSI character
  // each.
  return raw.mode == RawMode::Bytes && IsUtf8Text(bytes) ? Utf8ToWide(bytes) : AnsiToWide(bytes);
}

void StoreColumnsText(RawRecord& raw, std::size_t first, std::size_t width,
                      std::u16string_view text, Encoding encoding) {
  // Blanking first pads a short text, so `text` must not be a view into these same columns.
  raw.Blank(first, width);
  text = text.substr(0, width);
  if (raw.mode == RawMode::Bytes && encoding == Encoding::Utf8) {
    // The cut above counted UTF-16 units, but a column here holds one byte: five é in 5 columns
    // make 10 bytes, so the UTF-8 form is cut again.
    std::ranges::copy(CutUtf8(WideToUtf8(text), width), raw.bytes.data() + first);
    return;
  }
  for (const char16_t character : text) SetColumnCharacter(raw, first++, character);
}

void CopyColumns(const RawRecord& source, std::size_t from, RawRecord& target, std::size_t to,
                 std::size_t width) {
  // Records of unlike form cannot be the same record, so nothing overlaps and the loop may run
  // forwards.
  if (source.mode != target.mode) {
    for (std::size_t i = 0; i < width; ++i) {
      SetColumnPunches(target, to + i, ColumnPunches(source, from + i));
    }
  } else if (source.mode == RawMode::Bytes) {
    MoveUnits(source.bytes.data() + from, target.bytes.data() + to, width);
  } else if (source.mode == RawMode::Wide) {
    MoveUnits(source.wide.data() + from, target.wide.data() + to, width);
  } else {
    MoveUnits(source.codes.data() + from, target.codes.data() + to, width);
  }
}

}  // namespace zq::engine
