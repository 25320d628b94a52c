// The three questions that a script can put to the person who runs it. Each is asked until it gets
// a sound answer, and returns nothing when it is cancelled.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "preproc/state.h"

namespace zq::preproc {

// The target's present number, when it has one, is the answer that an empty line gives.
std::optional<std::int32_t> PPAskNumber(const RunContext& run, const PPIndex& target);
// Returns the chosen item's place, from 1.
std::optional<std::int32_t> PPAskOneItem(const RunContext& run, const PPIndex& target,
                                         std::span<const std::string> items);
// Tells for each item whether it was chosen.
std::optional<std::vector<bool>> PPAskSeveralItems(const RunContext& run, const PPIndex& target,
                                                   std::span<const std::string> items);

}  // namespace zq::preproc
