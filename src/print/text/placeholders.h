// The placeholders: what a text holds in angle brackets for the printer to act on.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "print/text/composer.h"

namespace zq::print {

// `rest` is the text behind a '<' and is moved behind the placeholder. Returns the text that takes
// its place, and sets the justification or margins of `line` if it asks for that. Nothing, after a
// report, when it is not a placeholder.
std::optional<std::u16string> PR_Placeholder(COMPRI& pr, const TablePart& part,
                                             const TextStyle& style, std::u16string_view& rest,
                                             TextLine& line);

}  // namespace zq::print
