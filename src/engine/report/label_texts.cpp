/*
 * Turns items of the labels file into lines of wide text for listings. LabelLines and CodeLabels
 * both fetch through ItemAt, which keeps the items in tx.listings.texts by position, and both
 * clean the lines with AddLines.
 */
#include "engine/report/label_texts.h"

#include "engine/faults.h"
#include "framework/messages/log.h"
#include "framework/text/run_text.h"
#include "framework/text/strings.h"

namespace zq::engine {
namespace {

const TextItem& ItemAt(COMTXI& tx, std::uint32_t position) {
  // The empty entry goes in before the read, so a failed item stays empty and is neither read nor
  // reported again. Position 0 keeps that empty entry without a read.
  const auto [entry, isNew] = tx.listings.texts.try_emplace(position);
  if (!isNew || position == 0) return entry->second;
  if (std::optional<TextItem> item = ReadTextItem(tx.run, FileUnit::Labels, position)) {
    entry->second = std::move(*item);
  } else {
    RunMessageLogW(tx.run, RunMessage::DiskFileError, Utf8ToWide(FLNAME(tx.run, FileUnit::Labels)));
    CountFault(tx.run, tx.errors);
  }
  return entry->second;
}

void AddLines(const RunContext& run, const TextElement& element, Label& label) {
  for (std::string_view line : element.lines) {
    // One blank goes, not all: two leading blanks leave an indent of one.
    if (line.starts_with(' ')) line.remove_prefix(1);
    label.push_back(TextToWide(run, RTrim(line)));
  }
}

}  // namespace

Label LabelLines(COMTXI& tx, std::uint32_t position) {
  Label label;
  for (const TextElement& element : ItemAt(tx, position).elements) AddLines(tx.run, element, label);
  return label;
}

std::vector<Label> CodeLabels(COMTXI& tx, const VarDirEntry& variable) {
  std::vector<Label> labels;
  const std::uint32_t position = variable.textV != 0 ? variable.textV : variable.textH;
  for (const TextElement& element : ItemAt(tx, position).elements) {
    // A counted element without lines still gets an empty label, which keeps later labels in step
    // with their codes.
    if (element.IsCounted()) AddLines(tx.run, element, labels.emplace_back());
  }
  return labels;
}

std::u16string JoinedLabel(const Label& label, std::u16string_view joint) {
  std::u16string text;
  for (const std::u16string& line : label) {
    // Compares addresses, not texts, so a later line equal to the first still gets its joint.
    if (&line != &label.front()) text += joint;
    text += line;
  }
  return text;
}

}  // namespace zq::engine
