#include "engine/report/display_window.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <utility>

#include "framework/messages/log.h"
#include "framework/text/run_text.h"
#include "framework/text/strings.h"
#include "framework/undefined.h"
#include "platform/user_interface.h"

namespace zq::engine {
namespace {

constexpr std::size_t kWindowWidth = 100;

void TX_OpenDisplay(COMTXI& tx) {
  if (!std::exchange(tx.listings.windowOpen, true)) platform::ShowLine("ZQ 64 Display");
}

std::optional<std::string> AskLine(COMTXI& tx, std::string_view prompt, std::string_view hint) {
  std::optional<std::string> answer = platform::AskText(TextToUtf8(tx.run, prompt).append(hint));
  tx.listings.inputEnded = !answer;
  if (answer && EqualsNoCase(Trim(*answer), "Cancel")) answer.reset();
  return answer;
}

template <typename Number, typename Accepts>
std::optional<Number> AskNumber(COMTXI& tx, std::string_view prompt, std::string_view hint,
                                Number undefined, Accepts accepts) {
  while (const std::optional<std::string> answer = AskLine(tx, prompt, hint)) {
    std::string_view text = Trim(*answer);
    if (!text.empty() && StartsWithNoCase("Undefined", text)) return undefined;
    if (text.starts_with('+')) text.remove_prefix(1);
    Number value{};
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error == std::errc() && end == text.data() + text.size() && accepts(value)) return value;
  }
  return std::nullopt;
}

}  // namespace

void TX_DisplayText(COMTXI& tx, std::u16string_view text) {
  ZQLogW(tx.run, LogLevel::Info, text);
  if (tx.run.noDisplay) return;
  TX_OpenDisplay(tx);
  do {
    const std::u16string_view piece = text.substr(0, kWindowWidth);
    platform::ShowLine(WideToUtf8(piece));
    text.remove_prefix(piece.size());
  } while (!text.empty());
}

void TX_DisplayTextA(COMTXI& tx, std::string_view text) {
  TX_DisplayText(tx, TextToWide(tx.run, text));
}

std::optional<std::u16string> AskForText(COMTXI& tx, std::string_view prompt, std::size_t length) {
  const std::optional<std::string> answer = AskLine(tx, prompt, " [or Cancel]:");
  if (!answer) return std::nullopt;
  return Utf8ToWide(*answer).substr(0, std::min(length, kMaxTextLength));
}

std::optional<std::int64_t> AskForInteger(COMTXI& tx, std::string_view prompt, std::int64_t limit) {
  return AskNumber(tx, prompt,
                   " [a value without a decimal point, Undefined or Cancel]:", kUndefinedInt64,
                   [=](std::int64_t value) { return value >= -limit && value <= limit; });
}

std::optional<double> AskForReal(COMTXI& tx, std::string_view prompt) {
  return AskNumber(tx, prompt, " [a value, Undefined or Cancel]:", kUndefinedReal,
                   [](double value) { return std::isfinite(value); });
}

std::optional<bool> AskYesOrNo(COMTXI& tx, std::string_view prompt) {
  while (const std::optional<std::string> answer = AskLine(tx, prompt, " [Yes/No/Cancel]")) {
    const std::string_view text = Trim(*answer);
    if (text.empty()) continue;
    if (StartsWithNoCase("Cancel", text)) break;
    const bool yes = StartsWithNoCase("Yes", text);
    if (yes || StartsWithNoCase("No", text)) {
      TX_DisplayTextA(tx, yes ? "Y" : "N");
      return yes;
    }
  }
  TX_DisplayTextA(tx, "ESC");
  return std::nullopt;
}

std::optional<std::u16string> AskForCommand(COMTXI& tx, std::string_view prompt) {
  std::optional<std::u16string> reply = AskForText(tx, prompt, kMaxTextLength);
  if (!reply) return std::nullopt;
  reply->resize(RTrimW(*reply).size());
  std::ranges::transform(*reply, reply->begin(), WideToUpper);
  return reply;
}

}  // namespace zq::engine
