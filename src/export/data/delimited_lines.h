// The data lines of CSV, SPSS and SAS, in UTF-8. A respondent begins a line, and goes on in the
// next before any field that would make it too long.
#pragma once

#include <cstdint>
#include <string>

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
  char* PutQuotedText(char* out, const ExportField& field, const std::uint16_t* record) const;
  char* PutValue(char* out, const ExportField& field, const std::uint16_t* record);
  char* PutFlagFields(char* out, const ExportField& first, const std::uint16_t* record) const;
  char* EndLine(const char* line, char* out);

  const ExportCtx& ex_;
  TextForm textForm_;
  std::ptrdiff_t maxLine_;
  char emptyValue_;
  bool dropsLastSeparator_;
  // Runs of "0" and of empty values, each with its separator, as long as any variable needs.
  std::string zeros_;
  std::string empties_;
  std::size_t longestLine_ = 0;
  ValueLosses losses_;
};

}  // namespace zq::exporter
