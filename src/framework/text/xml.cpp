/*
 * Escapes text for XML by copying runs of plain UTF-16 units whole and stopping only at units that
 * need a decision. At such a stop, a complete surrogate pair is kept, a markup character becomes
 * its entity and anything else is dropped. The UTF-8 version converts to UTF-16 and back around
 * the same routine.
 */
#include "framework/text/xml.h"

#include <algorithm>

#include "platform/code_page.h"

namespace zq {
namespace {

bool IsXmlCharacter(char16_t unit) {
  if (unit < u' ') return unit == u'\t' || unit == u'\n' || unit == u'\r';
  // Surrogates are refused here because one unit alone cannot show whether its pair is complete;
  // the escaping loop looks at the next unit.
  return unit < 0xFFFE && !IsHighSurrogate(unit) && !IsLowSurrogate(unit);
}

std::u16string_view EntityOf(char16_t unit) {
  switch (unit) {
    case u'<':
      return u"&lt;";
    case u'>':
      return u"&gt;";
    case u'&':
      return u"&amp;";
    case u'"':
      return u"&quot;";
    case u'\'':
      return u"&apos;";
    default:
      // An empty result tells the caller that the unit has no entity.
      return {};
  }
}

// Passes as it is: neither markup, nor half of a surrogate pair, nor what no parser accepts.
bool IsPlain(char16_t unit) {
  switch (unit) {
    case u'<':
    case u'>':
    case u'&':
    case u'"':
    case u'\'':
      return false;
    default:
      return IsXmlCharacter(unit);
  }
}

}  // namespace

std::u16string XmlEscapedW(std::u16string_view text) {
  std::u16string escaped;
  escaped.reserve(text.size());
  std::size_t i = 0;
  while (i < text.size()) {
    const auto plainEnd = static_cast<std::size_t>(
        std::find_if_not(text.begin() + static_cast<std::ptrdiff_t>(i), text.end(), IsPlain) -
        text.begin());
    escaped.append(text.substr(i, plainEnd - i));
    i = plainEnd;
    if (i == text.size()) break;

    const char16_t unit = text[i++];
    // After a high surrogate without its partner only that unit is dropped, and the next one is
    // examined afresh.
    if (IsHighSurrogate(unit) && i < text.size() && IsLowSurrogate(text[i])) {
      escaped += unit;
      escaped += text[i++];
    } else if (const std::u16string_view entity = EntityOf(unit); !entity.empty()) {
      escaped += entity;
    }
  }
  return escaped;
}

std::string XmlEscaped(std::string_view text) { return WideToUtf8(XmlEscapedW(Utf8ToWide(text))); }

}  // namespace zq
