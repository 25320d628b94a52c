// The texts of the labels file, as listings use them. Each item is read once; one that is damaged
// is reported and counts as empty.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/work_area.h"

namespace zq::engine {

// The lines of a text, without a leading blank and without trailing ones.
using Label = std::vector<std::u16string>;

// Every line of the item at the position; none for position 0.
Label LabelLines(COMTXI& tx, std::uint32_t position);

// The label of each code of a variable in turn, as far as it has them.
std::vector<Label> CodeLabels(COMTXI& tx, const VarDirEntry& variable);

std::u16string JoinedLabel(const Label& label, std::u16string_view joint = u" ");

}  // namespace zq::engine
