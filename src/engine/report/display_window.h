// The display window and the four entry dialogs, on a terminal. What the window shows goes to the
// log as well. A dialog yields nothing when it is answered with "Cancel" or the input has ended.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/display_state.h"
#include "framework/run_context.h"

namespace zq::engine {

// Under NODIS the text is only logged.
void TX_DisplayText(RunContext& run, Listings& listings, std::u16string_view text);
void TX_DisplayTextA(RunContext& run, Listings& listings, std::string_view text);

// Prompts are in the run's 8-bit encoding. A number is asked for until one is given, or "U" for
// undefined; an integer lies between -limit and limit.
std::optional<std::u16string> AskForText(const RunContext& run, Listings& listings,
                                         std::string_view prompt, std::size_t length);
std::optional<std::int64_t> AskForInteger(const RunContext& run, Listings& listings,
                                          std::string_view prompt, std::int64_t limit);
std::optional<double> AskForReal(const RunContext& run, Listings& listings,
                                 std::string_view prompt);
// Shows the answer in the window.
std::optional<bool> AskYesOrNo(RunContext& run, Listings& listings, std::string_view prompt);

// A text without its trailing blanks, in upper case.
std::optional<std::u16string> AskForCommand(const RunContext& run, Listings& listings,
                                            std::string_view prompt);

}  // namespace zq::engine
