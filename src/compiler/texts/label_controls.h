// The letter controls of a label text, such as <D2> and <K=NPTR>.
#pragma once

#include "compiler/texts/text_compiler.h"

namespace zq::compiler {

// Reads the control whose letter is the current character into the element, the last of the text so
// far. Its ">" stays current.
[[nodiscard]] int ReadLabelControl(COMRTI& rt, TextKinds kinds, TextItem& text);

// Warns of each control that means nothing on a heading or a title.
void CheckHeadingControls(COMRTI& rt, const LabelControls& controls);

}  // namespace zq::compiler
