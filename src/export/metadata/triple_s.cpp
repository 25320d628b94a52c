/*
 * Turns label texts, types and widths into the pieces that both triple-s writers put in their
 * files. A writer walks the fields from DescribedFields and asks for the label, type name, range
 * and code texts of each. Titles and code texts both pass through GatheredText, which joins lines
 * with the break that the format calls for and starts again after a statistic.
 */
#include "export/metadata/triple_s.h"

#include <algorithm>
#include <utility>

#include "framework/text/strings.h"

namespace zq::exporter {
namespace {

constexpr std::size_t kLongestText = 4990;

}  // namespace

// The choice compares variants by order, so a triple-s variant that sorts below kTripleSXml12 gets
// {NL}, while the others and RVQM get the XML break.
GatheredText::GatheredText(const ExportFormat& format)
    : lineBreak_(format.type == ExportType::TripleS && format.variant < kTripleSXml12 ? "{NL}"
                                                                                      : "<br/>") {}

void GatheredText::Add(const TextElement& element) {
  if (IsStatistic(element)) {
    Take();
    return;
  }
  for (const std::string& line : element.lines) {
    // Tests started_ and not whether the text is empty, so that an empty first line still gets a
    // break after it.
    const std::string_view before = started_ ? lineBreak_ : "";
    // A line that does not fit is left out whole, and a shorter one after it may still go in. With
    // 4900 bytes held and a break of 5, a line of 85 fits and one of 86 does not.
    if (text_.size() + before.size() + line.size() > kLongestText) continue;
    text_.append(before).append(line);
    started_ = true;
  }
}

std::string GatheredText::Take() {
  started_ = false;
  return std::exchange(text_, "");
}

std::vector<const ExportField*> DescribedFields(const ExportCtx& ex) {
  std::vector<const ExportField*> fields;
  for (const ExportField& field : ex.fields) {
    if (field.kind == VarType::None) continue;
    // Only the last entry is compared, so the fields of a variable must stand next to each other
    // in ex.fields. The last of them is the one that remains.
    if (!fields.empty() && fields.back()->var == field.var) fields.pop_back();
    fields.push_back(&field);
  }
  return fields;
}

std::string TitleText(const ExportCtx& ex, const ExportField& field, std::uint32_t position) {
  GatheredText text(ex.format);
  for (const TextElement& element : EX_ReadEntryText(ex, position, field.var->name).elements) {
    text.Add(element);
  }
  return text.Take();
}

std::string VariableLabel(const ExportCtx& ex, const ExportField& field) {
  if (field.var->textVT != 0) return TitleText(ex, field, field.var->textVT);
  return EqualsNoCase(field.varName, kSerialName) ? "Serial Number" : "Unknown";
}

std::string ValueText(const ExportFormat& format, const CodeTexts& code) {
  GatheredText text(format);
  for (const TextElement& element : code.before) text.Add(element);
  text.Add(code.label);
  return text.Take();
}

std::string_view TypeName(const ExportField& field) {
  switch (field.kind) {
    case VarType::Single:
      return "single";
    case VarType::Multi:
      return "multiple";
    case VarType::Real:
    case VarType::Integer:
    case VarType::Long:
      return "quantity";
    case VarType::Character:
      return "character";
    default:
      return kUnknownType;
  }
}

NumberRange RangeOf(const ExportField& field) {
  const std::string fraction = field.kind == VarType::Real ? ".9999" : "";
  // A real field gives up five places to the fraction: width 8 leaves 3 digits, hence 999.9999. At
  // least one digit is kept, however narrow the field.
  const auto digits = std::max<std::ptrdiff_t>(field.width - std::ssize(fraction), 1);
  const std::string highest = std::string(digits, '9') + fraction;
  // The minus sign takes the place of one digit, so width 3 gives -99 to 999. With a single digit
  // there is no place for a sign and the range starts at zero.
  if (digits > 1) return {'-' + highest.substr(1), highest};
  return {std::string(ZeroOf(field)), highest};
}

Timestamp Now(const ExportFormat& format) {
  const platform::CalendarTime now = platform::LocalTime();
  return {Escaped(format, platform::LongDateText(now)),
          Escaped(format, platform::TimeText(now, platform::Seconds::Hide))};
}

}  // namespace zq::exporter
