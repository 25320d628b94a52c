// What a newcomer has most likely done to get a message.
#pragma once

#include <string_view>

namespace zq::host {

// `message` is a run message's line, with its letter and number. Empty when it has no hint.
std::string_view HintFor(std::string_view message);

}  // namespace zq::host
