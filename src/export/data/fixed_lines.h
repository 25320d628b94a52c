// The data lines of the fixed formats, in ANSI.
#pragma once

#include <cstdint>
#include <string>

#include "export/data/values.h"
#include "export/work_area.h"
#include "formats/data_file/record_fields.h"

namespace zq::exporter {

class FixedLines {
 public:
  static constexpr Encoding kEncoding = Encoding::Ansi;

  explicit FixedLines(const ExportCtx& ex);

  // The room that Put needs.
  std::size_t MostBytes() const;
  // Writes the next respondent's line, or cards, and returns their end.
  char* Put(char* out, const std::uint16_t* record);

  // Of those written so far.
  const ValueLosses& Losses() const { return losses_; }

 private:
  void PlaceField(const ExportField& field, const std::uint16_t* record, char* place);
  char* PutCards(char* out);

  const ExportCtx& ex_;
  TextForm textForm_;
  std::string columns_;  // Of cards: the whole record, indexed by location less 1.
  std::string value_;    // Room for any one value.
  std::int64_t recordNumber_ = 0;
  ValueLosses losses_;
};

}  // namespace zq::exporter
