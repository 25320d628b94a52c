/*
 * Shows a question about a target and repeats its prompt until the entry can be used. The three
 * public functions differ in their list, their preset and the parser they hand to AskUntilSound,
 * which deals with Cancel, Help and empty entries itself. A parser returns nothing for an entry it
 * rejects, which causes a beep and another prompt. Nothing from AskUntilSound means that the
 * question was cancelled or got no line, so an empty choice has to be a value of its own.
 */
#include "preproc/ask_dialog.h"

#include <algorithm>
#include <charconv>
#include <type_traits>

#include "framework/help.h"
#include "framework/text/run_text.h"
#include "framework/text/strings.h"
#include "platform/user_interface.h"

namespace zq::preproc {
namespace {

// Of a longer choice, only so many count, in the order of the list.
constexpr std::size_t kMaxChosenItems = 100;
// Of a longer entry of a number, only so many characters count.
constexpr std::size_t kNumberEntryCharacters = 32;

void ShowQuestion(const RunContext& run, const PPIndex& target, std::string_view request,
                  std::span<const std::string> items = {}) {
  platform::ShowLine("PP value select");
  platform::ShowLine("Please enter a value for this item");
  platform::ShowLine("  " + TextToUtf8(run, target.name));
  platform::ShowLine(request);
  for (std::size_t i = 0; i < items.size(); ++i) {
    platform::ShowLine(Format("  %3zu  ", i + 1) + TextToUtf8(run, items[i]));
  }
}

bool NamesButton(std::string_view entry, std::string_view button) {
  // The first letter is enough. It cannot clash with an answer, since the parsers accept no
  // letters.
  return EqualsNoCase(entry, button) || EqualsNoCase(entry, button.substr(0, 1));
}

// Asks until `parse` makes an answer of an entry. An empty entry stands for the preset.
template <typename Parse>
std::invoke_result_t<Parse, std::string_view> AskUntilSound(std::string prompt,
                                                            std::optional<std::int32_t> preset,
                                                            Parse parse) {
  // Without a preset this stays empty, and the parser decides what an empty entry means:
  // ParseNumber rejects it, ParsePlaces takes it as no items. With a preset of 7 the prompt ends
  // in "[7]:".
  const std::string presetText = preset ? std::to_string(*preset) : "";
  prompt += " (or Cancel, Help)" + (preset ? " [" + presetText + "]:" : ":");
  while (const std::optional<std::string> entry = platform::AskText(prompt)) {
    if (NamesButton(Trim(*entry), "Cancel")) break;
    if (NamesButton(Trim(*entry), "Help")) {
      ShowHelp(HelpTopic::Ask);
    } else if (auto answer = parse(entry->empty() ? presetText : *entry)) {
      return answer;
    } else {
      platform::Beep();
    }
  }
  return std::nullopt;
}

// A sign alone, and a number too large for 32 bits, read as 0.
std::optional<std::int32_t> ParseNumber(std::string_view entry) {
  // Only leading blanks are dropped, and the minimum covers an entry of blanks alone, where the
  // search gives npos. A blank behind the digits makes the entry unsound, unless the caller has
  // trimmed it as ParsePlace does.
  entry.remove_prefix(std::min(entry.find_first_not_of(' '), entry.size()));
  if (entry.empty()) return std::nullopt;
  const bool hasSign = entry.front() == '+' || entry.front() == '-';
  if (!std::ranges::all_of(entry.substr(hasSign ? 1 : 0), IsDigit)) return std::nullopt;
  // std::from_chars accepts a minus sign but not a plus.
  if (entry.front() == '+') entry.remove_prefix(1);

  std::int32_t number = 0;
  std::from_chars(entry.data(), entry.data() + entry.size(), number);
  return number;
}

bool IsPlace(std::optional<std::int32_t> place, std::size_t count) {
  // The test against 1 comes first, so that no negative number reaches the unsigned cast.
  return place && *place >= 1 && static_cast<std::size_t>(*place) <= count;
}

std::optional<std::int32_t> ParsePlace(std::string_view entry, std::size_t count) {
  const std::optional<std::int32_t> place = ParseNumber(Trim(entry));
  return IsPlace(place, count) ? place : std::nullopt;
}

// Places separated by blanks or commas; there may be none.
std::optional<std::vector<bool>> ParsePlaces(std::string_view entry, std::size_t count) {
  constexpr std::string_view kSeparators = " ,";
  std::vector<bool> chosen(count);
  // One bad place rejects the whole entry, and a repeated one sets the same flag again. With four
  // items, "3, 1 3" gives true, false, true, false. At the last place `end` is npos, so the piece
  // runs to the end and the next search stops the loop.
  for (std::size_t start = entry.find_first_not_of(kSeparators); start != std::string_view::npos;) {
    const std::size_t end = entry.find_first_of(kSeparators, start);
    const std::optional<std::int32_t> place = ParsePlace(entry.substr(start, end - start), count);
    if (!place) return std::nullopt;
    chosen[static_cast<std::size_t>(*place) - 1] = true;
    start = entry.find_first_not_of(kSeparators, end);
  }
  for (std::size_t i = 0, taken = 0; i < count; ++i) {
    // The count rises only for chosen items; those past the limit are dropped without rejecting
    // the entry.
    if (chosen[i] && ++taken > kMaxChosenItems) chosen[i] = false;
  }
  return chosen;
}

}  // namespace

std::optional<std::int32_t> PPAskNumber(const RunContext& run, const PPIndex& target) {
  ShowQuestion(run, target, "Please enter a number in the box");
  return AskUntilSound("Number", target.number, [](std::string_view entry) {
    return ParseNumber(entry.substr(0, kNumberEntryCharacters));
  });
}

std::optional<std::int32_t> PPAskOneItem(const RunContext& run, const PPIndex& target,
                                         std::span<const std::string> items) {
  ShowQuestion(run, target, "Please choose one item from the list below", items);
  // A present number outside the list is not offered as preset: with five items, 9 gives none, and
  // an empty line then beeps.
  return AskUntilSound("Item number",
                       IsPlace(target.number, items.size()) ? target.number : std::nullopt,
                       [&](std::string_view entry) { return ParsePlace(entry, items.size()); });
}

std::optional<std::vector<bool>> PPAskSeveralItems(const RunContext& run, const PPIndex& target,
                                                   std::span<const std::string> items) {
  ShowQuestion(run, target, "Please choose one or more items from the list below", items);
  // An empty line is a sound answer here: it yields a false for each item, unlike Cancel, which
  // yields nothing.
  return AskUntilSound("Item numbers", std::nullopt,
                       [&](std::string_view entry) { return ParsePlaces(entry, items.size()); });
}

}  // namespace zq::preproc
