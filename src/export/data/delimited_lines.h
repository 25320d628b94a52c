// The data lines of CSV, SPSS and SAS, in UTF-8. A respondent begins a line, and goes on in the
// next before any field that would make it too long, unless a header line names the fields.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "export/data/values.h"
#include "export/work_area.h"
#include "formats/data_file/record_fields.h"

namespace zq::exporter {

class DelimitedLines {
 public:
  static constexpr Encoding kEncoding = Encoding::Utf8;

  explicit DelimitedLines(const ExportCtx& ex);

  // The room that Put needs.
  std::size_t MostBytes() const;
  // Writes a respondent's lines and returns their end.
  char* Put(char* out, const std::uint16_t* record);

  // Of those written so far, without its line end.
  std::size_t LongestLine() const { return longestLine_; }
  const ValueLosses& Losses() const { return losses_; }

 private:
  // How Put writes a field, or a run of fields, settled once for the export.
  enum class StepKind : std::uint8_t {
    Codes,    // Single-coded fields of stored variables, one after another.
    FlagRow,  // The 0 and 1 fields of all the codes of a split variable.
    Value,    // Any other field.
  };
  struct Step {
    StepKind kind;
    std::uint32_t count;       // Of a run of codes.
    std::size_t firstCode;     // The first of the run in codes_.
    const ExportField* field;  // The first of a row.
  };
  // A code is (record[word] >> shift) & mask.
  struct CodeField {
    std::uint32_t word;
    std::uint8_t shift;
    std::uint8_t widestCode;  // The greatest that codeTexts_ writes; any other takes PutValue.
    std::uint16_t mask;
    const ExportField* field;
  };
  // A code with its separator; an empty value for code 0.
  struct CodeText {
    std::array<char, 4> text;
    std::uint32_t length;
  };
  // Eight 0 or 1 fields with their separators, for the bits of a byte, the first code at the top.
  static constexpr int kCodesInByte = 8;
  using FlagPairs = std::array<char, 2 * kCodesInByte>;

  void PlanSteps();
  template <bool kBreaksLines>
  char* PutLine(char* out, const std::uint16_t* record);
  template <bool kBreaksLines>
  char* MakeRoom(const char*& line, char* out, int width);
  template <bool kBreaksLines>
  char* PutCodes(char* out, const char*& line, const Step& step, const std::uint16_t* record);
  char* PutQuotedText(char* out, const ExportField& field, const std::uint16_t* record) const;
  char* PutValue(char* out, const ExportField& field, const std::uint16_t* record);
  char* PutFlagRow(char* out, const ExportField& first, const std::uint16_t* record) const;
  char* EndLine(const char* line, char* out);

  const ExportCtx& ex_;
  TextForm textForm_;
  std::ptrdiff_t maxLine_;
  char emptyValue_;
  bool dropsLastSeparator_;
  bool marksLastEmpty_;  // A line that would end in an empty value ends in a point instead.
  std::vector<Step> steps_;
  std::vector<CodeField> codes_;
  // Whether a respondent's values could ever be too long for one line.
  bool breaksLines_ = false;
  std::array<CodeText, kSmallCodes.size()> codeTexts_{};
  std::array<FlagPairs, 1 << kCodesInByte> flagPairs_{};
  FlagPairs emptyPairs_{};
  std::size_t longestLine_ = 0;
  ValueLosses losses_;
};

}  // namespace zq::exporter
