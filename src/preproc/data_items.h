// The items of data sets. Items are made at the end of the item area and never given up: a data set
// that is defined afresh just moves on to a new stretch of it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "preproc/state.h"

namespace zq::preproc {

// Makes it a data set without items, ready to have them appended before any other set is.
void PPStartDataSet(const ZQPPVARS& pp, PPIndex& dataSet);
[[nodiscard]] int PPAppendItem(ZQPPVARS& pp, PPIndex& dataSet, DataItem item);

// Item n, from 1 to the count.
DataItem& ItemOf(ZQPPVARS& pp, const PPIndex& dataSet, std::int32_t n);

// The text of item n, on one line, and expanded if the item asks for it.
std::optional<std::string> PPGetItemText(ZQPPVARS& pp, const PPIndex& dataSet, std::int32_t n);

// Reads "." and then "#", which gives the number of items, or the number of the item to give.
std::optional<std::string> PPIndexValueText(ZQPPVARS& pp, const PPIndex& dataSet);

}  // namespace zq::preproc
