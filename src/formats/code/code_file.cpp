/*
 * Translates the code file's headers, inputs record, stage code and card-type map between their
 * stored bytes and the structs. One layout function for each header serves both encoding and
 * decoding, so an offset is written down once and the two directions cannot drift apart. A reader
 * starts with ReadCodeFileHeader, whose stage positions lead to ReadStageHeader, whose positions
 * and sizes in turn lead to ReadStageCode and ReadCardTypes. Old stage headers are first
 * rearranged into the present form and then decoded like the rest. Offsets within a header count
 * from 0, while file positions count from 1.
 */
#include "formats/code/code_file.h"

#include <cstdlib>

#include "framework/files/paths.h"
#include "platform/file_system.h"

namespace zq {
namespace {

constexpr std::string_view kCodeKind = "CODE....";
constexpr std::size_t kInputCountOffset = 36;
// The header starts the file, whose positions count from 1.
constexpr FilePosition kInputCountPos = kInputCountOffset + 1;
// The stage count stands outside HeaderLayout, because a reader needs it to size `stagePos` before
// the layout runs.
constexpr std::size_t kStageCountOffset = 278;
constexpr std::size_t kStageNameBytes = 8;

constexpr std::uint16_t kLastOldFormat = 1;
constexpr std::size_t kOldStageHeaderBytes = 512;

// The order must match the values of StageType, since an index is cast to the type and back:
// "TABLES" at index 2 is the type with value 2. The empty name at 0 stands for None, which is also
// the result for an unknown name.
constexpr std::array<std::string_view, 7> kStageNames = {"",      "DATA",   "TABLES", "MANIP",
                                                         "PRINT", "SHEETS", "DECK"};

StageType StageTypeOf(std::string_view name) {
  const auto found = std::ranges::find(kStageNames, name);
  return found == kStageNames.end() ? StageType::None
                                    : static_cast<StageType>(found - kStageNames.begin());
}

// `fields` is a FieldWriter or a FieldReader, so the same calls store a const header or fill a
// mutable one. When reading, `stagePos` must already have its final size, as the loop at the end
// visits only the elements that are there.
template <typename Fields, typename Header>
void HeaderLayout(Fields fields, Header& header) {
  fields(32, header.inputsPos);
  fields(kInputCountOffset, header.inputCount);
  fields.template As<std::uint16_t>(258, header.utf8Text);
  fields(260, header.dataKind);
  fields(264, header.minShow);
  fields(268, header.tableDirectoryPos);
  fields(272, header.tableCount);
  fields(274, header.itfTableCount);
  fields(276, header.directoryFormat);
  fields(2040, header.nameListPos);
  fields(2044, header.nameListBytes);
  // This has to come last. The entry at index 440 lies at 280 + 4 * 440 = 2040 and the next at
  // 2044, right on the name list's two fields, so when writing, the stage positions replace them.
  for (std::size_t i = 0; i < header.stagePos.size(); ++i) fields(280 + 4 * i, header.stagePos[i]);
}

// `stage.type` must be set before the call, in both directions, because it chooses between the
// overlapping fields at the end. The type itself is stored as a name at offset 0, which the
// callers handle.
template <typename Fields, typename Stage>
void StageLayout(Fields fields, Stage& stage) {
  fields.Text(8, 8, '\0', stage.version);
  fields(16, stage.codeBase);
  fields(20, stage.variableDirectoryPos);
  fields(24, stage.tableDirectoryPos);
  fields(28, stage.lastWordPos);
  fields(32, stage.tableDataStart);
  fields(36, stage.tableDataEnd);
  fields(40, stage.cardMapPos);
  fields(44, stage.idfDirectoryPos);
  fields(48, stage.codeWordsPlusTwo);
  fields(52, stage.recordWords);
  fields(56, stage.countAndListWords);
  fields(60, stage.manipBytes);
  fields(64, stage.idfWords);
  fields(68, stage.recordColumns);
  fields(72, stage.temporaryWords);
  fields(76, stage.arrayBytes);
  fields(80, stage.blockSpace);
  fields(84, stage.idfWordsRead);
  fields(88, stage.largestStatement);
  fields(92, stage.nameListPos);
  fields(96, stage.nameListBytes);
  fields.template As<std::uint16_t>(100, stage.errorLevel);
  fields(102, stage.variableCount);
  fields(104, stage.tablesSoFar);
  fields.template As<std::uint16_t>(106, stage.changesTlt);
  fields(108, stage.tablesBefore);
  fields(110, stage.cardMapBytes);
  fields(112, stage.idfVariableCount);
  fields(114, stage.writeMarkLevel);
  fields(116, stage.writeBackLevel);
  fields.template As<std::uint16_t>(118, stage.preserveTemporary);
  fields(120, stage.recordMode);
  fields(122, stage.serialCount);
  fields(124, stage.cardNumberCount);
  fields(126, stage.serialColumns);
  // These two overlap.
  if (stage.type == StageType::Data) {
    // Seven columns of 2 bytes fill offsets 178 to 191, the end of the 192-byte header, and so
    // cover the count at 182 that the other stages keep there.
    fields(178, stage.cardNumberColumns);
  } else {
    fields(182, stage.dataVariableCount);
  }
}

// Where the fields of an old stage header go in the present form.
struct MovedField {
  std::size_t to, from, bytes;
};
// Copied byte for byte, as these have the same width in both forms. The entry of 52 bytes is the
// whole array of 26 serial columns.
constexpr MovedField kMovedFields[] = {
    {16, 264, 4},  {20, 272, 4},  {24, 300, 4},  {28, 260, 4},  {32, 308, 4},   {36, 312, 4},
    {40, 32, 4},   {44, 284, 4},  {48, 268, 4},  {56, 392, 4},  {60, 408, 4},   {68, 404, 4},
    {76, 296, 4},  {80, 396, 4},  {88, 400, 4},  {100, 256, 2}, {102, 276, 2},  {104, 304, 2},
    {106, 382, 2}, {108, 306, 2}, {110, 36, 2},  {112, 288, 2}, {114, 378, 2},  {116, 380, 2},
    {118, 388, 2}, {120, 412, 2}, {122, 416, 2}, {124, 470, 2}, {126, 418, 52}, {178, 472, 4},
    {182, 280, 2}};
// These grew from 2 bytes to 4. They are converted as numbers, because copying 4 bytes would take
// in the neighbouring field: the one at 278 is followed directly by another at 280.
constexpr MovedField kWidenedFields[] = {{52, 278, 2}, {64, 290, 2}, {72, 292, 2}, {84, 282, 2}};
// The stage name and the version, 6 bytes each in the old form.
constexpr MovedField kMovedTexts[] = {{0, 8, 6}, {8, 16, 6}};

StoredBytes<kStageHeaderBytes> ConvertOldStageHeader(const StoredBytes<kOldStageHeaderBytes>& old) {
  StoredBytes<kStageHeaderBytes> bytes{};
  const FieldReader in{old};
  const FieldWriter out{bytes};
  for (const auto& [to, from, size] : kMovedFields) std::copy_n(&old[from], size, &bytes[to]);
  for (const auto& field : kWidenedFields) {
    out.As<std::int32_t>(field.to, in.At<std::int16_t>(field.from));
  }
  for (const auto& [to, from, size] : kMovedTexts) {
    const std::string_view text = TextOf(in.bytes.subspan(from, size));
    // Drops the old padding of spaces and dots, so that "DATA.." becomes "DATA" and StageTypeOf
    // can match it. For text that is all padding the search gives npos, and npos + 1 wraps to 0,
    // which leaves an empty string.
    out.Put(to, text.substr(0, text.find_last_not_of(" .") + 1));
  }
  return bytes;
}

}  // namespace

std::string_view StageName(StageType type) { return kStageNames[static_cast<std::size_t>(type)]; }

StoredBytes<kCompiledHeaderBytes> EncodeCodeFileHeader(const CodeFileHeader& header) {
  // A further stage position would lie at 280 + 4 * 442 = 2048, past the end of the table.
  assert(header.stagePos.size() <= kMaxStages);
  StoredBytes<kCompiledHeaderBytes> bytes{};
  const FieldWriter out{bytes};
  EncodeCommonHeader(header, kCodeKind, out);
  out.As<std::uint16_t>(kStageCountOffset, header.stagePos.size());
  HeaderLayout(out, header);
  return bytes;
}

StoredBytes<kStageHeaderBytes> EncodeStageHeader(const StageHeader& stage) {
  StoredBytes<kStageHeaderBytes> bytes{};
  const FieldWriter out{bytes};
  out.Text(0, kStageNameBytes, '\0', StageName(stage.type));
  StageLayout(out, stage);
  return bytes;
}

std::optional<CodeFileHeader> ReadCodeFileHeader(RunContext& run, FileUnit unit) {
  StoredBytes<kCompiledHeaderBytes> bytes;
  if (!ReadStored(run, unit, 1, bytes)) return std::nullopt;
  const FieldReader in{bytes};
  CodeFileHeader header;
  // The count is checked against kMaxStages before it sizes the vector, so a damaged one cannot
  // lead the layout beyond its table.
  const std::size_t stages = in.At<std::uint16_t>(kStageCountOffset);
  if (!DecodeCommonHeader(in, kCodeKind, header) || stages > kMaxStages) return std::nullopt;
  header.stagePos.resize(stages);
  HeaderLayout(in, header);
  return header;
}

// No terminator or padding separates the entries: a path of 10 bytes takes 14.
// AppendToInputsRecord relies on this to work out where the record ends.
std::vector<std::uint8_t> EncodeInputsRecord(std::span<const std::string> paths) {
  std::vector<std::uint8_t> bytes;
  for (const std::string& path : paths) {
    StoredBytes<sizeof(std::uint32_t)> length{};
    FieldWriter{length}.As<std::uint32_t>(0, path.size());
    bytes.insert(bytes.end(), length.begin(), length.end());
    const std::span<const std::uint8_t> text = BytesOf(path);
    bytes.insert(bytes.end(), text.begin(), text.end());
  }
  return bytes;
}

std::optional<std::vector<std::string>> ReadInputsRecord(RunContext& run, FileUnit unit,
                                                         const CodeFileHeader& header) {
  std::vector<std::string> paths;
  if (header.inputsPos == 0) return paths;
  FilePosition position = header.inputsPos;
  for (std::uint32_t i = 0; i < header.inputCount; ++i) {
    StoredBytes<sizeof(std::uint32_t)> length;
    if (!ReadStored(run, unit, position, length)) return std::nullopt;
    position += std::ssize(length);
    const std::uint32_t bytes = FieldReader{length}.At<std::uint32_t>(0);
    // Checked before the string is allocated, as a damaged length could ask for up to 4 GB. An
    // empty path is never accepted and counts as damage.
    if (bytes == 0 || !LiesWithinFile(run, unit, position, bytes)) return std::nullopt;
    std::string path(bytes, '\0');
    if (!ReadStored(run, unit, position, WritableBytes(path))) return std::nullopt;
    position += bytes;
    paths.push_back(std::move(path));
  }
  return paths;
}

std::string RecordedInputPath(std::string_view file, std::string_view scriptFolder) {
  // The name is first joined to the current folder, which need not be the script's folder, and
  // only then expressed relative to the latter.
  return RelativePath(JoinPath(platform::CurrentFolder(), file), scriptFolder);
}

// `header.inputsPos` must not be 0, and `recorded` must be the complete list as stored, since the
// end is computed from its lengths. With a record at 1000 and paths of 10 and 20 bytes, the new
// entries go to 1000 + 14 + 24 = 1038.
int AppendToInputsRecord(RunContext& run, FileUnit unit, CodeFileHeader& header,
                         std::span<const std::string> recorded,
                         std::span<const std::string> added) {
  FilePosition end = header.inputsPos;
  for (const std::string& path : recorded) end += std::ssize(path) + sizeof(std::uint32_t);
  if (FLPUTS(run, unit, end, EncodeInputsRecord(added)) != 0) return -1;
  // The count is written after the entries, so if writing those fails, the file still counts only
  // the old ones. `header` holds the new count even when the last write fails.
  header.inputCount += static_cast<std::uint32_t>(added.size());
  StoredBytes<sizeof(std::uint32_t)> count{};
  FieldWriter{count}.As<std::uint32_t>(0, header.inputCount);
  FilePosition countPos = kInputCountPos;
  return FLPUTS(run, unit, countPos, count);
}

std::optional<StageHeader> ReadStageHeader(RunContext& run, FileUnit unit,
                                           const CodeFileHeader& header, std::size_t index) {
  if (index >= header.stagePos.size()) return std::nullopt;
  StoredBytes<kStageHeaderBytes> bytes;
  // The format number belongs to the whole file, so either all of its stage headers are in the old
  // form or none is.
  if (header.directoryFormat > kLastOldFormat) {
    if (!ReadStored(run, unit, header.stagePos[index], bytes)) return std::nullopt;
  } else {
    StoredBytes<kOldStageHeaderBytes> old;
    if (!ReadStored(run, unit, header.stagePos[index], old)) return std::nullopt;
    bytes = ConvertOldStageHeader(old);
  }

  const FieldReader in{bytes};
  std::string name;
  in.Text(0, kStageNameBytes, '\0', name);
  StageHeader stage;
  stage.type = StageTypeOf(name);
  StageLayout(in, stage);
  // The counts must fit the arrays of 26 and 7 columns that go with them. The sign of the serial
  // count only marks its kind, so -26 passes and 27 does not.
  if (static_cast<std::size_t>(std::abs(stage.serialCount)) > kMaxSerialColumns ||
      stage.cardNumberCount > kMaxCardNumberColumns) {
    return std::nullopt;
  }
  return stage;
}

std::optional<std::vector<std::uint16_t>> ReadStageCode(RunContext& run, FileUnit unit,
                                                        const StageHeader& stage) {
  // A stored 102 means 100 words, or 200 bytes. The sum is done in 64 bits, so doubling a large
  // count cannot overflow, and the range is checked before the vector is allocated.
  const std::int64_t words = std::int64_t{stage.codeWordsPlusTwo} - 2;
  FilePosition position = stage.codeBase;
  if (!LiesWithinFile(run, unit, position, 2 * words)) return std::nullopt;
  std::vector<std::uint16_t> code(words);
  if (FLGETWS(run, unit, position, code) != 0) return std::nullopt;
  return code;
}

std::optional<std::vector<CardType>> ReadCardTypes(RunContext& run, FileUnit unit,
                                                   const StageHeader& stage) {
  std::vector<CardType> types;
  if (stage.cardMapPos == 0) return types;
  std::vector<std::uint8_t> bytes(stage.cardMapBytes);
  if (!ReadStored(run, unit, stage.cardMapPos, bytes)) return std::nullopt;
  for (const std::uint8_t byte : bytes) {
    const auto type = static_cast<CardType>(byte);
    const bool known = type == CardType::Fixed || type == CardType::Optional ||
                       type == CardType::Temporary || type == CardType::SlashedTemporary;
    // An unknown byte still takes its place as None; leaving it out would shift the types of all
    // the cards behind it.
    types.push_back(known ? type : CardType::None);
  }
  return types;
}

}  // namespace zq
