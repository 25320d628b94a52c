// The labels file as the compiler appends to it. Each writer returns the position of what it wrote;
// a file that cannot be written aborts the run.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "formats/labels/labels_file.h"
#include "formats/labels/special_texts.h"
#include "formats/labels/text_item.h"

namespace zq::compiler {

struct COMRTI;

// Appends an encoded record: rtlrec(rt, EncodeConstantsRecord(constants)).
std::uint32_t rtlrec(COMRTI& rt, std::span<const std::uint16_t> record);

// Appends a text item.
std::uint32_t rttxatt(COMRTI& rt, const TextItem& text);

// Writes `labels.header` over the file's header.
void WriteLabelsHeader(COMRTI& rt);

// Makes one text of the two. A K= control counts only at the very start.
void AppendText(TextItem& text, const TextItem& more);

// The elements that label a code, a row or a column.
int ItemCount(const TextItem& text);

// The special text with this upper-case name.
std::optional<SpecialText> FindSpecialText(std::string_view name);

// Writes the directory of the special texts now in force, for the tables that follow.
void WriteSpecialTexts(COMRTI& rt);

// Writes the built-in special texts and their directory.
void rtspec(COMRTI& rt);

}  // namespace zq::compiler
