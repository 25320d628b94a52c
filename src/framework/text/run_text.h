// Conversions of the run's 8-bit texts, which are UTF-8 unless the parameter ASCII makes them ANSI.
#pragma once

#include <string>
#include <string_view>

#include "platform/code_page.h"

namespace zq {

struct RunContext;

std::u16string TextToWide(const RunContext& run, std::string_view text);
std::string WideToText(const RunContext& run, std::u16string_view text);
std::string TextToUtf8(const RunContext& run, std::string_view text);
std::string Utf8ToText(const RunContext& run, std::string_view text);

}  // namespace zq
