/*
 * Settles which codes a store takes, with the else code standing in for none or several, and turns
 * codes into bits.
 */
#include "engine/record/code_stores.h"

#include "formats/data_file/record_fields.h"

namespace zq::engine {

Code SingleCode(CodeLists& lists, CodeList& list) {
  if (list.length == 0) return lists.elseCode;
  if (list.length > 1 && lists.elseCode != 0) {
    list.Clear();
    list.Append(lists.elseCode);
  }
  return list.codes[0];
}

void SettleWithElseCode(CodeLists& lists) {
  if (lists.a.length == 0 && lists.elseCode != 0) lists.a.Append(lists.elseCode);
  lists.a.Settle();
}

void StoreCodes(std::uint16_t* words, std::uint32_t firstBit, std::uint32_t bits,
                std::span<const Code> codes) {
  ClearBits(words, firstBit, bits);
  for (const Code code : codes) {
    // Code 1 is the first bit: with firstBit 4, code 3 sets bit 6. Codes without a bit are
    // dropped.
    if (code >= 1 && code <= bits) SetBit(words, firstBit + code - 1);
  }
}

}  // namespace zq::engine
