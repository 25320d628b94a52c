// The items of a display statement, added to its line: as text, or as the fields of LIST CSV.
#pragma once

#include <cstdint>

#include "engine/core/work_area.h"
#include "framework/text/strings.h"

namespace zq::engine {

enum class Naming { Is, NameOnly, SetTo };

struct ItemForm {
  Naming naming = Naming::Is;
  bool texts = false;          // "&": codes are given by their labels.
  bool columnPerCode = false;  // "*"
};

// Adds the variable or data location `tx.current`.
void TX_ShowItem(COMTXI& tx, ItemForm form);

// Adds a text of the labels file.
void TX_ListTexts(COMTXI& tx, std::uint32_t position);

// List A held several codes for the single-coded variable `lists.singleVar`, which has the first.
void ReportSeveralCodes(COMTXI& tx);

}  // namespace zq::engine
