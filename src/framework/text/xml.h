// Text made safe for XML 1.0 documents.
#pragma once

#include <string>
#include <string_view>

namespace zq {

// The text as element content or attribute value: markup characters become entities, and what XML
// cannot hold (most control characters, U+FFFE, U+FFFF, half a surrogate pair) is dropped.
std::u16string XmlEscapedW(std::u16string_view text);
// The same for UTF-8; malformed bytes become U+FFFD.
std::string XmlEscaped(std::string_view text);

}  // namespace zq
