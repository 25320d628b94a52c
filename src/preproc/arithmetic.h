// Integer expressions. There is no precedence: operators apply from left to right, and only
// parentheses group. Values have 32 bits and wrap round; division truncates towards zero.
#pragma once

#include <cstdint>
#include <optional>

#include "preproc/state.h"

namespace zq::preproc {

// Evaluates the expression at the current character and leaves the reader on the first character
// behind it. `first` is its first operand when the caller has read that name already.
std::optional<std::int32_t> PPArith(ZQPPVARS& pp, const PPIndex* first = nullptr);

bool AtOperator(const ZQPPVARS& pp);

constexpr std::int32_t Wrapped(std::int64_t value) { return static_cast<std::int32_t>(value); }

}  // namespace zq::preproc
