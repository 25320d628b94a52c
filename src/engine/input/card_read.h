// READ of cards and lines. With serial columns, inputs A and B gather the lines of one serial into
// a record, each card at the place of its number; a faulty line rejects the record it belongs to.
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/core/work_area.h"

namespace zq::engine {

// The raw record holds `width` columns from `start`, and a line is at least that wide.
struct ReadRequest {
  std::size_t start = 0;  // Where a line goes that no card number places.
  std::size_t width = 0;
  bool lookAhead = false;         // READ NEXT: the line stays to be read again.
  std::uint32_t endOfRecord = 0;  // Code positions; 0 when not given.
  std::uint32_t endOfFile = 0;
};

// Executes a READ of cards or lines from the input.
Flow TX_ReadCards(COMTXI& tx, Input& input, const ReadRequest& read);

}  // namespace zq::engine
