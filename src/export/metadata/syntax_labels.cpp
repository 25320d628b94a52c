#include "export/metadata/syntax_labels.h"

#include "export/metadata/entry_texts.h"
#include "framework/text/strings.h"

namespace zq::exporter {
namespace {

constexpr std::size_t kLongestText = 256;
// A longer title is followed by its code's text without the dash.
constexpr std::size_t kLongestDashedTitle = 200;

void Join(std::string& text, const TextElement& element) {
  for (const std::string& line : element.lines) text += (text.empty() ? "" : " ") + line;
}

std::string Finished(std::string_view text) {
  return std::string(RTrim(CutUtf8(text, kLongestText)));
}

std::string TitleText(const TextItem& item) {
  std::string text;
  if (!item.elements.empty() && !IsStatistic(item.elements.front())) {
    Join(text, item.elements.front());
  }
  return Finished(text);
}

// A header is no part of the label, but what stands above headers is, when it comes last.
std::string CodeText(const CodeTexts& code) {
  std::string text;
  for (const TextElement& element : code.before) {
    Join(text, element);
    if (element.level == TextLevel::Header || IsStatistic(element)) text.clear();
  }
  Join(text, code.label);
  return Finished(text);
}

// The script's way to keep a code out of the labels.
bool IsWithheld(const std::string& codeText) { return codeText.starts_with("<?"); }

struct VariableTexts {
  std::optional<std::string> title;
  std::vector<CodeTexts> codes;  // Empty when it has no labels.
};

VariableTexts ReadTexts(const ExportCtx& ex, const ExportField& field) {
  const VarDirEntry& var = *field.var;
  VariableTexts texts;
  if (var.textVT != 0) texts.title = TitleText(EX_ReadEntryText(ex, var.textVT, var.name));
  if (var.textV != 0 && field.IsCoded()) {
    texts.codes = TextsByCode(EX_ReadEntryText(ex, var.textV, var.name), field.length);
  }
  return texts;
}

// Of a field that is 1 for those who have its code.
FieldLabels FlagLabels(const ExportField& field, const VariableTexts& texts) {
  FieldLabels labels{&field};
  const CodeTexts* code =
      field.slot <= std::ssize(texts.codes) ? &texts.codes[field.slot - 1] : nullptr;
  const std::string text = code ? CodeText(*code) : "";
  if (const auto score = code ? ScoreOf(code->label) : std::nullopt) labels.scores = {{1, *score}};
  if (IsWithheld(text)) return labels;

  if (texts.title) {
    labels.label = *texts.title + (texts.title->size() <= kLongestDashedTitle ? " - " : "") + text;
  }
  if (code) labels.values = {{0, "Not " + text}, {1, text}};
  return labels;
}

FieldLabels PlainLabels(const ExportField& field, const VariableTexts& texts) {
  FieldLabels labels{&field, texts.title};
  int value = 0;
  for (const CodeTexts& code : texts.codes) {
    ++value;
    if (std::string text = CodeText(code); !IsWithheld(text)) {
      labels.values.push_back({value, std::move(text)});
    }
    if (const auto score = ScoreOf(code.label)) labels.scores.push_back({value, *score});
  }
  return labels;
}

}  // namespace

std::vector<FieldLabels> CollectLabels(const ExportCtx& ex) {
  std::vector<FieldLabels> labels;
  VariableTexts texts;
  for (const ExportField& field : ex.fields) {
    if (field.slot == 1) texts = ReadTexts(ex, field);
    labels.push_back(field.HoldsFlags() ? FlagLabels(field, texts) : PlainLabels(field, texts));
  }
  return labels;
}

}  // namespace zq::exporter
