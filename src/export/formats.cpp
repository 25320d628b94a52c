/*
 * Holds the table of export formats and derives from a format's type and variant what the other
 * steps ask: layout, extensions and line length. These answers have to agree with each other and
 * with the switch in WriteMetadata, so a new type needs a look at each of them. ExportFormats and
 * FindFormat refer to the one static table, so a pointer to a format stays valid for the whole
 * run.
 */
#include "export/formats.h"

#include <algorithm>
#include <cassert>

namespace zq::exporter {
namespace {

// No two rows may share both type and variant, since FindFormat stops at the first match.
constexpr ExportFormat kFormats[] = {
    {ExportType::Sorvane, 1, "Brivantel Sorvane (YKWN)"},
    {ExportType::Zorva, 1, "ZORVA Brivantel (KVD, ASC)"},
    {ExportType::TripleS, kTripleSXml20, "Triple-s version 2.0 XML (XML, ASC)"},
    {ExportType::TripleS, kTripleSXml12, "Triple-s version 1.2 XML (XML, ASC)"},
    {ExportType::TripleS, kTripleSXml11, "Triple-s version 1.1 XML (XML, ASC)"},
    {ExportType::TripleS, kTripleSText11, "Triple-s version 1.1 (SSS, ASC)"},
    {ExportType::TripleS, kTripleSText10, "Triple-s version 1.0 (SSS, ASC)"},
    {ExportType::Rvqm, 1, "RVQM (triple-s extended) XML (XML, ASC)"},
    {ExportType::Spss, kSpss12, "SPSS versions 12 - 29 (SPS, TXT)"},
    {ExportType::Spss, kSpss10, "SPSS versions 10 - 11 (SPS, TXT)"},
    {ExportType::Spss, kSpss8, "SPSS versions 8 - 9  (SPS, TXT)"},
    {ExportType::Spss, kSpssOldest, "SPSS older versions  (SPS, TXT)"},
    {ExportType::Sas, kSas8, "SAS  version 8 (SAS, TXT)"},
    {ExportType::Sas, 1, "SAS older versions (SAS, TXT)"},
    {ExportType::Quantum, 1, "Quantum  (RUN, ASC)"},
    {ExportType::Csv, kCsvWithHeader, "Comma Separated Value with header (CSV)"},
    {ExportType::Csv, 1, "Comma Separated Value without header  (CSV)"},
    {ExportType::Fixed, 1, "Fixed format ASCII  (ASC)"},
    {ExportType::Fixed80, 1, "Fixed ASCII in 80 column lines (ASC)"},
};

}  // namespace

DataLayout ExportFormat::Layout() const {
  switch (type) {
    case ExportType::Fixed80:
      return DataLayout::Cards;
    case ExportType::Csv:
    case ExportType::Spss:
    case ExportType::Sas:
      return DataLayout::Delimited;
    case ExportType::Sorvane:
      return DataLayout::Internal;
    // Triple-s, RVQM, Zorva, Quantum and Fixed come here, and so would a type added without a case
    // of its own.
    default:
      return DataLayout::Fixed;
  }
}

bool ExportFormat::IsXml() const {
  // The text variants of triple-s must stay below kTripleSXml11; version 1.1 exists in both forms.
  return type == ExportType::Rvqm || (type == ExportType::TripleS && variant >= kTripleSXml11);
}

std::size_t ExportFormat::MaxLine() const {
  // Line length changes at SPSS 10 but name length, in RulesOf, at SPSS 12, so versions 10 and 11
  // have lines of 1000 with names of 8.
  if (type == ExportType::Spss) return variant < kSpss10 ? 254 : 1000;
  return type == ExportType::Sas ? 512 : kMaxRecordLength;
}

std::string_view ExportFormat::MetadataExtension() const {
  switch (type) {
    case ExportType::Spss:
      return ".sps";
    case ExportType::Sas:
      return ".sas";
    case ExportType::Quantum:
      return ".run";
    case ExportType::Sorvane:
      return ".ykwn";
    case ExportType::Zorva:
      return ".kvd";
    case ExportType::TripleS:
    case ExportType::Rvqm:
      return IsXml() ? ".xml" : ".sss";
    default:
      // CSV and the two fixed ASCII formats have no metadata file, and WriteMetadata has no writer
      // for them either.
      return "";
  }
}

std::string_view ExportFormat::DataExtension() const {
  if (Layout() == DataLayout::Internal) return "";
  if (!IsDelimited()) return ".asc";
  return type == ExportType::Csv ? ".csv" : ".txt";
}

std::span<const ExportFormat> ExportFormats() { return kFormats; }

const ExportFormat& FindFormat(ExportType type, int variant) {
  const auto* found = std::ranges::find_if(kFormats, [&](const ExportFormat& format) {
    return format.type == type && format.variant == variant;
  });
  // The pair has to be in the table, as `found` is dereferenced next.
  assert(found != std::end(kFormats));
  return *found;
}

std::string_view OriginName(Dialect dialect) {
  if (dialect == Dialect::Poldex) return "Poldex";
  // A dialect other than the two tested counts as ZORVA.
  return dialect == Dialect::Tamblex ? "TamblexZQ" : "ZORVA";
}

}  // namespace zq::exporter
