// DTV entry lists: text files that name the variables to export, in order, with their sizes and
// locations. An export that follows one keeps its layout from one wave of a survey to the next.
#pragma once

#include <optional>
#include <vector>

#include "export/work_area.h"

namespace zq::exporter {

// One line of a list. Its numbers have been checked to be of sensible size.
struct ListedEntry {
  const VarDirEntry* var;
  bool spread;
  int width;
  int repeatsOrDecimals;
  int location;  // 0 for none.
};

// Reads the chosen list, passing over the lines that name no variable. Nothing after a report.
std::optional<std::vector<ListedEntry>> ReadEntryList(const ExportCtx& ex);

// Writes the fields as the chosen list. Returns -1 after a report.
[[nodiscard]] int WriteEntryList(const ExportCtx& ex);

// Reports that the list asks for something impossible of this variable. Returns -1.
int ReportFaultyEntry(const ExportCtx& ex, const VarDirEntry& var);

}  // namespace zq::exporter
