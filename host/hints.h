// What a newcomer has most likely done to get a message.
#pragma once

#include <string_view>

#include "findings.h"

namespace zq::host {

// Empty when it has no hint. A run message is known by its line, with its letter and number; a
// script error by its text and subject among the details.
std::string_view HintFor(const Finding& finding);

}  // namespace zq::host
