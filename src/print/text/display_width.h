// The columns that a UTF-16 unit takes in a fixed-pitch font: 1 or 2, 0 for one that combines with
// the character before it, -1 for a control character. Each half of a surrogate pair takes one.
#pragma once

namespace zq::print {

int WideCharDisplayWidth(char16_t unit);

// In an East Asian font, where Greek and Cyrillic letters and many symbols are wide too.
int WideCharDisplayWidthCJK(char16_t unit);

}  // namespace zq::print
