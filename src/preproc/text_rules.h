// How the pre-processor looks at texts: letter case beyond ASCII, and what counts as a number.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "framework/run_context.h"

namespace zq::preproc {

constexpr bool IsLineEnd(char c) { return c == '\r' || c == '\n'; }

// The form in which texts are compared without regard to case.
std::u16string FoldCase(std::u16string_view text);
std::u16string FoldCase(const RunContext& run, std::string_view text);

// A name with each letter in one case, whatever case it was written in. Letters go to upper case
// first, where the lower-case forms that share a capital (σ and ς, µ and μ) meet.
std::u16string FoldNameCase(const RunContext& run, std::string_view name);

// The length in bytes of the letter that the text begins with, in the run's encoding; 0 when it
// begins with anything else.
std::size_t LetterLength(const RunContext& run, std::string_view text);

enum class LetterCase { Lower, Upper };
std::string InLetterCase(const RunContext& run, std::string_view text, LetterCase wanted);

// The value of a whole integer: blanks, a sign, digits up to about a thousand million, perhaps a
// point with only zeros after it, blanks. A text without digits is 0.
std::optional<std::int32_t> PPParseInteger(std::string_view text);

}  // namespace zq::preproc
