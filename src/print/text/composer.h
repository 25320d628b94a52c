// Turns the texts of the labels file into lines. A faulty or overlong text is reported and cut; it
// never stops the run.
#pragma once

#include <initializer_list>
#include <span>

#include "print/text/composition.h"
#include "print/work_area.h"

namespace zq::print {

enum class TextTarget {
  Page,      // The tables file: markup tags are dropped and <U> underlines.
  Contents,  // <U> underlines.
  Data,      // The spreadsheet and XtabML files: <&SHEET=...> is passed on.
};

struct TextStyle {
  TextTarget target = TextTarget::Page;
  int lineWidth = 0;          // 0: lines are not wrapped.
  int indent = 0;             // Added to the left margin of every line.
  bool rowLabel = false;      // Continuation lines are indented by IRO.
  bool columnLabel = false;   // WSH, not WST, asks for a warning when a line is split.
  bool dropTestMark = false;  // A final "+?+" becomes blanks.
  bool underline = false;     // As if the text had <U>.
  bool ignoreMargins = false;
};

// Composes the elements as one text, each continuing the last line of the one before it. Null
// elements are passed over; the label controls are those of the last.
Composition PR_ReadTextItem(COMPRI& pr, const TablePart& part,
                            std::initializer_list<const TextElement*> elements,
                            const TextStyle& style);

// A special text. The significance legend comes with the table's levels and markers filled in.
Composition PR_LoadText(COMPRI& pr, const TablePart& part, SpecialText kind,
                        const TextStyle& style);

struct CharacterNote {
  Opt character;
  SpecialText text;
};

// "  X = " and the text that explains the character, for each note in turn.
Composition CharacterNotes(COMPRI& pr, const TablePart& part, std::span<const CharacterNote> notes,
                           const TextStyle& style);

// The text with one position for each display column.
std::u16string DisplayText(const COMPRI& pr, std::u16string_view text);

}  // namespace zq::print
