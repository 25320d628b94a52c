#include "framework/files/paged_files.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <type_traits>
#include <utility>
#include <vector>

#include "framework/messages/log.h"
#include "framework/messages/reports.h"
#include "framework/run_context.h"
#include "framework/state/paged_files.h"
#include "framework/text/strings.h"

// A page lies in at most one buffer. A changed page always belongs to a writing unit, whose file
// grows by whole pages; what has never been written reads as zeros.
namespace zq {
namespace {

static_assert(std::endian::native == std::endian::little, "Words are stored as they lie");

constexpr std::int64_t kPageBytes = 4096;
constexpr std::size_t kBufferCount = 64;
constexpr int kFirstUnit = 4;
constexpr int kLastUnit = 64;
// Beyond every real file, yet low enough that no sum of positions overflows.
constexpr FilePosition kLastPosition = FilePosition{1} << 62;

struct Buffer;

struct Unit {
  platform::File* file = nullptr;  // Null while the unit is free.
  std::unique_ptr<platform::File> ownedFile;
  std::string name;
  UnitMode mode = UnitMode::Read;
  std::int64_t size = 0;
  Buffer* latest = nullptr;  // Of the latest access; it may hold another page by now.
  bool failed = false;       // A failure has been reported; nothing more is tried.

  bool IsWriting() const { return mode == UnitMode::AttachedWrite; }
};

struct Buffer {
  Unit* unit = nullptr;    // Null while the buffer is free.
  std::int64_t start = 0;  // The page's offset in the file.
  bool changed = false;
  std::uint64_t lastUse = 0;
  std::array<std::uint8_t, kPageBytes> bytes;

  bool Holds(const Unit& owner, std::int64_t pageStart) const {
    return unit == &owner && start == pageStart;
  }
};

}  // namespace

struct PagedFiles::State {
  std::array<Unit, kLastUnit + 1> units;
  std::array<Buffer, kBufferCount> buffers;
  std::uint64_t uses = 0;
};

PagedFiles::PagedFiles() : state_(std::make_unique<State>()) {}
PagedFiles::~PagedFiles() = default;

namespace {

// Logs a fault in the use of this layer, under a severity letter of its own.
void FLERROR(RunContext& run, RunMessage fault) {
  std::string line = RunMessageText(fault);
  line.front() = 'Q';
  ZQLog(run, LogLevel::Error, line);
}

// Null for a number that is no unit.
Unit* UnitOf(RunContext& run, FileUnit unit) {
  const int number = static_cast<int>(unit);
  if (number < kFirstUnit || number > kLastUnit) return nullptr;
  return &run.pagedFiles.state().units[static_cast<std::size_t>(number)];
}

Unit* OpenUnitOf(RunContext& run, FileUnit number) {
  Unit* unit = UnitOf(run, number);
  return unit && unit->file ? unit : nullptr;
}

int FailUnit(RunContext& run, Unit& unit, Message message) {
  unit.failed = true;
  ReportFileMessage(run, message, unit.name);
  return Abort(run);
}

void Release(RunContext& run, Unit& unit) {
  for (Buffer& buffer : run.pagedFiles.state().buffers) {
    if (buffer.unit != &unit) continue;
    buffer.unit = nullptr;
    buffer.changed = false;
    buffer.lastUse = 0;
  }
  unit = {};
}

// Writes in file order, so that the file grows without seeking back.
int Flush(RunContext& run, Unit& unit) {
  std::vector<Buffer*> changed;
  for (Buffer& buffer : run.pagedFiles.state().buffers) {
    if (buffer.unit == &unit && std::exchange(buffer.changed, false)) changed.push_back(&buffer);
  }
  if (unit.failed) return -1;
  std::ranges::sort(changed, {}, &Buffer::start);
  for (const Buffer* buffer : changed) {
    if (unit.file->WriteAt(buffer->start, buffer->bytes) != 0) {
      return FailUnit(run, unit, Message::UnableToWrite);
    }
  }
  return 0;
}

int Close(RunContext& run, Unit& unit) {
  const int result = Flush(run, unit);
  Release(run, unit);
  return result;
}

// Loads the page into the buffer that has gone unused for longest.
Buffer* FLREAD(RunContext& run, Unit& unit, std::int64_t start) {
  Buffer& buffer = *std::ranges::min_element(run.pagedFiles.state().buffers, {}, &Buffer::lastUse);
  if (buffer.changed && Flush(run, *buffer.unit) != 0) return nullptr;

  buffer.unit = nullptr;
  buffer.bytes.fill(0);
  if (start < unit.size && unit.file->ReadAt(start, buffer.bytes) < 0) {
    FailUnit(run, unit, Message::UnableToRead);
    return nullptr;
  }
  buffer.unit = &unit;
  buffer.start = start;
  return &buffer;
}

Buffer* FindPage(RunContext& run, Unit& unit, std::int64_t start) {
  for (Buffer& buffer : run.pagedFiles.state().buffers) {
    if (buffer.Holds(unit, start)) return &buffer;
  }
  return FLREAD(run, unit, start);
}

// The buffer that holds the page; null after a report.
inline Buffer* FLSEEK(RunContext& run, Unit& unit, std::int64_t start) {
  if (!unit.latest || !unit.latest->Holds(unit, start)) unit.latest = FindPage(run, unit, start);
  if (unit.latest) unit.latest->lastUse = ++run.pagedFiles.state().uses;
  return unit.latest;
}

// Copies items out of the file or, when they are constant, into it.
template <typename Item>
int Transfer(RunContext& run, FileUnit number, FilePosition& position, std::span<Item> items) {
  constexpr bool kPut = std::is_const_v<Item>;
  constexpr std::int64_t kItemBytes = sizeof(Item);
  Unit* unit = OpenUnitOf(run, number);
  if (!unit || position < 1 || position > kLastPosition || (kPut && !unit->IsWriting())) {
    // Callers may go on until they next test the stop flag; one line says it all.
    if (!Stopped(run)) {
      FLERROR(run, kPut ? RunMessage::FaultyPutAddress : RunMessage::FaultyGetAddress);
    }
    return Abort(run);
  }
  if (unit->failed) return -1;

  std::int64_t offset = (position - 1 + kItemBytes - 1) / kItemBytes * kItemBytes;
  position = offset + static_cast<std::int64_t>(items.size_bytes()) + 1;
  while (!items.empty()) {
    const std::int64_t inPage = offset % kPageBytes;
    Buffer* buffer = FLSEEK(run, *unit, offset - inPage);
    if (!buffer) return -1;

    const auto room = static_cast<std::size_t>((kPageBytes - inPage) / kItemBytes);
    const std::span<Item> part = items.first(std::min(items.size(), room));
    if constexpr (kPut) {
      std::memcpy(buffer->bytes.data() + inPage, part.data(), part.size_bytes());
      buffer->changed = true;
      unit->size = std::max(unit->size, buffer->start + kPageBytes);
    } else {
      std::memcpy(part.data(), buffer->bytes.data() + inPage, part.size_bytes());
    }
    items = items.subspan(part.size());
    offset += kPageBytes - inPage;
  }
  return 0;
}

// A failed read yields zeros.
template <typename Item>
int Get(RunContext& run, FileUnit unit, FilePosition& position, std::span<Item> items) {
  if (Transfer(run, unit, position, items) == 0) return 0;
  std::ranges::fill(items, Item{0});
  return -1;
}

// The unit, free and named; null after a report.
Unit* Claim(RunContext& run, FileUnit number, std::string_view name, UnitMode mode) {
  Unit* unit = UnitOf(run, number);
  if (!unit) {
    FLERROR(run, RunMessage::FaultyUnitOpen);
    Abort(run);
    return nullptr;
  }
  if (unit->file) {
    FLERROR(run, RunMessage::FaultyUnitOpen);
    Release(run, *unit);
  }
  *unit = {.name = std::string(RTrim(name)), .mode = mode};
  return unit;
}

int Connect(RunContext& run, Unit& unit, platform::File* file) {
  if (file && (unit.size = file->Size()) >= 0) {
    unit.file = file;
    return 0;
  }
  FailUnit(run, unit, Message::UnableToOpen);
  unit = {};
  return -1;
}

}  // namespace

int FLOPEN(RunContext& run, FileUnit number, std::string_view name) {
  Unit* unit = Claim(run, number, name, UnitMode::Read);
  if (!unit) return -1;
  unit->ownedFile =
      platform::Files().Open(unit->name, platform::OpenMode::Read, platform::Spelling::Exact);
  return Connect(run, *unit, unit->ownedFile.get());
}

int FLATTACH(RunContext& run, FileUnit number, std::string_view name, platform::File& file,
             UnitMode mode) {
  Unit* unit = Claim(run, number, name, mode);
  return unit ? Connect(run, *unit, &file) : -1;
}

int FLFLUSH(RunContext& run, FileUnit number) {
  Unit* unit = OpenUnitOf(run, number);
  return unit ? Flush(run, *unit) : 0;
}

int FLCLOSE(RunContext& run, FileUnit number) {
  Unit* unit = OpenUnitOf(run, number);
  return unit ? Close(run, *unit) : -1;
}

int FLDETACH(RunContext& run, const platform::File& file) {
  int result = 0;
  for (Unit& unit : run.pagedFiles.state().units) {
    if (unit.file == &file && Close(run, unit) != 0) result = -1;
  }
  return result;
}

std::int64_t FLSIZE(RunContext& run, FileUnit number) {
  const Unit* unit = OpenUnitOf(run, number);
  return unit ? unit->size : 0;
}

std::string_view FLNAME(RunContext& run, FileUnit number) {
  const Unit* unit = OpenUnitOf(run, number);
  return unit ? std::string_view(unit->name) : std::string_view();
}

int FLGETS(RunContext& run, FileUnit unit, FilePosition& position, std::span<std::uint8_t> bytes) {
  return Get(run, unit, position, bytes);
}

int FLPUTS(RunContext& run, FileUnit unit, FilePosition& position,
           std::span<const std::uint8_t> bytes) {
  return Transfer(run, unit, position, bytes);
}

int FLGETW(RunContext& run, FileUnit unit, FilePosition& position, std::uint16_t& word) {
  return FLGETWS(run, unit, position, {&word, 1});
}

int FLGETWS(RunContext& run, FileUnit unit, FilePosition& position,
            std::span<std::uint16_t> words) {
  return Get(run, unit, position, words);
}

int FLPUTWS(RunContext& run, FileUnit unit, FilePosition& position,
            std::span<const std::uint16_t> words) {
  return Transfer(run, unit, position, words);
}

}  // namespace zq
