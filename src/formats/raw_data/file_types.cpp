/*
 * Maps a file name to its layout through one table of extensions, searched from the top without
 * regard to case.
 */
#include "formats/raw_data/file_types.h"

#include "framework/text/strings.h"

namespace zq {
namespace {

// Two extensions may share a layout, as .cba and .dts do. Packed has no entry, so no name leads to
// it.
constexpr struct {
  std::string_view extension;
  RawDataType type;
} kExtensions[] = {
    {"....", RawDataType::Refused}, {".cbu", RawDataType::Cbu}, {".asc", RawDataType::Asc},
    {".csv", RawDataType::Csv},     {".cbi", RawDataType::Cbi}, {".cbj", RawDataType::Cbj},
    {".cba", RawDataType::Cba},     {".dts", RawDataType::Cba}, {".cbc", RawDataType::Cbc},
    {".csi", RawDataType::Csi},     {".csj", RawDataType::Csj}, {".csu", RawDataType::Csu},
    {".cbt", RawDataType::Cbt},     {".cst", RawDataType::Cst}, {".csa", RawDataType::Csa},
    {".cbd", RawDataType::Cbd},     {".cbr", RawDataType::Cbr}, {".cbe", RawDataType::Cbe},
    {".cbg", RawDataType::Cbg},     {".csg", RawDataType::Csg}, {".uni", RawDataType::Uni},
};

}  // namespace

// "SURVEY.CSV" gives Csv; a name that matches no entry gives Unknown.
RawDataType DataTypeFromExt(std::string_view name) {
  for (const auto& [extension, type] : kExtensions) {
    if (EndsWithNoCase(name, extension)) return type;
  }
  return RawDataType::Unknown;
}

}  // namespace zq
