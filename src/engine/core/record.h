// The records that hold the stage's variables, as 16-bit words: one record in a DATA or MANIP
// stage, a batch of them in a TABLES stage. A record begins with its temporaries. Also the kinds of
// storage of a variable, and the variable or data location that a statement works on.
#pragma once

#include <bit>
#include <cstdint>
#include <span>
#include <vector>

#include "formats/code/variable_directory.h"
#include "formats/data_file/record_fields.h"

namespace zq::engine {

static_assert(std::endian::native == std::endian::little,
              "records and tables are held in memory as their files hold them");

// Where a record of a batch stands in the code.
struct RecordProgress {
  enum class State : std::uint8_t {
    Following,  // The code, as the instructions lead it.
    Waiting,    // For the block that holds `waitsAt`, having jumped out of the one it was in.
    Finished,   // Done for this batch: it has reached the end of the code.
  };

  State state = State::Following;
  std::uint32_t waitsAt = 0;   // While waiting: the position at which it goes on.
  std::uint32_t returnTo = 0;  // Where GO BACK leads; 0 for nowhere.
};

struct Records {
  std::vector<std::uint16_t> data;
  std::vector<std::uint16_t> empty;      // A record as it is before anything is stored in it.
  std::vector<RecordProgress> progress;  // One for each record that `data` has room for.
  std::uint32_t stride = 0;              // The words of one record.
  std::uint32_t temporaryWords = 0;      // The words before those that go to the data file.
  std::uint32_t temporariesUsed = 0;     // Those of them that any variable occupies.
  std::uint32_t loaded = 1;              // The records of the current batch.

  std::uint32_t index = 0;  // Of the current record, whose first word `words` points to.
  std::uint16_t* words = nullptr;

  void Select(std::uint32_t record) {
    index = record;
    words = data.data() + std::size_t{record} * stride;
  }

  bool Holds(std::int64_t recordWord, std::int64_t count) const {
    return recordWord >= 1 && count >= 0 && recordWord - 1 + count <= stride;
  }

  // In the current record. Record words count from 1.
  std::uint16_t* At(std::uint32_t recordWord) const { return words + (recordWord - 1); }

  // The words of the current record that go to the data file.
  std::span<std::uint16_t> Stored() const {
    return {words + temporaryWords, stride - temporaryWords};
  }
};

enum class StorageKind {
  None,  // A variable without storage in the record.
  Int32,
  Single,
  RawColumn,  // One column of the raw record, as punches.
  RawField,   // Columns of the raw record, as text.
  Real,
  Multi,
  Text,
  Int64,
};

// The variable or data location that is being shown, asked for or stored into.
struct CurrentVariable {
  const VarDirEntry* entry = nullptr;  // Not for a data location.
  StorageKind kind = StorageKind::None;
  // A variable's first record word; a data location's first and last column.
  std::uint32_t first = 0;
  std::uint32_t last = 0;
};

}  // namespace zq::engine
