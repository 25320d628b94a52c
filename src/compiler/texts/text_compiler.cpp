/*
 * Turns a quoted text into a TextItem, a list of elements that each hold lines, controls and the
 * level of the delimiter that ended them. rttxcomp repeats CopyLine, which copies characters up to
 * a delimiter, and then opens a new line or a new element; EndText settles what the closing quote
 * leaves behind. Characters pass through Add, which splits a line that grows too long. Faults
 * inside angle brackets are reported on the spot and cleared, so that one bad control does not end
 * the text.
 */
#include "compiler/texts/text_compiler.h"

#include <algorithm>
#include <string>
#include <utility>

#include "compiler/labels/label_writer.h"
#include "compiler/listing/diagnostics.h"
#include "compiler/reader/constants.h"
#include "compiler/reader/statement_reader.h"
#include "compiler/texts/label_controls.h"
#include "compiler/work_area.h"
#include "framework/text/run_text.h"
#include "framework/text/strings.h"

namespace zq::compiler {
namespace {

constexpr std::size_t kLineCharacters = 256;
constexpr std::size_t kIdentifierCharacters = 20;
constexpr std::size_t kUtf8CharacterBytes = 4;
constexpr std::size_t kMostLines = 20;
// Counted in characters, unlike the line limit, which is in bytes.
constexpr std::size_t kLongestRepeat = 49;

constexpr TextKinds kOneLineTexts{TextKind::Count, TextKind::Tex, TextKind::Identifier,
                                  TextKind::CsvHeader};

// The text being compiled. Characters go to the last line of its last element.
struct TextBuilder {
  COMRTI& rt;
  TextKinds kinds;
  char quote;
  std::size_t lineLimit;  // In bytes.
  TextItem text;

  TextElement& Element() { return text.elements.back(); }
  std::string& Line() { return Element().lines.back(); }
};

// The limit allows four bytes for each character in UTF-8, so an identifier gets 80 bytes there
// and 20 otherwise.
std::size_t LineLimit(const COMRTI& rt, TextKinds kinds) {
  return (kinds.Has(TextKind::Identifier) ? kIdentifierCharacters : kLineCharacters) *
         (rt.run.zqvars.utf8Text ? kUtf8CharacterBytes : 1);
}

void NextRaw(COMRTI& rt) { rtgetc(rt, ReadMode::NextChar); }

// An element starts with one empty line, so that Line() has something to refer to.
void StartElement(TextBuilder& builder) { builder.text.elements.push_back({.lines = {""}}); }

void StartLine(TextBuilder& builder, std::string start = "") {
  builder.Element().lines.push_back(std::move(start));
  // The test is for equality so that the warning comes once for each element. Further lines are
  // still kept.
  if (builder.Element().lines.size() == kMostLines + 1) {
    rterror(builder.rt, RunMessage::TooManyTextLines);
  }
}

// A blank counts as punctuation here. Where char is signed, the test for c > 0 leaves out the
// bytes of multi-byte characters.
bool IsPunctuation(char c) { return c > 0 && !IsLetter(c) && !IsDigit(c) && c != '_'; }

// Where to break a full line: after a blank in its second half, by choice one after punctuation.
std::size_t SplitPoint(std::string_view line) {
  // The line must not be empty, or size() - 1 would wrap round. For "one, two x" the search covers
  // places 9 to 5, finds the blank at 8 and returns 9, so "x" moves on. Without a blank the whole
  // line stays and the rest is empty.
  std::size_t lastBlank = 0;
  for (std::size_t i = line.size() - 1; i >= line.size() / 2 && i > 0; --i) {
    if (line[i] != ' ') continue;
    if (IsPunctuation(line[i - 1])) return i + 1;
    lastBlank = std::max(lastBlank, i);
  }
  return lastBlank > 0 ? lastBlank + 1 : line.size();
}

// The rest is copied out before the line is cut. StartLine may move the lines in memory, so the
// reference to the old one must not be used after it.
void rttxsplit(TextBuilder& builder) {
  rterror(builder.rt, builder.kinds.HasAnyOf(kOneLineTexts) ? RunMessage::LiteralOrCvarTooLong
                                                            : RunMessage::TextSplitTooLong);
  std::string& line = builder.Line();
  const std::size_t point = SplitPoint(line);
  std::string rest = line.substr(point);
  line.resize(point);
  StartLine(builder, std::move(rest));
}

// Adds a few bytes that must stay on one line.
void Add(TextBuilder& builder, std::string_view bytes) {
  if (builder.Line().size() + bytes.size() > builder.lineLimit) rttxsplit(builder);
  builder.Line() += bytes;
}

// The bytes of the current character, which is consumed.
std::string TakeCharacter(COMRTI& rt) {
  std::string bytes;
  // The cap of four bytes ends the loop even when malformed input has a long run of continuation
  // bytes.
  do {
    bytes += Raw(rt);
    NextRaw(rt);
  } while (rt.run.zqvars.utf8Text && IsContinuationByte(Raw(rt)) &&
           bytes.size() < kUtf8CharacterBytes);
  return bytes;
}

// The detour through UTF-16 lets letters outside ASCII be capitalised as well.
std::string Capitalised(const RunContext& run, std::string_view character) {
  std::u16string units = TextToWide(run, character);
  for (char16_t& unit : units) unit = WideToUpper(unit);
  return WideToText(run, units);
}

void CopyCharacter(TextBuilder& builder) {
  const RunContext& run = builder.rt.run;
  const std::string character = TakeCharacter(builder.rt);
  // Decided before Add, which may start a new line. Only blanks may stand before the character, so
  // it is the first visible one of its line.
  const bool capital = run.opt.IsOn(Opt::CAP) && RTrim(builder.Line()).empty();
  Add(builder, capital ? Capitalised(run, character) : character);
}

// The printer drops the backquote itself; the other users of texts would show it.
void CopyProtectedCharacter(TextBuilder& builder) {
  // The character after the backquote is taken unseen, so a quote, a delimiter or "<" loses its
  // meaning there.
  NextRaw(builder.rt);
  const std::string character = TakeCharacter(builder.rt);
  const bool printed =
      !builder.kinds.HasAnyOf(kOneLineTexts) && !builder.kinds.Has(TextKind::Display);
  Add(builder, printed ? kBackquote + character : character);
}

// A placeholder stays in the text for the printer: its name in upper case without blanks, and what
// follows an "=" as it stands.
void CopyPlaceholder(TextBuilder& builder) {
  COMRTI& rt = builder.rt;
  Add(builder, "<");
  bool inName = true;
  // Stops at the closing quote too, so an unclosed placeholder cannot swallow the rest of the
  // statement. The ">" is left for CompileAngleBrackets to check.
  while (Raw(rt) != '>' && Raw(rt) != builder.quote && !Stopped(rt)) {
    if (Raw(rt) == kBackquote) {
      CopyProtectedCharacter(builder);
      continue;
    }
    const std::string character = TakeCharacter(rt);
    if (!inName || character != " ") Add(builder, inName ? ToUpper(character) : character);
    // The "=" itself still belongs to the name: "<&na me=a b>" becomes "<&NAME=a b>".
    inName = inName && character != "=";
  }
  Add(builder, ">");
}

// count, after the text to repeat.
int AddRepeated(TextBuilder& builder, std::string_view piece) {
  const std::optional<int> count = rtint16(builder.rt);
  if (!count) return -1;
  // Must precede the multiplication below, where a negative count would turn into a huge unsigned
  // number.
  if (*count < 1 || piece.empty()) return Fail(builder.rt, RunMessage::ExpectedNumber);
  // A repeat is refused rather than split when it does not fit on the current line.
  if (builder.Line().size() + piece.size() * *count > builder.lineLimit) {
    return Fail(builder.rt, RunMessage::RepeatStringError);
  }
  for (int i = 0; i < *count; ++i) builder.Line() += piece;
  return 0;
}

// "(" text ")" count
int ReadRepeat(TextBuilder& builder) {
  COMRTI& rt = builder.rt;
  std::string piece;
  NextRaw(rt);
  for (std::size_t characters = 0; !rtaccept(rt, ')'); ++characters) {
    // Tested before each character, so 49 pass and a 50th fails. This also bounds the search for a
    // missing ")".
    if (characters == kLongestRepeat) return Fail(rt, RunMessage::RepeatStringError);
    piece += TakeCharacter(rt);
  }
  if (!IsDigit(Current(rt))) return Fail(rt, RunMessage::RepeatStringError);
  return AddRepeated(builder, piece);
}

// What stands between "<" and ">".
int ReadBracketed(TextBuilder& builder) {
  COMRTI& rt = builder.rt;
  const char first = Current(rt);
  // "<5>" gives five blanks, and "<(ab)3>" gives "ababab".
  if (IsDigit(first)) return AddRepeated(builder, " ");
  if (first == '(') return ReadRepeat(builder);
  if (first != '&' && first != 'J' && first != 'M') {
    return ReadLabelControl(rt, builder.kinds, builder.text);
  }
  CopyPlaceholder(builder);
  return 0;
}

// A fault in here is reported at once, and the text goes on after the offending character.
void CompileAngleBrackets(TextBuilder& builder) {
  COMRTI& rt = builder.rt;
  rtgetc(rt);
  if (Raw(rt) == '<') {
    Add(builder, "<<");
  } else if (ReadBracketed(builder) != 0 || Raw(rt) != '>') {
    Fail(rt, RunMessage::ExpectedClosingAngle);
    // Taking the error out of pendingError is what lets the statement go on, since Failed() looks
    // there.
    rterror(rt, std::exchange(rt.pendingError, RunMessage::None));
    // The quote stays current so that CopyLine sees the end of the text.
    if (Raw(rt) == builder.quote) return;
  }
  NextRaw(rt);
}

// A delimiter option set to a blank never matches, so blanks in a text are always plain
// characters.
bool AtDelimiter(const COMRTI& rt, Opt option) {
  return Raw(rt) != ' ' && Raw(rt) == static_cast<char>(rt.run.opt.Number(option));
}

// Each further line delimiter in a row makes the break one level stronger.
std::optional<TextLevel> ReadDelimiter(COMRTI& rt) {
  if (AtDelimiter(rt, Opt::CDL)) {
    int count = 0;
    for (; AtDelimiter(rt, Opt::CDL) && !Stopped(rt); ++count) NextRaw(rt);
    // The count is cast straight to a level, so this relies on the order of the values in
    // TextLevel. Longer rows stay at Superheader.
    return std::min(static_cast<TextLevel>(count), TextLevel::Superheader);
  }
  constexpr std::pair<Opt, TextLevel> kDelimiters[] = {{Opt::CDI, TextLevel::Item},
                                                       {Opt::CDH, TextLevel::Header},
                                                       {Opt::CDO, TextLevel::Overheader},
                                                       {Opt::CDS, TextLevel::Superheader}};
  for (const auto& [option, level] : kDelimiters) {
    if (!AtDelimiter(rt, option)) continue;
    NextRaw(rt);
    return level;
  }
  return std::nullopt;
}

// Copies up to and including the next delimiter; nothing when the closing quote comes first.
std::optional<TextLevel> CopyLine(TextBuilder& builder) {
  COMRTI& rt = builder.rt;
  while (!Stopped(rt)) {
    // The backquote is tested first, so that it can protect the quote and the delimiters tested
    // below.
    if (Raw(rt) == kBackquote) {
      CopyProtectedCharacter(builder);
    } else if (Raw(rt) == builder.quote) {
      NextRaw(rt);
      // Two quotes in a row stand for one quote in the text. With a single one the text is over
      // and its quote already consumed.
      if (Raw(rt) != builder.quote) break;
      CopyCharacter(builder);
    } else if (const std::optional<TextLevel> level = ReadDelimiter(rt)) {
      return level;
    } else if (Raw(rt) == '<') {
      CompileAngleBrackets(builder);
    } else {
      CopyCharacter(builder);
    }
  }
  return std::nullopt;
}

// Only warns; rttxcomp makes the break all the same. A special text takes delimiters from Header
// upwards, but not Item.
void CheckDelimiter(TextBuilder& builder, TextLevel level) {
  const TextKinds kinds = builder.kinds;
  if (level == TextLevel::Line) {
    if (kinds.HasAnyOf(kOneLineTexts)) rterror(builder.rt, RunMessage::NewlineNotAllowed);
  } else if (!kinds.HasAnyOf(kItemTexts) &&
             !(kinds.Has(TextKind::Special) && level >= TextLevel::Header)) {
    rterror(builder.rt, RunMessage::DelimiterNotAllowed);
  }
}

void EndElement(TextBuilder& builder, TextLevel level) {
  builder.Element().level = level;
  // Titles come here too, because EndText closes a text that has no items with the level Header.
  if (level == TextLevel::Header && !builder.kinds.Has(TextKind::Special)) {
    CheckHeadingControls(builder.rt, builder.Element().controls);
  }
}

// A delimiter straight before the closing quote opens nothing new, except a line of an item.
int EndText(TextBuilder& builder) {
  std::vector<TextElement>& elements = builder.text.elements;
  TextElement& element = elements.back();
  const bool items = builder.kinds.HasAnyOf(kItemTexts);
  const bool oneItem = builder.kinds.HasAnyOf({TextKind::Special, TextKind::CsvHeader});
  const TextLevel closing = items || oneItem ? TextLevel::Item : TextLevel::Header;

  // In an item text an empty last line is kept as part of the item. Elsewhere the next branch
  // drops it and marks the element with the level Line.
  if (!builder.Line().empty() || (items && element.lines.size() > 1)) {
    EndElement(builder, closing);
  } else if (element.lines.size() > 1) {
    element.lines.pop_back();
    EndElement(builder, TextLevel::Line);
  } else if (elements.size() == 1) {
    // The whole text is empty, which in an item text gets a level of its own.
    EndElement(builder, items ? TextLevel::Empty : closing);
  } else {
    // Read before pop_back, which destroys the element. Controls with no text after an item are a
    // fault, while an empty element without controls just disappears.
    const bool hasControls = element.controls.letters.any();
    elements.pop_back();
    if (hasControls && elements.back().level == TextLevel::Item) {
      return Fail(builder.rt, RunMessage::TextStringEmptyOrMissing);
    }
  }
  return 0;
}

}  // namespace

std::optional<TextItem> rttxcomp(COMRTI& rt, TextKinds kinds) {
  // The opening quote is noted before it is passed over, since the same character must close the
  // text.
  TextBuilder builder{rt, kinds, Raw(rt), LineLimit(rt, kinds)};
  StartElement(builder);
  NextRaw(rt);
  while (const std::optional<TextLevel> level = CopyLine(builder)) {
    CheckDelimiter(builder, *level);
    if (level == TextLevel::Line) {
      StartLine(builder);
    } else {
      EndElement(builder, *level);
      StartElement(builder);
    }
  }
  // EndText runs first even when the run is stopping, and in either case no text is returned.
  if (EndText(builder) != 0 || Stopped(rt)) return std::nullopt;
  SkipBlank(rt);
  return std::move(builder.text);
}

std::optional<std::uint32_t> CompileText(COMRTI& rt, TextKind kind) {
  if (!AtQuote(rt)) return Refuse(rt, RunMessage::TextStringEmptyOrMissing);
  // The text is written only after it has compiled, so a faulty one leaves nothing behind.
  const std::optional<TextItem> text = rttxcomp(rt, {kind});
  if (!text) return std::nullopt;
  return rttxatt(rt, *text);
}

}  // namespace zq::compiler
