/*
 * Builds the XML lines for a variable's levels, extra titles and values, and writes them to a file
 * that the caller has open. For the values, TextsByCode splits the responses by code; each code's
 * label and controls go on the line of its value element, and its headings follow as elements
 * inside it. Lists of format options are joined with slashes. Element wraps its content as it is,
 * so text must be escaped before it gets there.
 */
#include "export/metadata/rvqm.h"

#include <algorithm>
#include <map>
#include <utility>

#include "export/metadata/triple_s.h"
#include "framework/text/strings.h"
#include "framework/text/xml.h"
#include "platform/code_page.h"

namespace zq::exporter {
namespace {

// The number of bits of var.levels that are looked at.
constexpr int kLevelCount = 16;
constexpr int kRankGroups = 4;
// Pairs beyond this number are left off a list.
constexpr std::size_t kMostOptions = 100;

// The controls that carry format options are written apart, behind these.
constexpr std::pair<LabelControl, std::string_view> kControlElements[] = {
    {LabelControl::RebaseTable, "rebase_table"},
    {LabelControl::PrintCumRow, "print_cumrow"},
    {LabelControl::Decimal, "decimal"},
    {LabelControl::RankGroup, "rankgroup"},
    {LabelControl::HighValue, "high_value"},
    {LabelControl::IndentFigures, "indent_figures"},
    {LabelControl::LowValue, "low_value"},
    {LabelControl::CarryOverflow, "carry_overflow"},
    {LabelControl::PageThrow, "page_throw"},
    {LabelControl::Exclude, "exclude"},
    {LabelControl::WholeNumbersOnly, "wholenums_only"},
    {LabelControl::Hide, "hide"},
    {LabelControl::Underline, "underline"},
    {LabelControl::ValueScore, "value_score"},
    {LabelControl::PercentagesOnly, "percentages_only"},
    {LabelControl::PercentAsFigures, "percent_as_figs"},
    {LabelControl::SuppressZero, "suppress_zero"},
};

// This order is also the order in the file, whatever order the headings had in the item. Text at a
// level that is not listed here, such as a statistic's row, is not written.
constexpr std::pair<TextLevel, std::string_view> kHeadingElements[] = {
    {TextLevel::Superheader, "superheader"},
    {TextLevel::Overheader, "overheader"},
    {TextLevel::Header, "header"},
};

std::string Element(std::string_view name, const std::string& content) {
  return '<' + std::string(name) + '>' + content + "</" + std::string(name) + '>';
}

std::string RealElement(std::string_view name, double value) {
  // An undefined value gives no element at all, not an empty one.
  return value == kUndefinedReal ? "" : Element(name, Format("%f", value));
}

// Each digit, from the units, is 1 where a group begins and 2 where it ends.
std::string RankGroupElements(std::string_view name, std::uint32_t digits) {
  std::string elements;
  // With the name rankgroup, the digits 201 give begin_rankgroup with 1 and end_rankgroup with 3.
  // Group 2 has the digit 0 and gives nothing.
  for (int group = 1; group <= kRankGroups; ++group, digits /= 10) {
    const unsigned digit = digits % 10;
    if (digit != 1 && digit != 2) continue;
    elements +=
        Element((digit == 1 ? "begin_" : "end_") + std::string(name), std::to_string(group));
  }
  return elements;
}

std::string ControlElement(const LabelControls& controls, LabelControl control,
                           std::string_view name) {
  // The caller has made sure that the control is set. Controls with a value have a case here; one
  // added without a case would come out as an empty element, and its value would be lost.
  switch (control) {
    case LabelControl::Decimal:
      return Element(name, std::to_string(controls.decimal));
    case LabelControl::IndentFigures:
      return Element(name, std::to_string(controls.indentFigures));
    case LabelControl::CarryOverflow:
      return Element(name, std::to_string(controls.carryOverflow));
    case LabelControl::RankGroup:
      return RankGroupElements(name, controls.rankGroup);
    case LabelControl::HighValue:
      return RealElement(name, controls.highValue);
    case LabelControl::LowValue:
      return RealElement(name, controls.lowValue);
    case LabelControl::ValueScore:
      return RealElement(name, controls.valueScore);
    default:
      return '<' + std::string(name) + "/>";
  }
}

// As a script would write it.
std::string OptionText(const RunContext& run, OptionPair pair) {
  const OptionInfo& info = InfoOf(pair.option);
  const std::string code(info.code);
  if (info.kind == OptionKind::Numeric) return code + std::to_string(pair.value);
  // What is neither numeric nor a character is a switch, written as its code alone when on and
  // with an 'n' in front when off.
  if (info.kind != OptionKind::Character) return pair.value == 0 ? 'n' + code : code;
  // With UTF-8 text the value is a UTF-16 unit already; otherwise it is one ANSI byte that has to
  // be widened first.
  const char16_t character = run.zqvars.utf8Text ? static_cast<char16_t>(pair.value)
                                                 : AnsiCharToWide(static_cast<char>(pair.value));
  // The character may be one that XML reserves, and Element does not escape it.
  return code + XmlEscaped(WideToUtf8({&character, 1}));
}

std::string OptionsElement(const RunContext& run, std::string_view name,
                           std::span<const OptionPair> pairs) {
  std::string list;
  // The span's first() may not ask for more than there is, hence the minimum.
  for (const OptionPair pair : pairs.first(std::min(pairs.size(), kMostOptions))) {
    list += (list.empty() ? "" : "/") + OptionText(run, pair);
  }
  return list.empty() ? "" : Element(name, list);
}

std::string ControlElements(const RunContext& run, const LabelControls& controls,
                            std::span<const OptionPair> resetFormats) {
  std::string elements;
  for (const auto& [control, name] : kControlElements) {
    if (controls.Has(control)) elements += ControlElement(controls, control, name);
  }
  // The reset formats come as a parameter because they belong to the whole item and not to this
  // label's controls.
  return elements + OptionsElement(run, "set_formats", controls.setFormats) +
         OptionsElement(run, "reset_formats", resetFormats) +
         OptionsElement(run, "format_response", controls.formatResponse);
}

void WriteValue(const ExportCtx& ex, OutputFile& out, int code, const CodeTexts& texts,
                std::span<const OptionPair> resetFormats) {
  GatheredText text(ex.format);
  std::map<TextLevel, std::string> headings;
  for (const TextElement& element : texts.before) {
    text.Add(element);
    // Headings are kept by level: of two at the same level before one code, the later replaces the
    // earlier. One without text replaces nothing.
    if (std::string heading = text.Take(); !heading.empty()) headings[element.level] = heading;
  }
  text.Add(texts.label);
  const std::string line = Format("          <value code=\"%d\">", code) + text.Take() +
                           ControlElements(ex.run, texts.label.controls, resetFormats);
  // Without headings the element is closed on the same line; otherwise they go on lines of their
  // own before the closing tag.
  if (headings.empty()) return out.Line(line + "</value>");

  out.Line(line);
  for (const auto& [level, name] : kHeadingElements) {
    if (headings.contains(level)) out.Line("          " + Element(name, headings[level]));
  }
  out.Line("          </value>");
}

}  // namespace

void WriteRvqmLevels(OutputFile& out, const VarDirEntry& var) {
  std::string levels;
  for (int level = 0; level < kLevelCount; ++level) {
    // Level 0 is the highest of the 16 bits. The value 0xA000 has bits 15 and 13 set and so gives
    // the levels "0,2".
    if ((var.levels >> (kLevelCount - 1 - level) & 1) == 0) continue;
    levels += (levels.empty() ? "" : ",") + std::to_string(level);
  }
  if (!levels.empty()) out.Line("        " + Element("levels", levels));
}

void WriteRvqmTitles(const ExportCtx& ex, OutputFile& out, const ExportField& field) {
  const auto write = [&](std::string_view name, std::uint32_t position) {
    // A title that the variable lacks leaves no empty element.
    if (position != 0) out.Line("        " + Element(name, TitleText(ex, field, position)));
  };
  write("base_title", field.var->textBT);
  write("footnote_title", field.var->textFT);
}

void WriteRvqmValues(const ExportCtx& ex, OutputFile& out, TextItem responses, int codeCount) {
  // These concern the whole table, and go with the first code.
  std::vector<OptionPair> resetFormats = std::move(responses.resetFormats);
  int code = 0;
  // The item is given away here, so its reset formats had to be taken out first. With a codeCount
  // of 0 neither values nor reset formats are written.
  for (const CodeTexts& texts : TextsByCode(std::move(responses), codeCount)) {
    WriteValue(ex, out, ++code, texts, resetFormats);
    // An empty list makes OptionsElement return nothing, so the codes after the first do not
    // repeat it.
    resetFormats.clear();
  }
}

}  // namespace zq::exporter
