// The names of a run's output files: the base path without its extension, and a suffix that
// OLDNAMES shortens to an extension.
#pragma once

#include <string>
#include <string_view>

namespace zq {

// The script that a host names: ".stp" unless the name has an extension, within the folder unless
// absolute, and spelled as its file is on disk when one is found in any case. Every file of the
// run, and the log that a host shows, is named after this one spelling.
std::string FindScriptPath(std::string_view folder, std::string_view name);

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
