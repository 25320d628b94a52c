// The names of a run's output files: the base path without its extension, and a suffix that
// OLDNAMES shortens to an extension.
#pragma once

#include <string>
#include <string_view>

namespace zq {

std::string MakeLogName(std::string_view base, bool oldNames);
std::string MakeListingName(std::string_view base, bool oldNames);
std::string MakeReportName(std::string_view base, bool oldNames);
std::string MakeReportCsvName(std::string_view base, bool oldNames);
std::string MakeTablesName(std::string_view base, bool oldNames);
std::string MakeTablesCsvName(std::string_view base, bool oldNames);
std::string MakeTablesXmlName(std::string_view base, bool oldNames);
std::string MakeContentsName(std::string_view base, bool oldNames);
std::string MakeIndexName(std::string_view base, bool oldNames);

}  // namespace zq
