/*
 * Shows text on the terminal and asks the user for texts, numbers and yes or no. The dialogs all
 * read through AskLine, which handles "Cancel" and the end of the input; AskNumber adds the
 * parsing and the repeated question for both number types. `Listings` carries two flags between
 * calls: whether the window's title has been shown and whether the input has ended.
 */
#include "engine/report/display_window.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <utility>

#include "engine/core/registers.h"
#include "framework/messages/log.h"
#include "framework/text/run_text.h"
#include "framework/text/strings.h"
#include "framework/undefined.h"
#include "platform/user_interface.h"

namespace zq::engine {
namespace {

constexpr std::size_t kWindowWidth = 100;

void TX_OpenDisplay(Listings& listings) {
  // The exchange sets the flag and tests its old value, so the title appears once for these
  // listings.
  if (!std::exchange(listings.windowOpen, true)) platform::ShowLine("ZQ 64 Display");
}

std::optional<std::string> AskLine(const RunContext& run, Listings& listings,
                                   std::string_view prompt, std::string_view hint) {
  std::optional<std::string> answer = platform::AskText(TextToUtf8(run, prompt).append(hint));
  // Must come before the test for "Cancel", which also empties the answer but does not mean that
  // the input has ended.
  listings.inputEnded = !answer;
  if (answer && EqualsNoCase(Trim(*answer), "Cancel")) answer.reset();
  return answer;
}

template <typename Number, typename Accepts>
std::optional<Number> AskNumber(const RunContext& run, Listings& listings, std::string_view prompt,
                                std::string_view hint, Number undefined, Accepts accepts) {
  while (const std::optional<std::string> answer = AskLine(run, listings, prompt, hint)) {
    std::string_view text = Trim(*answer);
    // Any beginning of the word will do, such as "U" or "undef". An empty answer would match as
    // well, so it is ruled out first. The undefined value skips `accepts`.
    if (!text.empty() && StartsWithNoCase("Undefined", text)) return undefined;
    // from_chars does not take a leading plus sign.
    if (text.starts_with('+')) text.remove_prefix(1);
    Number value{};
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text must be used up: "12x", or "3.5" for an integer, is asked for again, as is a
    // number too large for the type.
    if (error == std::errc() && end == text.data() + text.size() && accepts(value)) return value;
  }
  return std::nullopt;
}

}  // namespace

void TX_DisplayText(RunContext& run, Listings& listings, std::u16string_view text) {
  ZQLogW(run, LogLevel::Info, text);
  if (run.noDisplay) return;
  TX_OpenDisplay(listings);
  // The body runs at least once, so an empty text shows an empty line. A text of 250 units appears
  // as lines of 100, 100 and 50.
  do {
    const std::u16string_view piece = text.substr(0, kWindowWidth);
    platform::ShowLine(WideToUtf8(piece));
    text.remove_prefix(piece.size());
  } while (!text.empty());
}

void TX_DisplayTextA(RunContext& run, Listings& listings, std::string_view text) {
  TX_DisplayText(run, listings, TextToWide(run, text));
}

std::optional<std::u16string> AskForText(const RunContext& run, Listings& listings,
                                         std::string_view prompt, std::size_t length) {
  const std::optional<std::string> answer = AskLine(run, listings, prompt, " [or Cancel]:");
  if (!answer) return std::nullopt;
  return Utf8ToWide(*answer).substr(0, std::min(length, kMaxTextLength));
}

std::optional<std::int64_t> AskForInteger(const RunContext& run, Listings& listings,
                                          std::string_view prompt, std::int64_t limit) {
  return AskNumber(run, listings, prompt,
                   " [a value without a decimal point, Undefined or Cancel]:", kUndefinedInt64,
                   [=](std::int64_t value) { return value >= -limit && value <= limit; });
}

std::optional<double> AskForReal(const RunContext& run, Listings& listings,
                                 std::string_view prompt) {
  return AskNumber(run, listings, prompt, " [a value, Undefined or Cancel]:", kUndefinedReal,
                   [](double value) { return std::isfinite(value); });
}

std::optional<bool> AskYesOrNo(RunContext& run, Listings& listings, std::string_view prompt) {
  while (const std::optional<std::string> answer =
             AskLine(run, listings, prompt, " [Yes/No/Cancel]")) {
    const std::string_view text = Trim(*answer);
    // An empty text is the beginning of any word, so it would pass for "Cancel" below.
    if (text.empty()) continue;
    // AskLine catches the full word; this catches shortened forms such as "C". Both ways end at
    // "ESC".
    if (StartsWithNoCase("Cancel", text)) break;
    const bool yes = StartsWithNoCase("Yes", text);
    if (yes || StartsWithNoCase("No", text)) {
      TX_DisplayTextA(run, listings, yes ? "Y" : "N");
      return yes;
    }
  }
  TX_DisplayTextA(run, listings, "ESC");
  return std::nullopt;
}

std::optional<std::u16string> AskForCommand(const RunContext& run, Listings& listings,
                                            std::string_view prompt) {
  std::optional<std::u16string> reply = AskForText(run, listings, prompt, kMaxTextLength);
  if (!reply) return std::nullopt;
  // Trailing blanks are cut before the change to upper case; leading ones stay.
  reply->resize(RTrimW(*reply).size());
  std::ranges::transform(*reply, reply->begin(), WideToUpper);
  return reply;
}

}  // namespace zq::engine
