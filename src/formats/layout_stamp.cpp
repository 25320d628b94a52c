#include "formats/layout_stamp.h"

#include "framework/messages/log.h"
#include "framework/text/strings.h"

namespace zq {
namespace {

// A 64-bit FNV-1a hash of values added one by one, each in the width of its stored field and in
// little-endian order, so that it is the same on every machine and in every run.
class Fingerprint {
 public:
  template <typename T>
  void Add(T value) {
    static_assert(std::is_integral_v<T> || std::is_enum_v<T>);
    auto bits = static_cast<std::uint64_t>(value);
    for (std::size_t i = 0; i < sizeof(T); ++i, bits >>= 8) AddByte(bits & 0xFF);
  }

  // Ended, so that one name cannot run on into the next.
  void AddName(std::string_view name) {
    for (const char c : name) AddByte(static_cast<std::uint8_t>(ToUpper(c)));
    AddByte(0);
  }

  // 0 is kept for a file without a stamp.
  std::uint64_t Value() const { return hash_ == 0 ? 1 : hash_; }

 private:
  void AddByte(std::uint8_t byte) {
    constexpr std::uint64_t kPrime = 0x100000001B3;
    hash_ = (hash_ ^ byte) * kPrime;
  }

  std::uint64_t hash_ = 0xCBF29CE484222325;
};

// The run message for each part of a stamp, in each file.
struct PartMessages {
  RunMessage places;
  RunMessage kinds;
};

PartMessages MessagesFor(StampedFile kind) {
  if (kind == StampedFile::Data)
    return {RunMessage::DataFileVariablesDiffer, RunMessage::DataFileKindsDiffer};
  return {RunMessage::TablesFileTablesDiffer, RunMessage::TablesFileCellKindsDiffer};
}

// Each part counts only when the file has it.
bool Differs(std::uint64_t stored, std::uint64_t expected) {
  return stored != 0 && stored != expected;
}

// The file, and the code file through whose layout it was to be read.
void LogFilesThatDiffer(RunContext& run, std::string_view filePath, std::string_view codePath) {
  ZQLogUtf8(run, LogLevel::Error, std::string(filePath));
  ZQLogUtf8(run, LogLevel::Error, "read through the layout of " + std::string(codePath));
}

}  // namespace

LayoutStamp DataFileLayout(std::span<const VarDirEntry> variables) {
  Fingerprint places;
  Fingerprint kinds;
  places.Add(std::uint64_t{variables.size()});
  kinds.Add(std::uint64_t{variables.size()});
  for (const VarDirEntry& variable : variables) {
    places.AddName(variable.name);
    places.Add(variable.recordWord);
    places.Add(variable.bitOffset);
    kinds.Add(variable.type);
    kinds.Add(variable.length);
    kinds.Add(variable.bitCount);
  }
  return {places.Value(), kinds.Value()};
}

LayoutStamp TablesFileLayout(std::span<const TableDirEntry> tables) {
  Fingerprint places;
  Fingerprint kinds;
  places.Add(std::uint64_t{tables.size()});
  kinds.Add(std::uint64_t{tables.size()});
  for (const TableDirEntry& table : tables) {
    places.AddName(table.name);
    places.Add(table.itfPosition);
    places.Add(table.kind);
    places.Add(table.rows);
    places.Add(table.columns);
    places.Add(table.sigColumns);
    places.Add(table.values);
    kinds.Add(table.cellKind);
  }
  return {places.Value(), kinds.Value()};
}

std::optional<LayoutStamp> StageDataFileLayout(RunContext& run, FileUnit unit,
                                               const CodeFileHeader& header,
                                               const StageHeader& stage) {
  if (stage.type == StageType::Data) {
    const auto variables = rtvdread(run, unit, header, stage);
    if (!variables) return std::nullopt;
    return DataFileLayout(*variables);
  }
  const auto variables = ReadStageVariables(run, unit, header, stage);
  if (!variables || variables->size() < stage.dataVariableCount) return std::nullopt;
  return DataFileLayout(std::span(*variables).first(stage.dataVariableCount));
}

void ReportOtherLayout(RunContext& run, StampedFile kind, LayoutDifference difference,
                       std::string_view filePath, std::string_view codePath) {
  LogFilesThatDiffer(run, filePath, codePath);
  const PartMessages messages = MessagesFor(kind);
  if (difference.places) RunMessageLog(run, messages.places);
  if (difference.kinds) RunMessageLog(run, messages.kinds);
}

int CheckLayoutStamp(RunContext& run, StampedFile kind, const LayoutStamp& stored,
                     const LayoutStamp& expected, std::string_view filePath,
                     std::string_view codePath) {
  const LayoutDifference difference{.places = Differs(stored.places, expected.places),
                                    .kinds = Differs(stored.kinds, expected.kinds)};
  if (!difference.places && !difference.kinds) return 0;
  ReportOtherLayout(run, kind, difference, filePath, codePath);
  return -1;
}

int CheckRecordSize(RunContext& run, std::uint32_t storedWords, std::uint32_t expectedWords,
                    std::string_view filePath, std::string_view codePath) {
  if (storedWords == expectedWords) return 0;
  LogFilesThatDiffer(run, filePath, codePath);
  RunMessageLog(run, RunMessage::IdfNotCompatible);
  return -1;
}

}  // namespace zq
