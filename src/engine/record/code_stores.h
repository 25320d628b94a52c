// What a store takes from the lists of codes: the one code of a single-coded variable, and the
// codes that a multi-coded field has bits for.
#pragma once

#include <cstdint>
#include <span>

#include "engine/core/code_lists.h"

namespace zq::engine {

// The code that a single-coded store takes from the list: its only one; else the else code; else
// its first, or 0. Several codes give way to an else code in the list too.
Code SingleCode(CodeLists& lists, CodeList& list);

// Settles list A for a multi-coded store: an empty list takes the else code, when there is one.
void SettleWithElseCode(CodeLists& lists);

// Makes a multi-coded field hold those of the codes that it has a bit for.
void StoreCodes(std::uint16_t* words, std::uint32_t firstBit, std::uint32_t bits,
                std::span<const Code> codes);

}  // namespace zq::engine
