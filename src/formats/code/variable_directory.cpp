/*
 * Stores variable records and reads them back from three directory formats into one entry type.
 * The layout templates work for a reader and a writer alike, so the current format has a single
 * field list, while the older ones are only read. Every read goes through ReadDirectory, which
 * picks the record size, decodes the records and then fetches the names if they lie in a list. On
 * top of it, the DATA stage functions work out which stage describes the data file and check that
 * its variables fit the record.
 */
#include "formats/code/variable_directory.h"

#include <algorithm>
#include <tuple>

#include "framework/text/strings.h"

namespace zq {
namespace {

// In bytes, counting each name's NUL and the empty name at the start.
constexpr std::size_t kNameListLimit = 3'200'000;

constexpr std::size_t kInlineRecordBytes = 80;
constexpr std::size_t kListedRecordBytes = 56;
constexpr std::size_t kFormat0RecordBytes = 64;

// Seven 4-byte positions in a fixed order, 28 bytes in all. The CSV header is left out because the
// old formats have no place for it.
template <typename Fields, typename Entry>
void TextsLayout(Fields fields, std::size_t at, Entry& entry) {
  for (auto* text : {&entry.textV, &entry.textH, &entry.textVT, &entry.textHT, &entry.textBT,
                     &entry.textFT, &entry.textX}) {
    fields(at, *text);
    at += sizeof *text;
  }
}

// Everything behind the name sits at fixed distances from `at`, which is 28 for an inline name and
// 4 for an offset. The type, for example, lies at byte 64 or at byte 40.
template <typename Fields, typename Entry>
void RecordLayout(Fields fields, NameForm form, Entry& entry) {
  std::size_t at = kMaxInlineNameBytes;
  if (form == NameForm::Inline) {
    fields.Text(0, kMaxInlineNameBytes, '\0', entry.name);
  } else {
    fields(0, entry.nameOffset);
    at = sizeof entry.nameOffset;
  }
  fields(at, entry.csvHeader);
  TextsLayout(fields, at + 4, entry);
  fields(at + 32, entry.recordWord);
  fields(at + 36, entry.type);
  fields(at + 38, entry.length);
  fields(at + 40, entry.bitOffset);
  fields(at + 42, entry.bitCount);
  fields(at + 44, entry.levels);
  fields(at + 46, entry.origin);
  fields.template As<std::uint16_t>(at + 48, entry.referenced);
}

// Directory formats 0 and 1 differ only in where these three groups lie.
VarDirEntry DecodeOldRecord(FieldReader in, std::size_t nameBytes, std::size_t textsAt,
                            std::size_t storageAt) {
  // What the old records lack, such as the CSV header and the origin, keeps its default.
  VarDirEntry entry;
  in.Text(0, nameBytes, ' ', entry.name);
  TextsLayout(in, textsAt, entry);
  in(storageAt, entry.type);
  in(storageAt + 2, entry.length);
  // 16 bits wide here, 32 in the current format.
  in.As<std::int16_t>(storageAt + 4, entry.recordWord);
  in(storageAt + 6, entry.bitOffset);
  in(storageAt + 8, entry.bitCount);
  in(storageAt + 10, entry.levels);
  return entry;
}

VarDirEntry DecodeRecord(FieldReader in, std::uint16_t format, NameForm form) {
  if (format == 0) return DecodeOldRecord(in, 8, 28, 12);
  if (format == 1) return DecodeOldRecord(in, 32, 32, 62);
  VarDirEntry entry;
  RecordLayout(in, form, entry);
  return entry;
}

std::optional<std::vector<std::uint8_t>> ReadBytes(RunContext& run, FileUnit unit,
                                                   FilePosition position, std::size_t count) {
  // The count comes from the file, so it must be checked before the vector is sized by it.
  if (!LiesWithinFile(run, unit, position, static_cast<std::int64_t>(count))) return std::nullopt;
  std::vector<std::uint8_t> bytes(count);
  if (!ReadStored(run, unit, position, bytes)) return std::nullopt;
  return bytes;
}

bool TakeNamesFromList(RunContext& run, FileUnit unit, const StageHeader& stage,
                       std::vector<VarDirEntry>& entries) {
  const auto bytes = ReadBytes(run, unit, stage.nameListPos, stage.nameListBytes);
  if (!bytes) return false;
  for (VarDirEntry& entry : entries) {
    // An empty list therefore fails for every entry, even at offset 0.
    if (entry.nameOffset >= bytes->size()) return false;
    const std::string_view rest = TextOf(*bytes).substr(entry.nameOffset);
    // Without a closing NUL, `find` gives npos and the name runs to the end of the list.
    entry.name = rest.substr(0, rest.find('\0'));
  }
  return true;
}

std::optional<std::vector<VarDirEntry>> ReadDirectory(RunContext& run, FileUnit unit,
                                                      std::uint16_t format,
                                                      const StageHeader& stage,
                                                      FilePosition position, std::size_t count) {
  std::vector<VarDirEntry> entries;
  // A stage without variables succeeds whatever its format, and nothing is read.
  if (count == 0) return entries;
  if (format > kDirectoryFormat) return std::nullopt;

  // Only the current format can keep its names in a list; a position of 0 means that the records
  // carry them.
  const bool listed = format == kDirectoryFormat && stage.nameListPos > 0;
  const std::size_t recordBytes = format == 0 ? kFormat0RecordBytes
                                  : listed    ? kListedRecordBytes
                                              : kInlineRecordBytes;
  const auto bytes = ReadBytes(run, unit, position, count * recordBytes);
  if (!bytes) return std::nullopt;
  for (std::size_t i = 0; i < count; ++i) {
    const FieldReader in{std::span(*bytes).subspan(i * recordBytes, recordBytes)};
    entries.push_back(DecodeRecord(in, format, listed ? NameForm::Listed : NameForm::Inline));
    // One unknown type refuses the whole directory, so later code meets only the listed types.
    if (entries.back().type > VarType::Long) return std::nullopt;
  }
  if (listed && !TakeNamesFromList(run, unit, stage, entries)) return std::nullopt;
  return entries;
}

// Whether the bit field is one that a variable of this type and length can have.
bool HasSoundStorage(const VarDirEntry& entry) {
  switch (entry.type) {
    case VarType::Single:
      // A single code may not cross a word boundary: 4 bits at offset 12 end at 16 and pass, at
      // offset 13 they fail.
      return entry.bitOffset + entry.bitCount <= 16;
    case VarType::Multi:
      // Each code needs a bit of its own.
      return entry.length <= entry.bitCount;
    case VarType::Integer:
      return entry.bitCount >= 32;
    case VarType::Real:
    case VarType::Long:
      return entry.bitCount >= 64;
    default:
      // The other types have no rule of their own; only the record's bounds limit them.
      return true;
  }
}

bool IsSameVariable(const VarDirEntry& a, const VarDirEntry& b) {
  const auto storage = [](const VarDirEntry& entry) {
    // Bit counts, levels and text positions are not compared, so stages that differ only in their
    // texts count as storing the same variables.
    return std::tie(entry.type, entry.length, entry.recordWord, entry.bitOffset);
  };
  return EqualsNoCase(a.name, b.name) && storage(a) == storage(b);
}

}  // namespace

bool LiesWithinRecord(const VarDirEntry& entry, std::int64_t recordWords) {
  // Word 3 with offset 12 and 8 bits touches (12 + 8 + 15) / 16 = 2 words, so the last is word 4.
  // The sum is made in 64 bits so that a large stored word cannot overflow.
  const std::int64_t lastWord = std::int64_t{entry.recordWord} + entry.StorageWords() - 1;
  return entry.recordWord >= 1 && lastWord <= recordWords && HasSoundStorage(entry);
}

std::optional<std::uint32_t> rtvnadd(NameList& names, std::string_view name) {
  const std::size_t offset = names.bytes.size();
  // The 1 is for the NUL. A refused name leaves the list as it was.
  if (offset + name.size() + 1 > kNameListLimit) return std::nullopt;
  names.bytes.append(name).push_back('\0');
  // In a new list "AGE" gets offset 1 and the next name 5, as offset 0 belongs to the empty name.
  // Repeated names are not merged.
  return static_cast<std::uint32_t>(offset);
}

std::vector<std::uint8_t> EncodeVariableRecord(const VarDirEntry& entry, NameForm form) {
  // The fields fill 78 of 80 or 54 of 56 bytes; the rest stays zero. For the listed form,
  // `nameOffset` must already be set, since the name itself is not written.
  std::vector<std::uint8_t> bytes(form == NameForm::Inline ? kInlineRecordBytes
                                                           : kListedRecordBytes);
  RecordLayout(FieldWriter{bytes}, form, entry);
  return bytes;
}

std::optional<std::vector<VarDirEntry>> ReadStageVariables(RunContext& run, FileUnit unit,
                                                           const CodeFileHeader& header,
                                                           const StageHeader& stage) {
  return ReadDirectory(run, unit, header.directoryFormat, stage, stage.variableDirectoryPos,
                       stage.variableCount);
}

std::optional<StageHeader> ReadDataFileStage(RunContext& run, FileUnit unit,
                                             const CodeFileHeader& header) {
  std::optional<StageHeader> found = ReadStageHeader(run, unit, header, 0);
  if (!found || found->type != StageType::Data) return found;
  // After a DATA stage with nothing to store, no stage writes the file.
  for (std::size_t i = 1; i < header.stagePos.size() && found->idfVariableCount > 0; ++i) {
    const std::optional<StageHeader> later = ReadStageHeader(run, unit, header, i);
    if (!later) return std::nullopt;
    if (later->type != StageType::Data) continue;
    // A DATA stage that stores nothing ends the search and leaves the earlier stage in force.
    if (later->idfVariableCount == 0) break;
    const auto before = rtvdread(run, unit, header, *found);
    const auto after = rtvdread(run, unit, header, *later);
    // The comparison is with the stage in force, not with the one just before. If the stages store
    // A B, A B and A B C, the second leaves the first in force and the third replaces it. A
    // directory that cannot be read counts as a change.
    if (!before || !after || !std::ranges::equal(*before, *after, IsSameVariable)) found = later;
  }
  return found;
}

std::optional<std::vector<VarDirEntry>> rtvdread(RunContext& run, FileUnit unit,
                                                 const CodeFileHeader& header,
                                                 const StageHeader& dataStage) {
  auto entries = ReadDirectory(run, unit, header.directoryFormat, dataStage,
                               dataStage.idfDirectoryPos, dataStage.idfVariableCount);
  if (!entries) return std::nullopt;
  for (VarDirEntry& entry : *entries) {
    entry.origin = 1;
    entry.referenced = false;
    // Skipped because the check refuses a record word of 0, which an entry without storage may
    // have.
    if (entry.bitCount == 0) continue;
    if (!LiesWithinRecord(entry, dataStage.idfWords)) return std::nullopt;
  }
  return entries;
}

}  // namespace zq
