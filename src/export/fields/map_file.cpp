/*
 * Writes the renamings, an empty line, a heading and then one numbered line for each field. It
 * needs the final names, sizes and locations, so it has to run after the steps that settle them.
 */
#include "export/fields/map_file.h"

#include <algorithm>

#include "export/output_file.h"
#include "framework/text/strings.h"

namespace zq::exporter {
namespace {

constexpr int kNarrowNameColumns = 30;
constexpr int kWideNameColumns = 100;

std::string LineOf(const ExportCtx& ex, const ExportField& field, int number, int nameColumns) {
  const bool fixed = !ex.format.IsDelimited();
  // A delimited file has no fixed columns, so the field's number stands as its location. Five
  // flags show a width of 5; a spread field shows the width of one code and, in a fixed format,
  // its repeats.
  std::string line =
      Format("%5d %-*s     %c   %6lld %6d", number, nameColumns, field.outName.c_str(),
             OutKindLetter(field), static_cast<long long>(fixed ? field.location : number),
             field.HoldsFlags() ? field.Count() : field.width);
  if (fixed && field.spread) line += Format(" %6d", field.repeats);
  return line;
}

}  // namespace

int EX_WriteMapFile(const ExportCtx& ex) {
  OutputFile out(ex.run);
  if (out.Create(ex.baseName + std::string(kMapSuffix), ex.FileEncoding()) != 0) return -1;
  for (const std::string& renaming : ex.names.renamings) out.Line(renaming);

  const bool wide = std::ranges::any_of(ex.fields, [](const ExportField& field) {
    return std::ssize(field.outName) > kNarrowNameColumns;
  });
  const int nameColumns = wide ? kWideNameColumns : kNarrowNameColumns;
  out.Line();
  // Two spaces fewer than the name columns put the end of "type" over the kind letter.
  out.Line("field name" + std::string(nameColumns - 2, ' ') + "type location width repeats");
  int number = 0;
  for (const ExportField& field : ex.fields) out.Line(LineOf(ex, field, ++number, nameColumns));
  return out.Close();
}

}  // namespace zq::exporter
