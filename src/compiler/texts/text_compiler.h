// From a quoted text of the script to a text item: delimiters split it into lines,
// items and headings, and controls in angle brackets set the attributes of an element.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <optional>

#include "compiler/labels/label_writer.h"
#include "compiler/work_area/text_kinds.h"

namespace zq::compiler {

struct COMRTI;

// Compiles the text whose opening quote is the current character.
std::optional<TextItem> rttxcomp(COMRTI& rt, TextKinds kinds);

// Compiles the text that must come next, writes it and returns its position.
std::optional<std::uint32_t> CompileText(COMRTI& rt, TextKind kind);

}  // namespace zq::compiler
