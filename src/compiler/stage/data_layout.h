// The raw data as the header statements of a DATA stage describe it.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

#include "formats/code/code_file.h"
#include "formats/code/limits.h"

namespace zq::compiler {

struct COMRTI;

// Compiles the header statements, and leaves the first statement after them classified.
void CompileDataHeader(COMRTI& rt);

}  // namespace zq::compiler
