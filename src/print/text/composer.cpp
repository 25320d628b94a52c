/*
 * Turns stored script text into display lines in two phases. First, elements and literals are
 * appended to the line last opened, with escapes, markup and placeholders resolved and the
 * characters counted over the whole text. Finish then blanks the test mark, wraps, limits the
 * lines and underlines. Passing a limit leads to a report and a shortened or unwrapped text, not
 * to an error result. Each text gets a Composer of its own, and PR_LoadText edits the legend
 * between the two phases.
 */
#include "print/text/composer.h"

#include <algorithm>
#include <utility>

#include "framework/text/run_text.h"
#include "framework/text/strings.h"
#include "print/text/display_width.h"
#include "print/text/placeholders.h"
#include "print/text/text_store.h"
#include "print/text/wrapping.h"

namespace zq::print {
namespace {

constexpr std::size_t kMostLines = 60;
constexpr std::size_t kMostCharacters = 16016;
constexpr std::size_t kMostPartBytes = 1998;
constexpr int kLongestWrappedLine = 2048;
constexpr std::size_t kMostUnderlinedLines = 20;
constexpr std::size_t kMostUnderlinedCharacters = 4096;
constexpr std::size_t kQuotedCharacters = 60;

constexpr std::u16string_view kTestMark = u"+?+";
// Written after the '<' that opens them.
constexpr std::u16string_view kMarkupTags[] = {u"br>", u"b>",  u"i>",  u"ul>",
                                               u"/b>", u"/i>", u"/ul>"};

// The length of the markup tag that `rest`, the text behind a '<', begins with; 0 for none.
std::size_t MarkupTagLength(std::u16string_view rest) {
  for (const std::u16string_view tag : kMarkupTags) {
    if (rest.starts_with(tag)) return tag.size();
  }
  return 0;
}

// Keeps references to its arguments and is spent after Finish, which moves the text out. The
// character count and the underlining state run on across lines and elements.
class Composer {
 public:
  Composer(COMPRI& pr, const TablePart& part, const TextStyle& style)
      : pr_(pr), part_(part), style_(style) {}

  // Both continue the last line.
  void AddElement(const TextElement* element);
  void AddLiteral(std::u16string_view text);

  std::vector<TextLine>& lines() { return text_.lines; }
  Composition Finish();

 private:
  void Report(RunMessage message, std::string_view text) {
    PR_ReportMessage(pr_, part_, message, text);
  }
  TextLine& LastLine() { return lines().empty() ? lines().emplace_back() : lines().back(); }
  void AddScriptText(std::string_view stored);
  void DropTestMark();
  void Wrap(TextLine line);
  void ReportSplit(const TextLine& line);
  void UnderlineLastLine();

  COMPRI& pr_;
  const TablePart& part_;
  const TextStyle& style_;
  Composition text_;
  std::size_t characters_ = 0;
  bool underlining_ = false;
};

// Counts positions after DisplayText, so a wide character counts twice. The total never passes the
// limit, which keeps the subtraction for the cut from wrapping. An empty text still opens the
// first line.
void Composer::AddLiteral(std::u16string_view text) {
  std::u16string shown = DisplayText(pr_, text);
  if (characters_ + shown.size() > kMostCharacters) {
    Report(RunMessage::TooMuchText, " ");
    shown.resize(kMostCharacters - characters_);
  }
  characters_ += shown.size();
  TextLine& line = LastLine();
  if (underlining_) {
    line.underlined.resize(line.text.size(), false);
    line.underlined.resize(line.text.size() + shown.size(), true);
  }
  line.text += shown;
}

// Writes the run up to each special character, then deals with that character. A backquote writes
// the next character as it is, and a doubled '<' writes one. With UAU, '_' switches underlining
// and is not printed. For a page, a markup tag is skipped whole.
void Composer::AddScriptText(std::string_view stored) {
  const std::u16string text = TextToWide(pr_.run, CutUtf8(stored, kMostPartBytes));
  const bool dropsMarkup = style_.target == TextTarget::Page;
  const std::u16string_view specials = part_.opt.IsOn(Opt::UAU) ? u"`<_" : u"`<";

  for (std::u16string_view rest = text;;) {
    const std::size_t at = rest.find_first_of(specials);
    AddLiteral(rest.substr(0, at));
    if (at == rest.npos) return;
    const char16_t special = rest[at];
    rest.remove_prefix(at + 1);
    if (special == u'_') {
      underlining_ = !underlining_;
    } else if (special == u'`' || rest.starts_with(u'<')) {
      AddLiteral(rest.substr(0, 1));
      rest.remove_prefix(std::min<std::size_t>(1, rest.size()));
    } else if (const std::size_t tag = dropsMarkup ? MarkupTagLength(rest) : 0; tag > 0) {
      rest.remove_prefix(tag);
    } else {
      AddLiteral(PR_Placeholder(pr_, part_, style_, rest, LastLine()).value_or(u"<"));
    }
  }
}

// Controls are overwritten, not merged. Only the lines after the element's first open a new line;
// a 61st is reported and ends the element.
void Composer::AddElement(const TextElement* element) {
  if (!element) return;
  const LabelControls& controls = element->controls;
  text_.decimals = DecimalsOf(controls);
  text_.indent = IndentOf(controls);
  text_.pageThrow = controls.Has(LabelControl::PageThrow);
  text_.underline = controls.Has(LabelControl::Underline);

  for (const std::string& line : element->lines) {
    if (&line != &element->lines.front()) {
      if (lines().size() == kMostLines) return Report(RunMessage::TooMuchText, ">60 lines");
      lines().emplace_back();
    }
    AddScriptText(line);
  }
}

// Blanks replace the mark so that the length and the underline flags stay in step. "Age+?+"
// becomes "Age" and three blanks, while a text of nothing but the mark keeps it.
void Composer::DropTestMark() {
  std::u16string& text = lines().back().text;
  if (characters_ > kTestMark.size() && text.ends_with(kTestMark)) {
    std::fill(text.end() - kTestMark.size(), text.end(), u' ');
  }
}

void Composer::ReportSplit(const TextLine& line) {
  if (!part_.opt.IsOn(style_.columnLabel ? Opt::WSH : Opt::WST)) return;
  std::u16string quoted = line.text.substr(0, kQuotedCharacters);
  std::erase(quoted, kSecondColumn);
  Report(RunMessage::TextSplit, style_.columnLabel ? "H=" : WideToText(pr_.run, quoted));
}

TextLine PieceOf(const TextLine& line, WrapPiece piece) {
  TextLine cut{.text = line.text.substr(piece.start, piece.length),
               .justification = line.justification,
               .leftMargin = line.leftMargin,
               .rightMargin = line.rightMargin};
  for (int i = 0; i < piece.length && !line.underlined.empty(); ++i) {
    cut.underlined.push_back(line.IsUnderlined(piece.start + i));
  }
  return cut;
}

void Composer::Wrap(TextLine line) {
  line.leftMargin += style_.indent;
  // Margins that leave no room would lose the text.
  if (style_.lineWidth - line.leftMargin - line.rightMargin <= 1) {
    // With a width of 40, margins of 30 and 9 leave 1, so both are dropped, the style's indent
    // with them.
    line.leftMargin = line.rightMargin = 0;
  }
  if (line.Length() > kLongestWrappedLine) {
    Report(RunMessage::TooMuchText, ">2048");
    lines().push_back(std::move(line));
    return;
  }

  WrapRules rules{.width = style_.lineWidth - line.leftMargin - line.rightMargin,
                  .keepBlanks = part_.opt.IsOn(Opt::PBL)};
  const int overflowIndent = part_.opt.Number(Opt::IRO);
  if (style_.rowLabel && overflowIndent < rules.width) rules.overflowIndent = overflowIndent;
  std::vector<WrapPiece> pieces = PR_WrapLabelText(line.text, rules).pieces;
  if (pieces.size() > 1) ReportSplit(line);
  if (pieces.empty()) pieces.emplace_back();

  for (std::size_t i = 0; i < pieces.size(); ++i) {
    lines().push_back(PieceOf(line, pieces[i]));
    if (i > 0) lines().back().leftMargin += rules.overflowIndent;
  }
  // A merge joins a line to the one after it, so only the last piece may carry it; on an earlier
  // one it would join the pieces again.
  lines().back().merge = line.merge;
}

// For '_' the line's own flags are set. Another character, say '-', puts a line of five dashes
// under "Total", with the same margins and justification.
void Composer::UnderlineLastLine() {
  TextLine& last = lines().back();
  const char16_t rule = OptionChar(pr_, part_, Opt::CTU);
  if (rule == u'_') {
    last.underlined.assign(last.text.size(), true);
  } else if (lines().size() < kMostUnderlinedLines &&
             characters_ + last.text.size() <= kMostUnderlinedCharacters) {
    TextLine under = last;
    under.text.assign(last.text.size(), rule);
    under.underlined.clear();
    lines().push_back(std::move(under));
  } else {
    Report(RunMessage::TooMuchText, "<U>");
  }
}

// The order matters: the mark is blanked before wrapping can split it, and underlining comes after
// wrapping and the line limit, so that the rule fits the last line kept. The style's indent is
// added in Wrap and so needs a line width.
Composition Composer::Finish() {
  if (lines().empty()) return std::move(text_);
  if (style_.dropTestMark) DropTestMark();
  if (style_.lineWidth > 0) {
    // The lines are taken out first because Wrap appends its pieces to the same list.
    for (TextLine& line : std::exchange(lines(), {})) Wrap(std::move(line));
  }
  if (lines().size() > kMostLines) {
    Report(RunMessage::TooMuchText, ">60 lines");
    lines().resize(kMostLines);
  }
  if ((text_.underline || style_.underline) && style_.target != TextTarget::Data) {
    UnderlineLastLine();
  }
  return std::move(text_);
}

// The legend names each level by its option. It ends before the first level that is not in use.
void FillLegendLevels(const TablePart& part, std::u16string& legend) {
  for (const Opt option : {Opt::SLA, Opt::SLB, Opt::SLC, Opt::SLD}) {
    const std::u16string name = AnsiToWide(InfoOf(option).code);
    const int level = part.opt.Number(option);
    for (std::size_t at = 0; (at = legend.find(name)) != legend.npos;) {
      if (level < 1 || level > 100) {
        // The two positions before the name go as well: found at 12, it leaves 10. The next search
        // then starts at or past the end, which ends the loop.
        legend.resize(at - std::min<std::size_t>(at, 2));
      } else {
        legend.replace(at, name.size(), level == 100 ? u"99.9" : AnsiToWide(std::to_string(level)));
      }
    }
  }
}

// "M" stands for the marker of level A, "MM" for that of level B, and '~' for the letter M.
std::u16string WithLegendMarkers(const COMPRI& pr, const TablePart& part,
                                 std::u16string_view legend) {
  const char16_t levelA = OptionChar(pr, part, Opt::SMA);
  const char16_t levelB = OptionChar(pr, part, Opt::SMB);
  std::u16string text;
  for (std::size_t i = 0; i < legend.size(); ++i) {
    // With '*' and '#', "M MM" becomes "* #". If both levels share '*', the pair is not folded and
    // gives "**".
    if (levelA != levelB && legend.substr(i).starts_with(u"MM")) {
      text += levelB;
      ++i;
    } else {
      text += legend[i] == u'M' ? levelA : legend[i] == u'~' ? u'M' : legend[i];
    }
  }
  return text;
}

}  // namespace

Composition PR_ReadTextItem(COMPRI& pr, const TablePart& part,
                            std::initializer_list<const TextElement*> elements,
                            const TextStyle& style) {
  Composer composer(pr, part, style);
  for (const TextElement* element : elements) composer.AddElement(element);
  return composer.Finish();
}

Composition PR_LoadText(COMPRI& pr, const TablePart& part, SpecialText kind,
                        const TextStyle& style) {
  Composer composer(pr, part, style);
  composer.AddElement(FirstElement(SpecialItem(pr, part, kind)));
  if (kind == SpecialText::FSL && !composer.lines().empty()) {
    // Filled in before Finish, since wrapping could break a name or "MM" across lines. Levels come
    // first: their digits hold neither 'M' nor '~', so the marker step leaves them alone.
    std::u16string& legend = composer.lines().front().text;
    FillLegendLevels(part, legend);
    legend = WithLegendMarkers(pr, part, legend);
  }
  return composer.Finish();
}

// AddElement continues the line that the literal ended, so notes run on in one line unless a text
// has several.
Composition CharacterNotes(COMPRI& pr, const TablePart& part, std::span<const CharacterNote> notes,
                           const TextStyle& style) {
  Composer composer(pr, part, style);
  for (const CharacterNote& note : notes) {
    composer.AddLiteral(u"  " + std::u16string(1, OptionChar(pr, part, note.character)) + u" = ");
    composer.AddElement(FirstElement(SpecialItem(pr, part, note.text)));
  }
  return composer.Finish();
}

// Marks already present are dropped and set anew behind wide units, so a text that was spread
// before is not spread twice. A unit of width 0 still takes a position.
std::u16string DisplayText(const COMPRI& pr, std::u16string_view text) {
  const auto widthOf =
      pr.run.zqvars.charset == Charset::Single ? WideCharDisplayWidth : WideCharDisplayWidthCJK;
  std::u16string shown;
  shown.reserve(text.size());
  for (const char16_t unit : text) {
    if (unit != kSecondColumn) shown += unit;
    if (widthOf(unit) == 2) shown += kSecondColumn;
  }
  return shown;
}

}  // namespace zq::print
