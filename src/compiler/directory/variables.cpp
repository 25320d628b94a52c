/*
 * Enters variables in the stage's directory and lays out their storage in the record. rtvspace
 * checks the size, has Allocate place the field by its type, and passes the finished entry to
 * rtvarf, which numbers and stores it. Two cursors share the work: one for temporaries, which must
 * end within the temporary limit, and one for the rest of the record. The entry is filled in
 * through the caller's reference, so after success the caller also knows its number and place.
 */
#include "compiler/directory/variables.h"

#include <algorithm>
#include <bit>

#include "compiler/labels/text_fields.h"
#include "compiler/listing/cross_reference.h"
#include "compiler/listing/diagnostics.h"
#include "compiler/work_area.h"
#include "framework/messages/log.h"
#include "framework/text/strings.h"

namespace zq::compiler {
namespace {

// The widest S field, of 15 bits, holds the codes up to this one. An M variable takes a bit for
// each code, as many as its definition can give.
constexpr int kMostSingleCodes = 32766;
// Both sizes count the words behind the temporary limit, not the whole record.
constexpr std::int32_t kMostRecordWords = 300000;
constexpr std::int32_t kRecordWordsToWarnOf = 250000;
constexpr std::uint16_t kScriptOrigin = 1;
constexpr std::uint16_t kReservedOrigin = 0xFFFF;
constexpr int kReportTitleLength = 255;

constexpr std::string_view kReservedTexts[] = {"XRPTJH", "XRPTJF"};
constexpr std::string_view kReservedIntegers[] = {
    "XIERR",  "XRPTPG", "XRPTLN", "XERRMS", "XERRDZ", "XERRMK", "XERRET", "XERRNT",
    "XERRRI", "XCNTCA", "XCNTCB", "XCNTPA", "XCNTPB", "XCNTWA", "XCNTWR", "XCNTSD"};

bool IsAmong(std::span<const std::string_view> names, std::string_view name) {
  return std::ranges::any_of(names, [&](std::string_view one) { return EqualsNoCase(one, name); });
}

// Reserves a name and an empty slot, and sets the number in the caller's entry; rtvarf then fills
// the slot. The map refers to numbers and not to addresses, because the vector moves as it grows.
int AddVariable(COMRTI& rt, Variable& entry) {
  VariableDirectory& directory = rt.variables;
  const std::optional<std::uint32_t> offset = rtvnadd(directory.names, entry.name);
  if (!offset || directory.entries.size() == kMaxVariables) {
    rterror(rt, RunMessage::TooManyVariablesSpecified);
    return -1;
  }
  entry.nameOffset = *offset;
  directory.entries.emplace_back();
  entry.number = static_cast<int>(directory.entries.size());
  directory.byName.emplace(ToUpper(entry.name), entry.number);
  return 0;
}

// Leaves the cursor alone at the start of a word, so calling it twice skips nothing.
void StartWord(StorageCursor& cursor) {
  if (cursor.bit > 0) cursor = {.word = cursor.word + 1, .bit = 0};
}

// Places the field at the cursor, which moves behind it.
void PlaceBits(Variable& entry, StorageCursor& cursor, int bits) {
  entry.recordWord = cursor.word;
  entry.bitOffset = static_cast<std::uint16_t>(cursor.bit);
  entry.bitCount = static_cast<std::uint16_t>(bits);
  // The "- 1" keeps an exactly filled word current, with the bit at kWordBits instead of at 0 of
  // the next word. Taking 16-bit words, 30 bits from bit 10 give 39 / 16 = 2 full words and end at
  // bit 8.
  const int fullWords = (cursor.bit + bits - 1) / kWordBits;
  cursor.word += fullWords;
  cursor.bit += bits - fullWords * kWordBits;
}

// For a value that shares no word with its neighbours.
void PlaceWords(Variable& entry, StorageCursor& cursor, int bits) {
  StartWord(cursor);
  PlaceBits(entry, cursor, bits);
  StartWord(cursor);
}

void Place(const COMRTI& rt, Variable& entry, StorageCursor& cursor, int size) {
  if (entry.type == VarType::Single) {
    // The field must hold every number from 0 to the number of codes: 7 codes take 3 bits and 8
    // take 4. Without codes it still takes one bit.
    const int bits = std::max(1, static_cast<int>(std::bit_width(static_cast<unsigned>(size))));
    // An S field never crosses into another word, and one that would end on a word's last bit
    // moves on too. Taking 16-bit words, at bit 12 a field of 3 bits stays and one of 4 moves.
    if (cursor.bit + bits >= kWordBits) StartWord(cursor);
    PlaceBits(entry, cursor, bits);
  } else if (entry.type == VarType::Multi) {
    // An M field may run across words, but it must not begin in a full one, where its offset would
    // be kWordBits.
    if (cursor.bit == kWordBits) StartWord(cursor);
    PlaceBits(entry, cursor, size);
  } else if (entry.type == VarType::Character) {
    const int characterBits = rt.run.zqvars.utf8Text ? kWordBits : kWordBits / 2;
    // Room is made for one character more than the size. Outside UTF-8 text, 10 characters take 11
    // half words, which PlaceWords rounds up to 6 words.
    PlaceWords(entry, cursor, characterBits * (size + 1));
  } else {
    PlaceWords(entry, cursor, (entry.type == VarType::Integer ? 2 : 4) * kWordBits);
  }
}

int CheckRecordSize(COMRTI& rt, const StorageCursor& cursor) {
  const std::int32_t words = cursor.word - rt.stage.storage.temporaryLimit;
  if (words > kMostRecordWords) return Fail(rt, RunMessage::IdfRecordTooLong);
  // The flag is in the directory and ClearVariables does not reset it, so a later stage does not
  // repeat the warning.
  if (words > kRecordWordsToWarnOf && !rt.variables.sizeWarningGiven) {
    rt.variables.sizeWarningGiven = true;
    ZQLog(rt.run, LogLevel::Error, "Warning: IDF record size is approaching the maximum allowed");
  }
  return 0;
}

int Allocate(COMRTI& rt, Variable& entry, int size) {
  Storage& storage = rt.stage.storage;
  const bool temporary = entry.varClass == VarClass::Temporary;
  StorageCursor& cursor = temporary ? storage.temporary : storage.record;
  // Placement is tried on a copy, so a field that does not fit leaves the real cursor where it
  // was.
  StorageCursor moved = cursor;
  Place(rt, entry, moved, size);
  if (temporary && moved.LastWordUsed() > storage.temporaryLimit) {
    return Fail(rt, RunMessage::TemporarySpaceAllocationExceeded);
  }
  if (!temporary && rt.stage.type == StageType::Data && CheckRecordSize(rt, moved) != 0) return -1;
  cursor = moved;
  return 0;
}

}  // namespace

int rtvarf(COMRTI& rt, Variable& entry, Use use) {
  if (entry.number == 0 && AddVariable(rt, entry) != 0) return -1;
  if (use == Use::Definition) {
    entry.referenced = true;
    NoteVariableUse(rt, entry.name);
  }
  // The reference is taken only now because AddVariable may have moved the vector. Clearing
  // `existing` affects the stored copy alone; the caller's entry keeps its flag, which expressions
  // consult to tell a first definition.
  Variable& stored = rt.variables.entries[entry.number - 1];
  stored = entry;
  stored.existing = false;
  return 0;
}

void ClearVariables(VariableDirectory& directory) {
  directory.entries.clear();
  directory.byName.clear();
  directory.names = {};
}

std::optional<Variable> rtvarfind(COMRTI& rt, std::string_view name) {
  const auto found = rt.variables.byName.find(ToUpper(name));
  if (found == rt.variables.byName.end()) return std::nullopt;
  Variable& entry = rt.variables.entries[found->second - 1];
  entry.referenced = true;
  NoteVariableUse(rt, name);
  return entry;
}

const Variable& VariableByNumber(const COMRTI& rt, int number) {
  return rt.variables.entries[number - 1];
}

int rtvspace(COMRTI& rt, Variable& entry, int size) {
  // A data location has its place already and is not entered in the directory.
  if (entry.IsLocation()) return 0;
  if (entry.origin == 0 && rt.run.idfName.empty()) entry.origin = kScriptOrigin;
  const bool text = entry.type == VarType::Character;
  const bool single = entry.type == VarType::Single;
  if (size < 0 || (text && size > kMaxTextVariableLength) || (single && size > kMostSingleCodes)) {
    return Fail(rt, RunMessage::VariableDefinitionTooLong);
  }
  // An M or C variable of size 0 skips the allocation but is still stored, so its name and number
  // exist before its storage does. Other types are placed even with size 0.
  if (size > 0 || (entry.type != VarType::Multi && !text)) {
    if (Allocate(rt, entry, size) != 0) return -1;
    if (entry.HasCodes() || text) entry.length = static_cast<std::uint16_t>(size);
    if (entry.HasCodes()) TakeGlobalTexts(rt, entry);
  }
  return rtvarf(rt, entry, Use::Definition);
}

bool IsReservedName(std::string_view name) {
  return IsAmong(kReservedTexts, name) || IsAmong(kReservedIntegers, name);
}

// The name must satisfy IsReservedName: one that is not among the reserved texts is taken for an
// integer without a check. The origin is set before rtvspace, which fills it in only when it is 0.
std::optional<Variable> MakeReservedVariable(COMRTI& rt, std::string_view name) {
  const bool text = IsAmong(kReservedTexts, name);
  Variable entry;
  entry.name = name;
  entry.type = text ? VarType::Character : VarType::Integer;
  entry.origin = kReservedOrigin;
  entry.varClass = VarClass::Temporary;
  if (rtvspace(rt, entry, text ? kReportTitleLength : 0) != 0) return std::nullopt;
  return entry;
}

}  // namespace zq::compiler
