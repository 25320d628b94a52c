/*
 * Encodes texts, the header and the special-text directory and writes them to the labels file.
 * Records go out through rtlrec at the running position labelsPos, and the position returned is
 * what other entries keep as their reference to the record. rtspec therefore writes the default
 * texts before the directory that holds their positions.
 */
#include "compiler/labels/label_writer.h"

#include <algorithm>

#include "compiler/work_area.h"

namespace zq::compiler {
namespace {

// Each "*" begins a new line: "AB*C" gives the lines "AB" and "C", and an empty text still has one
// empty line.
TextItem BuiltInText(std::string_view text) {
  TextElement element{.lines = {""}};
  for (const char c : text) {
    if (c == '*') {
      element.lines.emplace_back();
    } else {
      element.lines.back() += c;
    }
  }
  return {.elements = {element}};
}

}  // namespace

std::uint32_t rtlrec(COMRTI& rt, std::span<const std::uint16_t> record) {
  const auto position = static_cast<std::uint32_t>(rt.labels.labelsPos);
  FLPUTWS(rt.run, FileUnit::Labels, rt.labels.labelsPos, record);
  return position;
}

std::uint32_t rttxatt(COMRTI& rt, const TextItem& text) { return rtlrec(rt, EncodeTextItem(text)); }

void WriteLabelsHeader(COMRTI& rt) {
  // A local position, so that this write leaves labelsPos, where the next record goes, alone.
  FilePosition start = 1;
  FLPUTS(rt.run, FileUnit::Labels, start, EncodeLabelsFileHeader(rt.labels.header));
}

void AppendText(TextItem& text, const TextItem& more) {
  if (text.elements.empty()) text.resetFormats = more.resetFormats;
  text.elements.insert(text.elements.end(), more.elements.begin(), more.elements.end());
}

int ItemCount(const TextItem& text) {
  return static_cast<int>(std::ranges::count_if(text.elements, &TextElement::IsCounted));
}

std::optional<SpecialText> FindSpecialText(std::string_view name) {
  const auto* found = std::ranges::find(kSpecialTexts, name, &SpecialTextInfo::name);
  if (found == std::end(kSpecialTexts)) return std::nullopt;
  // The index in kSpecialTexts is the enum value, so the table must keep the order of SpecialText.
  return static_cast<SpecialText>(found - kSpecialTexts);
}

void WriteSpecialTexts(COMRTI& rt) {
  rt.labels.specialsDirPos = rtlrec(rt, EncodeSpecialTexts(rt.labels.specialPos));
}

void rtspec(COMRTI& rt) {
  for (std::size_t i = 0; i < kSpecialTextCount; ++i) {
    rt.labels.specialPos.positions[i] = rttxatt(rt, BuiltInText(kSpecialTexts[i].defaultText));
  }
  WriteSpecialTexts(rt);
}

}  // namespace zq::compiler
