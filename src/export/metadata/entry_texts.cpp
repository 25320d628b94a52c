/*
 * Turns title and label texts from the labels file into UTF-8 lines for the metadata writers. An
 * item is read by its position; each line loses its padding, is decoded, and then passes a scanner
 * that undoes quoting, replaces or drops tags and removes underscores. Escaping for the output
 * format happens inside that scanner, so a caller must not escape a converted line again. The
 * remaining functions spread the converted elements over a variable's codes and read statistics
 * and scores from their controls.
 */
#include "export/metadata/entry_texts.h"

#include <algorithm>

#include "framework/messages/reports.h"
#include "framework/text/run_text.h"
#include "framework/text/strings.h"
#include "framework/text/xml.h"

namespace zq::exporter {
namespace {

constexpr std::size_t kLongestArgument = 100;

enum class TagArgument {
  None,
  Character,
  Rest,     // All up to the '>', without blanks.
  Ignored,  // Perhaps "=" and a text.
};

struct TextTag {
  // In capitals, because Accept raises only the text to upper case. A longer key must stand before
  // its own beginning: with ML ahead of MLW, the tag MLW5 would match ML and get the argument W5.
  std::string_view key;
  std::string_view element;  // Of RVQM; without one the tag is always dropped.
  TagArgument argument = TagArgument::None;
};

// The first key that the text begins with decides.
constexpr TextTag kTags[] = {
    {"JL", "left_justify"},
    {"JC", "centre_line"},
    {"JR", "right_justify"},
    {"J+", "merge_text"},
    {"&PAG", "page"},
    {"&TID", ""},
    {"&DD", "day"},
    {"&MM", "month"},
    {"&YY", "year2"},
    {"&MONTH", "text_month"},
    {"&WEEKDAY", ""},
    {"&HH", "hour"},
    {"&NN", "minutes"},
    {"&SS", "seconds"},
    {"&CONTINUATION", "", TagArgument::Ignored},
    {"&TOTALCELL", "total_cell"},
    {"&L", "print_ch", TagArgument::Character},
    {"&TPID", ""},
    {"&PGT", ""},
    {"&TABLEIDENTIFICATION", ""},
    {"&TPHID", ""},
    {"MLW", "left_indent_overflow", TagArgument::Rest},
    {"MRW", "right_indent_overflow", TagArgument::Rest},
    {"ML", "left_indent", TagArgument::Rest},
    {"MR", "right_indent", TagArgument::Rest},
    {"&YEAR", "year4"},
    {"&TBLID", ""},
};

void SkipBlanks(std::string_view& text) {
  // When only blanks are left the search gives npos, and the minimum then empties the text.
  text.remove_prefix(std::min(text.find_first_not_of(" \t"), text.size()));
}

// Takes the characters in any case, and the blanks before each; or takes nothing.
bool Accept(std::string_view& text, std::string_view wanted) {
  std::string_view rest = text;
  for (const char c : wanted) {
    SkipBlanks(rest);
    if (rest.empty() || ToUpper(rest.front()) != c) return false;
    rest.remove_prefix(1);
  }
  // Only a full match moves the caller's view, so EX_ConvertTextTag can try one key after another
  // on the same text.
  text = rest;
  return true;
}

// A length beyond the end, npos included, takes all that is left, so the result of a failed search
// can be passed straight in.
std::string_view Take(std::string_view& text, std::size_t length) {
  const std::string_view taken = text.substr(0, length);
  text.remove_prefix(taken.size());
  return taken;
}

std::string_view TakeCharacter(std::string_view& text) {
  std::size_t length = 1;
  while (length < text.size() && IsContinuationByte(text[length])) ++length;
  return Take(text, length);
}

std::string TakeArgument(std::string_view& text, TagArgument kind) {
  SkipBlanks(text);
  if (kind == TagArgument::Character) return std::string(TakeCharacter(text));
  // The '>' itself stays in the text, since the caller still has to accept it.
  if (kind == TagArgument::Ignored && text.starts_with('=')) Take(text, text.find('>'));
  if (kind != TagArgument::Rest) return "";
  std::string argument(Take(text, text.find('>')));
  std::erase(argument, ' ');
  return std::string(CutUtf8(argument, kLongestArgument));
}

// `text` is what follows a '<'. When that is a tag, takes it and returns what replaces it.
std::optional<std::string> EX_ConvertTextTag(const ExportFormat& format, std::string_view& text) {
  std::string_view rest = text;
  const TextTag* tag = std::begin(kTags);
  while (tag != std::end(kTags) && !Accept(rest, tag->key)) ++tag;
  if (tag == std::end(kTags)) return std::nullopt;
  const std::string argument = TakeArgument(rest, tag->argument);
  // A key without its '>' is no tag. `text` has not moved yet, so the caller keeps the '<' as a
  // plain character and scans on behind it.
  if (!Accept(rest, ">")) return std::nullopt;

  text = rest;
  // An empty string, unlike nullopt, means that the tag was taken and leaves nothing behind.
  if (format.type != ExportType::Rvqm || tag->element.empty()) return "";
  const std::string name(tag->element);
  if (argument.empty()) return '<' + name + "/>";
  return '<' + name + '>' + XmlEscaped(argument) + "</" + name + '>';
}

// One blank at each end only sets the text apart from its delimiters.
std::string_view WithoutPadding(std::string_view line) {
  // The size is tested before each cut, so a line of one or two blanks ends as one blank and not
  // as an empty line.
  if (line.size() > 1 && line.ends_with(' ')) line.remove_suffix(1);
  if (line.size() > 1 && line.starts_with(' ')) line.remove_prefix(1);
  return line;
}

}  // namespace

std::string Escaped(const ExportFormat& format, std::string_view text) {
  if (format.IsXml()) return XmlEscaped(text);
  if (format.type != ExportType::TripleS) return std::string(text);
  std::string escaped;
  for (const char c : text) {
    escaped += c == '"' ? "{Q}" : c == '{' ? "{{}" : std::string_view(&c, 1);
  }
  return escaped;
}

std::string EX_ConvertEntryText(const ExportFormat& format, std::string_view text) {
  std::string converted;
  std::string plain;  // Since the latest tag; not yet escaped.
  while (!text.empty()) {
    const char c = Take(text, 1).front();
    // A backquote keeps the next character, even an underscore, and a doubled '<' or apostrophe
    // gives a single one. A backquote at the very end adds nothing.
    if (c == '`' || ((c == '<' || c == '\'') && text.starts_with(c))) {
      plain += Take(text, 1);
    } else if (const auto tag = c == '<' ? EX_ConvertTextTag(format, text) : std::nullopt) {
      // The plain text is escaped before the tag's replacement is added, because that may be
      // markup already and must stay as it is.
      converted += Escaped(format, plain) + *tag;
      plain.clear();
    } else if (c != '_') {
      plain += c;
    }
  }
  return converted + Escaped(format, plain);
}

TextItem EX_ReadEntryText(const ExportCtx& ex, std::uint32_t position, std::string_view name) {
  RunContext& run = ex.run;
  // After a stop the result is an empty item, as for position 0, so the writers can finish their
  // loops without a check of their own.
  if (position == 0 || Stopped(run)) return {};
  std::optional<TextItem> item = ReadTextItem(run, FileUnit::Labels, position);
  if (!item) {
    ReportMessageWithWideText(run, Message::EntryTextProblem, Utf8ToWide(name));
    Abort(run);
    return {};
  }
  for (TextElement& element : item->elements) {
    for (std::string& line : element.lines) {
      line = EX_ConvertEntryText(ex.format, TextToUtf8(run, WithoutPadding(line)));
    }
  }
  return std::move(*item);
}

std::vector<CodeTexts> TextsByCode(TextItem item, int codeCount) {
  // The preset empty line lets a writer take the last line of a missing label unchecked.
  std::vector<CodeTexts> codes(codeCount, {.label = {.lines = {""}}});
  auto code = codes.begin();
  // A counted element fills the current code and moves on; others wait in `before` of the code
  // still to be filled. For three codes and the elements heading, A, B, code 1 gets the heading
  // and A, code 2 gets B, and code 3 keeps its empty line. Whatever follows the last code's label
  // is left off.
  for (TextElement& element : item.elements) {
    if (code == codes.end()) break;
    if (element.IsCounted()) {
      (code++)->label = std::move(element);
    } else if (element.level != TextLevel::Empty) {
      code->before.push_back(std::move(element));
    }
  }
  return codes;
}

bool IsStatistic(const TextElement& element) {
  if (element.level == TextLevel::Item) return !element.IsCounted();
  return element.controls.Has(LabelControl::PrintStats) ||
         element.controls.Has(LabelControl::HeaderStats);
}

std::optional<double> ScoreOf(const TextElement& label) {
  const LabelControls& controls = label.controls;
  // A control that is set but holds kUndefinedReal counts as no score.
  if (!controls.Has(LabelControl::ValueScore) || controls.valueScore == kUndefinedReal) {
    return std::nullopt;
  }
  return controls.valueScore;
}

}  // namespace zq::exporter
