#include "framework/text/xml.h"

#include "platform/code_page.h"

namespace zq {
namespace {

bool IsXmlCharacter(char16_t unit) {
  if (unit < u' ') return unit == u'\t' || unit == u'\n' || unit == u'\r';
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
      return {};
  }
}

}  // namespace

std::u16string XmlEscapedW(std::u16string_view text) {
  std::u16string escaped;
  escaped.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char16_t unit = text[i];
    if (IsHighSurrogate(unit) && i + 1 < text.size() && IsLowSurrogate(text[i + 1])) {
      escaped += unit;
      escaped += text[++i];
    } else if (const std::u16string_view entity = EntityOf(unit); !entity.empty()) {
      escaped += entity;
    } else if (IsXmlCharacter(unit)) {
      escaped += unit;
    }
  }
  return escaped;
}

std::string XmlEscaped(std::string_view text) { return WideToUtf8(XmlEscapedW(Utf8ToWide(text))); }

}  // namespace zq
