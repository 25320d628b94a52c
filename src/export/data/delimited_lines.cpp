#include "export/data/delimited_lines.h"

#include <algorithm>
#include <cstring>
#include <span>
#include <utility>

#include "export/data/values.h"
#include "export/output_file.h"

namespace zq::exporter {
namespace {

constexpr char kSpssMissing = '.';
constexpr std::ptrdiff_t kFlagFieldBytes = 2;  // One character and the separator.
constexpr std::size_t kMostPunctuation = std::string_view("\"~\",\r\n").size();
constexpr int kWindowBits = 64;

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

// Up to 64 bits from bit `first`, with the first at the top and 0 after the last.
std::uint64_t BitWindow(const std::uint16_t* words, std::uint32_t first, std::uint32_t taken) {
  const std::uint16_t* word = words + first / kWordBits;
  const std::uint32_t skipped = first % kWordBits;
  std::uint64_t bits = 0;
  for (std::uint32_t filled = 0; filled < skipped + taken; filled += kWordBits) {
    bits |= std::uint64_t{*word++} << (kWindowBits - kWordBits - filled);
  }
  return (bits << skipped) & (UINT64_MAX << (kWindowBits - taken));
}

// Calls `visit(bits, taken)` for each BitWindow of `count` bits from bit `first`.
template <typename Visit>
void ForEachBitWindow(const std::uint16_t* words, std::uint32_t first, std::uint32_t count,
                      Visit visit) {
  for (std::uint32_t done = 0; done < count;) {
    const std::uint32_t taken =
        std::min<std::uint32_t>(count - done, kWindowBits - (first + done) % kWordBits);
    visit(BitWindow(words, first + done, taken), taken);
    done += taken;
  }
}

// The greatest code whose digits fit the width, among those that have a CodeText.
std::uint8_t WidestCode(int width) {
  constexpr std::uint8_t kOneDigit = 9;
  constexpr std::uint8_t kTwoDigits = kSmallCodes.size() - 1;
  if (width <= 0) return 0;
  return width == 1 ? kOneDigit : kTwoDigits;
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
  marksLastEmpty_ = spss && ex.format.variant > kSpssOldest;
  // Below a header a line has as many fields as the header, so none after the last.
  dropsLastSeparator_ = marksLastEmpty_ || ex.format.HasHeader();
  emptyValue_ = spss && !marksLastEmpty_ ? kSpssMissing : ' ';

  codeTexts_[0] = {{emptyValue_, ex.separator}, kFlagFieldBytes};
  for (std::size_t code = 1; code < codeTexts_.size(); ++code) {
    CodeText& text = codeTexts_[code];
    text.length = kSmallCodes[code].length;
    std::copy_n(kSmallCodes[code].digits, text.length, text.text.begin());
    text.text[text.length++] = ex.separator;
  }
  for (std::size_t byte = 0; byte < flagPairs_.size(); ++byte) {
    for (int code = 0; code < kCodesInByte; ++code) {
      const bool present = (byte >> (kCodesInByte - 1 - code) & 1) != 0;
      flagPairs_[byte][kFlagFieldBytes * code] = present ? '1' : '0';
      flagPairs_[byte][kFlagFieldBytes * code + 1] = ex.separator;
      emptyPairs_[kFlagFieldBytes * code] = emptyValue_;
      emptyPairs_[kFlagFieldBytes * code + 1] = ex.separator;
    }
  }
  PlanSteps();
}

void DelimitedLines::PlanSteps() {
  std::size_t mostLineBytes = 0;
  const ExportField* const end = ex_.fields.data() + ex_.fields.size();
  for (const ExportField* field = ex_.fields.data(); field != end;) {
    const bool isCode = field->kind == VarType::Single && field->stored &&
                        field->bitOffset + field->bits <= kWordBits;
    const bool beginsRow = field->split && field->slot == 1 && field->HoldsFlags();
    if (isCode) {
      if (steps_.empty() || steps_.back().kind != StepKind::Codes) {
        steps_.push_back({.kind = StepKind::Codes, .count = 0, .firstCode = codes_.size()});
      }
      ++steps_.back().count;
      codes_.push_back(
          {.word = field->word,
           .shift = static_cast<std::uint8_t>(kWordBits - field->bitOffset - field->bits),
           .widestCode = WidestCode(field->width),
           .mask = static_cast<std::uint16_t>((1u << field->bits) - 1),
           .field = field});
    } else {
      steps_.push_back({.kind = beginsRow ? StepKind::FlagRow : StepKind::Value, .field = field});
    }
    for (const ExportField* next = field + (beginsRow ? field->length : 1); field != next;
         ++field) {
      mostLineBytes += std::max<std::size_t>(MostValueBytes(*field), std::max(field->width, 0)) +
                       kMostPunctuation;
    }
  }
  // The header is one line, so the respondent below it must be too.
  breaksLines_ = !ex_.format.HasHeader() && mostLineBytes >= static_cast<std::size_t>(maxLine_);
}

std::size_t DelimitedLines::MostBytes() const {
  // A code or a row of flags may write up to one FlagPairs past its end.
  std::size_t bytes = kNumberSlack + sizeof(FlagPairs);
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

// The fields of all the codes of a split variable at once, eight at a time. Each step writes all
// of its 16 bytes; those past the row are written over by what follows it.
char* DelimitedLines::PutFlagRow(char* out, const ExportField& first,
                                 const std::uint16_t* record) const {
  const auto count = static_cast<std::uint32_t>(first.length);
  char* const end = out + kFlagFieldBytes * count;
  const auto putPairs = [&](std::uint64_t bits, std::uint32_t taken) {
    for (std::uint32_t code = 0; code < taken; code += kCodesInByte) {
      const auto byte = static_cast<std::uint8_t>(bits >> (kWindowBits - kCodesInByte));
      std::memcpy(out + kFlagFieldBytes * code, flagPairs_[byte].data(), sizeof(FlagPairs));
      bits <<= kCodesInByte;
    }
    out += kFlagFieldBytes * taken;
  };
  const auto putEmpties = [&] {
    for (; out < end; out += sizeof(FlagPairs)) {
      std::memcpy(out, emptyPairs_.data(), sizeof(FlagPairs));
    }
    return end;
  };
  if (!first.stored) return putEmpties();

  const std::uint16_t* words = record + first.word;
  const auto firstBit = static_cast<std::uint32_t>(first.bitOffset);
  if (firstBit % kWordBits + count <= kWindowBits) {
    // As most rows are: the bits of one window also tell whether there are any.
    const std::uint64_t bits = BitWindow(words, firstBit, count);
    if (bits == 0) return putEmpties();
    putPairs(bits, count);
    return end;
  }
  if (!HasAnyCode(first, record)) return putEmpties();
  ForEachBitWindow(words, firstBit, count, putPairs);
  return end;
}

char* DelimitedLines::EndLine(const char* line, char* out) {
  if (dropsLastSeparator_ && out != line) {
    --out;
    // A blank at the end of a line would not count as a value, and all that follow would shift.
    if (marksLastEmpty_ && out[-1] == emptyValue_) out[-1] = kSpssMissing;
  }
  longestLine_ = std::max(longestLine_, static_cast<std::size_t>(out - line));
  return std::ranges::copy(kLineEnd, out).out;
}

char* DelimitedLines::Put(char* out, const std::uint16_t* record) {
  return breaksLines_ ? PutLine<true>(out, record) : PutLine<false>(out, record);
}

// Begins a new line when the field might not fit on this one.
template <bool kBreaksLines>
[[gnu::always_inline]] inline char* DelimitedLines::MakeRoom(const char*& line, char* out,
                                                             int width) {
  if (kBreaksLines && out - line + width >= maxLine_ && out != line) {
    line = out = EndLine(line, out);
  }
  return out;
}

template <bool kBreaksLines>
char* DelimitedLines::PutCodes(char* out, const char*& line, const Step& step,
                               const std::uint16_t* record) {
  for (const CodeField& code : std::span(codes_).subspan(step.firstCode, step.count)) {
    // Without line ends the loop reads nothing of the field itself.
    if constexpr (kBreaksLines) out = MakeRoom<kBreaksLines>(line, out, code.field->width);
    const std::size_t value = record[code.word] >> code.shift & code.mask;
    if (value > code.widestCode) {
      out = PutValue(out, *code.field, record);
      continue;
    }
    // All four bytes go, in one store; what follows writes over those past the code.
    const CodeText& text = codeTexts_[value];
    std::memcpy(out, text.text.data(), text.text.size());
    out += text.length;
  }
  return out;
}

template <bool kBreaksLines>
char* DelimitedLines::PutLine(char* out, const std::uint16_t* record) {
  const char* line = out;
  for (const Step& step : steps_) {
    switch (step.kind) {
      case StepKind::Codes:
        out = PutCodes<kBreaksLines>(out, line, step, record);
        break;
      case StepKind::FlagRow: {
        const ExportField& first = *step.field;
        out = MakeRoom<kBreaksLines>(line, out, first.width);
        if (!kBreaksLines || out - line + kFlagFieldBytes * first.length + first.width < maxLine_) {
          out = PutFlagRow(out, first, record);
          break;
        }
        // A row that would pass the end of the line goes a field at a time.
        out = PutValue(out, first, record);
        for (const ExportField* field = &first + 1; field != &first + first.length; ++field) {
          out = PutValue(MakeRoom<kBreaksLines>(line, out, field->width), *field, record);
        }
        break;
      }
      case StepKind::Value:
        out = PutValue(MakeRoom<kBreaksLines>(line, out, step.field->width), *step.field, record);
        break;
    }
  }
  return EndLine(line, out);
}

}  // namespace zq::exporter
