// What the text form and the XML forms of triple-s say alike. Texts are escaped for the form.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "export/metadata/entry_texts.h"

namespace zq::exporter {

// Gathers the lines of elements into one text. A statistic discards what stands before it.
class GatheredText {
 public:
  explicit GatheredText(const ExportFormat& format);

  void Add(const TextElement& element);
  // Starts afresh.
  std::string Take();

 private:
  std::string_view lineBreak_;
  std::string text_;
  bool started_ = false;
};

// The fields to describe: one for each variable.
std::vector<const ExportField*> DescribedFields(const ExportCtx& ex);

// The title at that position of the labels file, as one text.
std::string TitleText(const ExportCtx& ex, const ExportField& field, std::uint32_t position);
std::string VariableLabel(const ExportCtx& ex, const ExportField& field);
// The label of a code, after its headings.
std::string ValueText(const ExportFormat& format, const CodeTexts& code);

// In lower case.
inline constexpr std::string_view kUnknownType = "unknown";
std::string_view TypeName(const ExportField& field);

struct NumberRange {
  std::string from;
  std::string to;
};

// The numbers that a real or integer field has room for.
NumberRange RangeOf(const ExportField& field);
// The lower end of a range without negative numbers.
inline std::string_view ZeroOf(const ExportField& field) {
  return field.kind == VarType::Real ? "0.0000" : "0";
}

struct Timestamp {
  std::string date;
  std::string time;
};
Timestamp Now(const ExportFormat& format);

}  // namespace zq::exporter
