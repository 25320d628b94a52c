/*
 * Builds a one-line text and gives a justification to lines that are still Unset, leaving lines
 * that have their own untouched.
 */
#include "print/text/composition.h"

namespace zq::print {

Composition PlainText(std::u16string_view text) { return {{TextLine{std::u16string(text)}}}; }

void PR_CentreUnset(Composition& text) { JustifyUnset(text, Justification::Centre); }

void JustifyUnset(Composition& text, Justification justification) {
  for (TextLine& line : text.lines) {
    if (line.justification == Justification::Unset) line.justification = justification;
  }
}

}  // namespace zq::print
