// The table data of the whole run. It is held in memory as the internal tables file holds it, from
// the first stage on, and written to that file when the phase ends. Until then a new file is marked
// as incomplete, and one that ADDTAB adds to is left as it was.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "formats/tables_file/tables_file.h"

namespace zq::engine {

struct TablesStore {
  struct Free {
    void operator()(std::uint8_t* block) const { std::free(block); }
  };
  // From calloc, so that table space takes up memory only once it is counted into.
  std::unique_ptr<std::uint8_t[], Free> bytes;
  std::int64_t size = 0;  // It changes only while a stage is being set up.

  bool open = false;
  ItfHeader header;
  // What the file must have been written under: as a whole, and for the tables taken over.
  LayoutStamp layout;
  LayoutStamp takenOverLayout;
  bool sizeLogged = false;

  // For each value list in use in this stage, by offset: the entry that holds each value.
  struct ValueIndex {
    std::unordered_map<std::u16string, std::int32_t> entries;
    std::int32_t indexed = 0;
    bool ignoresCase = false;
  };
  std::unordered_map<std::int64_t, ValueIndex> valueIndexes;

  // Work space, kept to spare an allocation for each record.
  std::u16string valueKey;
  std::vector<std::uint32_t> columns;
  bool quietAboutMissingRows = false;  // The user has seen enough of that message.

  // Offsets count bytes from the start of the table data.
  bool Holds(std::int64_t offset, std::int64_t count) const {
    return offset >= 0 && count >= 0 && offset + count <= size;
  }
  std::uint8_t* At(std::int64_t offset) const { return bytes.get() + offset; }
};

// The offset of a table position as instructions and the table directory give it.
constexpr std::int64_t TableOffset(std::uint32_t position) {
  return (std::int64_t{position} + 1) / 2 * 2 - 2;
}

}  // namespace zq::engine
