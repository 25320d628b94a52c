// Where the compiler stands in the labels file.
#pragma once

#include <cstdint>

#include "formats/labels/labels_file.h"
#include "formats/labels/special_texts.h"

namespace zq::compiler {

struct LabelsState {
  LabelsFileHeader header;
  FilePosition labelsPos = kCompiledBodyStart;  // Next byte to write.
  SpecialTextDirectory specialPos;
  std::uint32_t specialsDirPos = 0;  // The record that holds `specialPos`.
};

}  // namespace zq::compiler
