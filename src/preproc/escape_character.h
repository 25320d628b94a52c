// The character that a script writes before another to take away its special meaning.
#pragma once

namespace zq::preproc {

// Takes any special meaning from the character after it.
inline constexpr char kBackquote = '`';

}  // namespace zq::preproc
