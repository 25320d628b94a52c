/*
 * Writes a text item as a run of words and reads it back. An item is a head, a block for its K=
 * pairs if it has some, then for each element its lines and a block of its controls, and an end
 * word. Nothing in the words marks where an element begins: the reader tells it from the levels of
 * the lines, and gives a block to the element read last. WordArgument and RealArgument serve both
 * directions, so that writer and reader agree on which controls carry which argument.
 */
#include "formats/labels/text_item.h"

#include "formats/code/instruction_set.h"
#include "framework/undefined.h"

namespace zq {
namespace {

constexpr std::uint16_t kItemHead = KindWord('%', 'H');
constexpr std::uint16_t kItemEnd = KindWord('%', 'E');
constexpr std::uint16_t kItemContinues = KindWord('%', 'C');
constexpr std::uint16_t kControlBlock = KindWord('<', '>');
constexpr std::uint16_t kLargeRankGroup = KindWord('2', 'G');
constexpr std::uint32_t kLeastLargeRankGroup = 32000;

// The digit is in the low byte, so the kinds of successive levels are successive numbers, from
// 0x2A30 for Empty to 0x2A35 for Superheader. LevelOfPart relies on this for its range check and
// its subtraction: 0x2A32 gives 2, Item.
constexpr std::uint16_t PartKind(TextLevel level) {
  return KindWord(static_cast<char>('0' + static_cast<int>(level)), '*');
}
constexpr std::uint16_t LetterCode(LabelControl control) {
  return KindWord('<', static_cast<char>(control));
}
// Here the letter is in the low byte, where LetterCode has '<', so the two forms of code cannot be
// confused.
constexpr std::uint16_t PairCode(LabelControl control) {
  return KindWord(static_cast<char>(control), '=');
}

std::optional<TextLevel> LevelOfPart(std::uint16_t kind) {
  if (kind < PartKind(TextLevel::Empty) || kind > PartKind(TextLevel::Superheader)) {
    return std::nullopt;
  }
  return static_cast<TextLevel>(kind - PartKind(TextLevel::Empty));
}

// The field that holds the control's argument, when it is of that form.
template <typename Controls>
auto* WordArgument(Controls& controls, LabelControl control) {
  return control == LabelControl::Decimal         ? &controls.decimal
         : control == LabelControl::IndentFigures ? &controls.indentFigures
         : control == LabelControl::CarryOverflow ? &controls.carryOverflow
                                                  : nullptr;
}
// A null pointer tells the caller to try the next form. As a template it gives the encoder a
// pointer to const and the decoder one it can write through.
template <typename Controls>
auto* RealArgument(Controls& controls, LabelControl control) {
  return control == LabelControl::HighValue    ? &controls.highValue
         : control == LabelControl::LowValue   ? &controls.lowValue
         : control == LabelControl::ValueScore ? &controls.valueScore
                                               : nullptr;
}

template <typename T>
void AppendEntry(Words& words, std::uint16_t code, T argument) {
  words.push_back(code);
  for (const std::uint16_t word : OperandWords(argument)) words.push_back(word);
}

// The code is repeated before each pair, so two pairs make six words. An empty list writes
// nothing, and its control then reads back as not set.
void AppendPairs(Words& words, LabelControl control, const std::vector<OptionPair>& pairs) {
  for (const OptionPair pair : pairs) {
    words.push_back(PairCode(control));
    AppendOptionPair(words, pair);
  }
}

void AppendControl(Words& words, const LabelControls& controls, LabelControl control) {
  const std::uint16_t code = LetterCode(control);
  if (const auto* word = WordArgument(controls, control)) {
    AppendEntry(words, code, *word);
  } else if (const auto* real = RealArgument(controls, control)) {
    AppendEntry(words, code, *real);
  } else if (control == LabelControl::RankGroup && controls.rankGroup >= kLeastLargeRankGroup) {
    // From 32000 on the value takes two words under a code of its own; 31999 still goes out as one
    // word behind the usual letter code.
    AppendEntry(words, kLargeRankGroup, controls.rankGroup);
  } else if (control == LabelControl::RankGroup) {
    AppendEntry(words, code, static_cast<std::uint16_t>(controls.rankGroup));
  } else if (control == LabelControl::SetFormats) {
    AppendPairs(words, control, controls.setFormats);
  } else if (control == LabelControl::FormatResponse) {
    AppendPairs(words, control, controls.formatResponse);
  } else if (control != LabelControl::ResetFormats) {
    // A control without an argument is its code alone. ResetFormats is left out because its pairs
    // belong to the item, and EncodeTextItem writes them.
    words.push_back(code);
  }
}

void AppendBlock(Words& words, const Words& entries) {
  if (entries.empty()) return;
  words.push_back(kControlBlock);
  words.push_back(static_cast<std::uint16_t>(entries.size()));
  words.insert(words.end(), entries.begin(), entries.end());
}

// The length is in bytes and the text is filled up to a whole word with a zero: "abc" gives the
// kind, the length 3 and two words.
void AppendPart(Words& words, TextLevel level, std::string_view text) {
  words.push_back(PartKind(level));
  words.push_back(static_cast<std::uint16_t>(text.size()));
  const std::size_t at = words.size();
  words.resize(at + (text.size() + 1) / 2);
  // For an empty text there is no word at this index to take the address of.
  if (!text.empty()) std::memcpy(&words[at], text.data(), text.size());
}

void AppendElement(Words& words, const TextElement& element) {
  for (const std::string& line : element.lines) {
    // Addresses are compared, as two lines may have the same text. An element must have a line:
    // without one it would write no part, and its controls would be read as those of the element
    // before.
    AppendPart(words, &line == &element.lines.back() ? element.level : TextLevel::Line, line);
  }
  Words entries;
  for (char letter = 'A'; letter <= 'Z'; ++letter) {
    const auto control = static_cast<LabelControl>(letter);
    if (element.controls.Has(control)) AppendControl(entries, element.controls, control);
  }
  AppendBlock(words, entries);
}

// The entries of a control block. Past their end it yields zeros and notes the damage.
struct EntryReader {
  std::span<const std::uint16_t> rest;
  bool damaged = false;

  template <typename T>
  T Take() {
    std::array<std::uint16_t, sizeof(T) / 2> words{};
    if (rest.size() < words.size()) {
      // Nothing is taken from the rest here, so it is this flag that ends the loop in DecodeBlock.
      damaged = true;
    } else {
      std::copy_n(rest.begin(), words.size(), words.begin());
      rest = rest.subspan(words.size());
    }
    return std::bit_cast<T>(words);
  }

  void TakePair(std::vector<OptionPair>& pairs) {
    const std::optional<Opt> option = OptionFromNumber(Take<std::uint16_t>());
    const auto value = Take<std::int16_t>();
    if (option) pairs.push_back({*option, value});
    damaged |= !option;
  }
};

void DecodeLetter(EntryReader& in, LabelControl control, LabelControls& controls) {
  controls.Set(control);
  if (auto* word = WordArgument(controls, control)) {
    *word = in.Take<std::int16_t>();
  } else if (auto* real = RealArgument(controls, control)) {
    // The older mark for an undefined value is replaced on reading, so that the callers meet one
    // mark only.
    const auto value = in.Take<double>();
    *real = value == kOldUndefinedReal ? kUndefinedReal : value;
  } else if (control == LabelControl::RankGroup) {
    controls.rankGroup = in.Take<std::uint16_t>();
  }
}

// Codes that are not known are passed over.
bool DecodeBlock(const Words& entries, TextItem& item, LabelControls& controls) {
  EntryReader in{entries};
  while (!in.rest.empty() && !in.damaged) {
    const auto code = in.Take<std::uint16_t>();
    // The range check on this letter, further down, keeps the index that Set computes from it
    // within 0 to 25.
    const auto second = static_cast<char>(code >> 8);
    if (code == PairCode(LabelControl::ResetFormats)) {
      in.TakePair(item.resetFormats);
    } else if (code == PairCode(LabelControl::SetFormats)) {
      controls.Set(LabelControl::SetFormats);
      in.TakePair(controls.setFormats);
    } else if (code == PairCode(LabelControl::FormatResponse)) {
      controls.Set(LabelControl::FormatResponse);
      in.TakePair(controls.formatResponse);
    } else if (code == kLargeRankGroup) {
      controls.Set(LabelControl::RankGroup);
      controls.rankGroup = in.Take<std::uint32_t>();
    } else if (second >= 'A' && second <= 'Z' && code == KindWord('<', second)) {
      DecodeLetter(in, static_cast<LabelControl>(second), controls);
    }
  }
  return !in.damaged;
}

// An element stays open while its level is Line. Parts of the levels Line, Item, Item thus make
// two elements, the first with two lines. The level must be tested before it is overwritten with
// that of the new line.
void AddLine(TextItem& item, TextLevel level, std::string_view text) {
  if (item.elements.empty() || item.elements.back().level != TextLevel::Line) {
    item.elements.emplace_back();
  }
  item.elements.back().lines.emplace_back(text);
  item.elements.back().level = level;
}

struct WordStream {
  RunContext& run;
  FileUnit unit;
  FilePosition position;

  std::optional<Words> Take(std::size_t count) {
    auto words = ReadStoredWords(run, unit, position, count);
    // ReadStoredWords gets a copy of the position, so it is moved on here, two bytes a word. This
    // happens even when the read fails, so the caller must then stop.
    position += 2 * static_cast<FilePosition>(count);
    return words;
  }

  // Past the end of the file 0, which is no kind of record.
  std::uint16_t TakeWord() {
    std::uint16_t word = 0;
    if (LiesWithinFile(run, unit, position, sizeof word)) FLGETW(run, unit, position, word);
    return word;
  }
};

}  // namespace

bool TextElement::IsCounted() const {
  const auto asksForStatistic = [](OptionPair pair) {
    return pair.option == Opt::AVG || pair.option == Opt::SDV || pair.option == Opt::SER ||
           pair.option == Opt::EVR || pair.option == Opt::MSE;
  };
  // Other options in T= leave the label counted, and F= plays no part.
  return level == TextLevel::Item && !controls.Has(LabelControl::PrintStats) &&
         !controls.Has(LabelControl::HeaderStats) &&
         std::ranges::none_of(controls.formatResponse, asksForStatistic);
}

Words EncodeTextItem(const TextItem& item) {
  Words words = {kItemHead};
  Words entries;
  AppendPairs(entries, LabelControl::ResetFormats, item.resetFormats);
  AppendBlock(words, entries);
  for (const TextElement& element : item.elements) AppendElement(words, element);
  words.push_back(kItemEnd);
  return words;
}

std::optional<TextItem> ReadTextItem(RunContext& run, FileUnit unit, FilePosition position) {
  WordStream in{run, unit, position};
  if (in.TakeWord() != kItemHead) return std::nullopt;

  TextItem item;
  LabelControls leading;  // Before the first line only K= has a meaning.
  for (;;) {
    const std::uint16_t kind = in.TakeWord();
    if (const std::optional<TextLevel> level = LevelOfPart(kind)) {
      const std::size_t length = in.TakeWord();
      // The odd byte that fills the last word is read too and cut off below: a length of 3 takes
      // two words, and three of their four bytes are kept.
      const auto text = in.Take((length + 1) / 2);
      if (!text) return std::nullopt;
      AddLine(item, *level, TextOf(BytesOf(*text)).substr(0, length));
    } else if (kind == kControlBlock) {
      const auto entries = in.Take(in.TakeWord());
      LabelControls& controls = item.elements.empty() ? leading : item.elements.back().controls;
      if (!entries || !DecodeBlock(*entries, item, controls)) return std::nullopt;
    } else if (kind != kItemEnd) {
      return std::nullopt;
    } else if (in.TakeWord() == kItemContinues) {
      // The loop then goes on with the same item, so a line left open before the end word is
      // continued by the next part. Any other word behind the end completes the item, as does the
      // end of the file, where TakeWord gives 0.
      in.TakeWord();  // The head of the item that continues this one.
    } else {
      return item;
    }
  }
}

}  // namespace zq
