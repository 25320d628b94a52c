/*
 * Derives the paths of a run's outputs from one base path, so that they share a stem. For the base
 * "job.stp" the log is "job Log.txt" or, with old names, "job.log".
 */
#include "framework/files/output_names.h"

#include "framework/files/paths.h"
#include "platform/file_system.h"

namespace zq {

std::string FindScriptPath(std::string_view folder, std::string_view name) {
  const std::string path = MakeScriptPath(folder, name);
  // A script that is not found keeps the path as it was built, so output names can still be formed
  // from it.
  return platform::Files().Exists(path) ? platform::NativePath(path) : path;
}

std::string MakeLogName(std::string_view base, bool oldNames) {
  // LogTail calls this with both flags and watches both paths, so a suffix changed here also
  // changes which logs it reads.
  return SetExt(base, oldNames ? ".log" : " Log.txt");
}

std::string MakeListingName(std::string_view base, bool oldNames) {
  return SetExt(base, oldNames ? ".lst" : " Listing.txt");
}

std::string MakeReportName(std::string_view base, bool oldNames) {
  return SetExt(base, oldNames ? ".rpt" : " Report.txt");
}

std::string MakeReportCsvName(std::string_view base, bool oldNames) {
  return SetExt(base, oldNames ? ".csv" : " Report.csv");
}

std::string MakeTablesName(std::string_view base, bool oldNames) {
  return SetExt(base, oldNames ? ".tab" : " Tables.txt");
}

std::string MakeTablesCsvName(std::string_view base, bool oldNames) {
  // With old names this gives the same path as MakeReportCsvName, "job.csv" for both; only the
  // long names keep the two apart.
  return SetExt(base, oldNames ? ".csv" : " Tables.csv");
}

std::string MakeTablesXmlName(std::string_view base, bool oldNames) {
  return SetExt(base, oldNames ? ".xml" : " Tables.xml");
}

std::string MakeContentsName(std::string_view base, bool oldNames) {
  return SetExt(base, oldNames ? ".toc" : " Contents.txt");
}

std::string MakeIndexName(std::string_view base, bool oldNames) {
  return SetExt(base, oldNames ? ".inx" : " Index.txt");
}

}  // namespace zq
