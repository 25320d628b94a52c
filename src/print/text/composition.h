// A text made ready for output: placeholders filled in, wrapped, one position for each display
// column. A character that takes two columns is followed by kSecondColumn, which writers drop.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zq::print {

inline constexpr char16_t kSecondColumn = u'\u200B';

enum class Justification { Unset, Left, Centre, Right };

struct TextLine {
  std::u16string text;
  std::vector<bool> underlined;  // By position; it may be shorter than the text.
  Justification justification = Justification::Unset;
  bool merge = false;  // <J+>: the next line is printed on the same line as this.
  int leftMargin = 0;
  int rightMargin = 0;

  int Length() const { return static_cast<int>(text.size()); }
  bool IsUnderlined(int position) const {
    return position < std::ssize(underlined) && underlined[position];
  }
};

struct Composition {
  std::vector<TextLine> lines;
  // The label controls of the text.
  std::optional<int> decimals;  // <D>
  int indent = 0;               // <I>
  bool pageThrow = false;       // <P>
  bool underline = false;       // <U>
};

// A text of one line.
Composition PlainText(std::u16string_view text);

// For the lines that have no justification of their own.
void JustifyUnset(Composition& text, Justification justification);
void PR_CentreUnset(Composition& text);

}  // namespace zq::print
