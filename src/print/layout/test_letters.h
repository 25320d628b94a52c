// The letters by which significance markers name columns. A label ends with its own letter in
// parentheses and perhaps, between two '+', the letters of further columns to test it against.
#pragma once

#include <span>
#include <string_view>

#include "print/model/label_entries.h"

namespace zq::print {

// Sets the column's `letter`, of at most `longest` characters, and its `testLetters`.
void ReadTestLetters(std::u16string_view lastLine, int longest, ColLabelEntry& column);

// A column that an earlier one is tested against is tested against that one in turn.
void PR_ColTestLetters(std::span<ColLabelEntry> columns);

}  // namespace zq::print
