#include "export/data/delimited_lines.h"

#include <algorithm>
#include <utility>

#include "export/data/values.h"
#include "export/output_file.h"

namespace zq::exporter {
namespace {

constexpr char kSpssMissing = '.';
constexpr std::ptrdiff_t kFlagFieldBytes = 2;  // One character and the separator.

// All the codes of a multi-coded variable as one quoted value. The tilde keeps a spreadsheet from
// taking a row of 0 and 1 for a number.
char* PutAllCodes(char* out, const ExportField& field, const std::uint16_t* record,
                  ValueLosses& losses) {
  if (!HasAnyCode(field, record)) return out;
  if (field.spread) {
    char before = '"';
    ForEachCode(field, record, [&](int code) {
      *out++ = std::exchange(before, ';');
      out = PutAligned(out, code, field.width, losses);
    });
  } else {
    *out++ = '"';
    out = PutFlags(out, field, record);
    *out++ = '~';
  }
  *out++ = '"';
  return out;
}

std::size_t MostValueBytes(const ExportField& field) {
  constexpr std::size_t kMostUtf8Bytes = 3;
  const auto length = static_cast<std::size_t>(field.length);
  if (field.kind == VarType::Character) return kMostUtf8Bytes * length;
  if (!field.allCodes) return field.width;
  return field.spread ? length * (field.width + 1) : length;
}

}  // namespace

DelimitedLines::DelimitedLines(const ExportCtx& ex)
    : ex_(ex),
      textForm_(TextFormOf(kIdfVersion, ex.run.zqvars.utf8Text)),
      maxLine_(static_cast<std::ptrdiff_t>(ex.format.MaxLine())) {
  const bool spss = ex.format.type == ExportType::Spss;
  dropsLastSeparator_ = spss && ex.format.variant > kSpssOldest;
  emptyValue_ = spss && !dropsLastSeparator_ ? kSpssMissing : ' ';
  for (const ExportField& field : ex.fields) {
    while (field.split && std::ssize(zeros_) < kFlagFieldBytes * field.length) {
      zeros_ += {'0', ex.separator};
      empties_ += {emptyValue_, ex.separator};
    }
  }
}

std::size_t DelimitedLines::MostBytes() const {
  constexpr std::size_t kMostPunctuation = std::string_view("\"~\",\r\n").size();
  std::size_t bytes = kNumberSlack;
  for (const ExportField& field : ex_.fields) bytes += MostValueBytes(field) + kMostPunctuation;
  return bytes;
}

char* DelimitedLines::PutQuotedText(char* out, const ExportField& field,
                                    const std::uint16_t* record) const {
  *out++ = '"';
  char* end = PutText(out, field, record, textForm_, kEncoding);
  std::replace(out, end, '"', ' ');
  if (ex_.format.type == ExportType::Sas) std::replace(out, end, ex_.separator, ' ');
  while (end[-1] == ' ') --end;
  *end++ = '"';
  return end;
}

// With its separator.
[[gnu::always_inline]] inline char* DelimitedLines::PutValue(char* out, const ExportField& field,
                                                             const std::uint16_t* record) {
  char* end = field.kind == VarType::Character ? PutQuotedText(out, field, record)
              : field.allCodes                 ? PutAllCodes(out, field, record, losses_)
                                               : PutScalar(out, field, record, losses_);
  // Written without a branch, which blanks scattered through the data would mispredict.
  const bool empty = end == out;
  *end = emptyValue_;
  end += empty;
  *end++ = ex_.separator;
  return end;
}

// The fields of all the codes of a split variable at once.
char* DelimitedLines::PutFlagFields(char* out, const ExportField& first,
                                    const std::uint16_t* record) const {
  const std::ptrdiff_t bytes = kFlagFieldBytes * first.length;
  std::copy_n((HasAnyCode(first, record) ? zeros_ : empties_).data(), bytes, out);
  ForEachCode(first, record, [&](int code) { out[kFlagFieldBytes * (code - 1)] = '1'; });
  return out + bytes;
}

char* DelimitedLines::EndLine(const char* line, char* out) {
  if (dropsLastSeparator_ && out != line) {
    --out;
    // A blank at the end of a line would not count as a value, and all that follow would shift.
    if (out[-1] == emptyValue_) out[-1] = kSpssMissing;
  }
  longestLine_ = std::max(longestLine_, static_cast<std::size_t>(out - line));
  return std::ranges::copy(kLineEnd, out).out;
}

char* DelimitedLines::Put(char* out, const std::uint16_t* record) {
  const char* line = out;
  const ExportField* const end = ex_.fields.data() + ex_.fields.size();
  for (const ExportField* field = ex_.fields.data(); field != end;) {
    if (out - line + field->width >= maxLine_ && out != line) line = out = EndLine(line, out);

    const bool beginsFlags = field->split && field->slot == 1 && field->HoldsFlags();
    if (beginsFlags && out - line + kFlagFieldBytes * field->length + field->width < maxLine_) {
      out = PutFlagFields(out, *field, record);
      field += field->length;
    } else {
      out = PutValue(out, *field++, record);
    }
  }
  return EndLine(line, out);
}

}  // namespace zq::exporter
