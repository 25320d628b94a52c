// The texts of the labels file, each read once and kept for the whole phase.
#pragma once

#include <cstdint>
#include <string>

#include "print/work_area.h"

namespace zq::print {

// The item at a position as the table's directory entry stores it. It has no
// elements when that is 0 or, after a report, when the item is damaged.
const TextItem& TableText(COMPRI& pr, const TablePart& part, std::uint32_t stored);

// The table's own version of a special text. It has no elements, after a report, when missing.
const TextItem& SpecialItem(COMPRI& pr, const TablePart& part, SpecialText kind);

// Null for an item without elements.
const TextElement* FirstElement(const TextItem& item);

// Counted from 1, without the headings; null when the item has fewer.
const TextElement* NthLabel(const TextItem& item, int number);

// The element of the BT text that describes the table's base; null when there is none.
const TextElement* BaseTitleElement(COMPRI& pr, const TablePart& part);

// The first line of an item as it stands, such as a table's id.
std::u16string PR_ReadLabelText(COMPRI& pr, const TablePart& part, std::uint32_t stored);

// The text that a cell of ValueClass::Text refers to.
std::u16string CellText(COMPRI& pr, const TablePart& part, double cell);

}  // namespace zq::print
