// The instruction that shows a variable or a data location.
#pragma once

#include "compiler/work_area/variable_state.h"
#include "formats/labels/labels_file.h"

namespace zq::compiler {

Words DisplayItem(const Variable& item);

}  // namespace zq::compiler
