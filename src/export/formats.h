// The formats that the export can write, each an export type in one of its variants.
#pragma once

#include <cstddef>
#include <span>
#include <string_view>

#include "framework/run_context.h"

namespace zq::exporter {

enum class DataLayout {
  Cards,      // Fixed columns, on as many 80-column lines as a respondent needs.
  Fixed,      // Fixed columns, on one line.
  Delimited,  // Values with a separator behind each.
  Internal,   // Copies of the internal files.
};

// The variants of the types that have several. A later release has a higher number.
inline constexpr int kCsvWithHeader = 2;
inline constexpr int kSpssOldest = 1;
inline constexpr int kSpss8 = 2;
inline constexpr int kSpss10 = 3;
inline constexpr int kSpss12 = 4;
inline constexpr int kSas8 = 2;
inline constexpr int kTripleSText10 = 1;
inline constexpr int kTripleSText11 = 2;
inline constexpr int kTripleSXml11 = 3;
inline constexpr int kTripleSXml12 = 4;
inline constexpr int kTripleSXml20 = 5;

struct ExportFormat {
  ExportType type;
  int variant;
  std::string_view title;  // As the export dialog lists it.

  DataLayout Layout() const;
  bool IsDelimited() const { return Layout() == DataLayout::Delimited; }
  bool IsXml() const;
  // Whether the data file begins with a line of the fields' names.
  bool HasHeader() const { return type == ExportType::Csv && variant == kCsvWithHeader; }
  // The length at which a delimited line is ended and the respondent goes on in the next, unless a
  // header names the fields.
  std::size_t MaxLine() const;

  // With their points; empty when the format has no such file.
  std::string_view MetadataExtension() const;
  std::string_view DataExtension() const;
};

// In the order of the export dialog.
std::span<const ExportFormat> ExportFormats();

// The type and variant must be those of one of them.
const ExportFormat& FindFormat(ExportType type, int variant = 1);

// The maker that the exported files name as their origin.
std::string_view OriginName(Dialect dialect);

// The longest record, and CSV line, that other packages are expected to take.
inline constexpr std::size_t kMaxRecordLength = 350'000;

}  // namespace zq::exporter
