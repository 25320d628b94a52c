// The titles and labels of the variables, as the metadata writers want them: in UTF-8, with the
// quoting of the script's label syntax undone and its tags dropped or, for RVQM, made elements.
// For the forms of triple-s they are escaped too.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "export/work_area.h"
#include "formats/labels/text_item.h"

namespace zq::exporter {

// The item at that position of the labels file, each line converted; an empty one for position 0.
// One that cannot be read is reported with the name, stops the run and is empty too.
TextItem EX_ReadEntryText(const ExportCtx& ex, std::uint32_t position, std::string_view name);

// One line of a label, in UTF-8.
std::string EX_ConvertEntryText(const ExportFormat& format, std::string_view text);

// Plain UTF-8 text as triple-s, in either form, can hold it. Other formats take it as it is.
std::string Escaped(const ExportFormat& format, std::string_view text);

// The elements of a list of responses that belong to one code.
struct CodeTexts {
  std::vector<TextElement> before;  // Headings and statistics since the code before it.
  TextElement label;                // One empty line when the list has too few labels.
};

// One for each of the variable's codes, from the item's elements.
std::vector<CodeTexts> TextsByCode(TextItem item, int codeCount);

// Whether the element asks for a statistic, as a row of its own or on a heading.
bool IsStatistic(const TextElement& element);

// The value of the label's <V> control, if it has one.
std::optional<double> ScoreOf(const TextElement& label);

// Of the variables that have a meaning of their own.
inline constexpr std::string_view kSerialName = "IOBS";
inline constexpr std::string_view kWeightName = "WEIGHT";

}  // namespace zq::exporter
