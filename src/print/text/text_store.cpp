/*
 * Fetches text items from the labels file and keeps them in `pr.texts`, keyed by file position.
 * TableText does the reading, and the special texts, base title, label texts and cell texts all go
 * through it. The other functions choose an element or a line from the item it returns.
 */
#include "print/text/text_store.h"

#include "framework/text/run_text.h"
#include "framework/text/strings.h"

namespace zq::print {
namespace {

constexpr std::size_t kMostLabelTextBytes = 510;

const TextItem kNoText;
const TextItem kUndefinedValueText{.elements = {TextElement{.lines = {"---"}}}};

}  // namespace

const TextItem& TableText(COMPRI& pr, const TablePart& part, std::uint32_t stored) {
  if (stored == 0) return kNoText;
  const FilePosition position = part.entry.LabelsPosition(stored);
  if (const auto known = pr.texts.find(position); known != pr.texts.end()) return known->second;

  std::optional<TextItem> item = ReadTextItem(pr.run, FileUnit::Labels, position);
  if (!item) {
    PR_ReportMessage(pr, part, RunMessage::NoReferenceForText, "+ +");
    // A damaged item is not kept, so a later call tries to read it again; PR_ReportMessage drops
    // the repeated report.
    return kNoText;
  }
  // Empty elements go before the item is stored, so FirstElement and NthLabel never meet one.
  std::erase_if(item->elements,
                [](const TextElement& element) { return element.level == TextLevel::Empty; });
  // An unordered_map does not move its elements when it grows, so references handed out earlier
  // stay valid.
  return pr.texts[position] = std::move(*item);
}

const TextItem& SpecialItem(COMPRI& pr, const TablePart& part, SpecialText kind) {
  if (part.textPos[kind] != 0) return TableText(pr, part, part.textPos[kind]);
  if (kind == SpecialText::UND) return kUndefinedValueText;
  PR_ReportMessage(pr, part, RunMessage::DiskFileError, ".ILF special");
  return kNoText;
}

const TextElement* FirstElement(const TextItem& item) {
  return item.elements.empty() ? nullptr : &item.elements.front();
}

const TextElement* NthLabel(const TextItem& item, int number) {
  for (const TextElement& element : item.elements) {
    // `number` falls only at elements of label level. A number of 0 or less never reaches 0 here
    // and gives null, which sends BaseTitleElement to the first element.
    if (LevelOf(element) == kLabelLevel && --number == 0) return &element;
  }
  return nullptr;
}

const TextElement* BaseTitleElement(COMPRI& pr, const TablePart& part) {
  const TextItem& item = TableText(pr, part, part.entry.textBT);
  const TextElement* filterLabel = NthLabel(item, part.entry.filterCode);
  return filterLabel ? filterLabel : FirstElement(item);
}

std::u16string PR_ReadLabelText(COMPRI& pr, const TablePart& part, std::uint32_t stored) {
  const TextItem& item = TableText(pr, part, stored);
  if (item.elements.empty()) return {};
  if (!item.resetFormats.empty()) {
    PR_ReportMessage(pr, part, RunMessage::LabelControlIgnored, "%TEX");
  }
  const std::string& line = item.elements.front().lines.front();
  // A line that is too long is reported but still used, cut to the limit.
  if (line.size() > kMostLabelTextBytes) {
    PR_ReportMessage(pr, part, RunMessage::LiteralOrCvarTooLong, "%TEX");
  }
  return TextToWide(pr.run, CutUtf8(line, kMostLabelTextBytes));
}

std::u16string CellText(COMPRI& pr, const TablePart& part, double cell) {
  return PR_ReadLabelText(pr, part, TextReferencePosition(cell));
}

}  // namespace zq::print
