// Names that SPSS and SAS accept, and that a CSV header can tell apart. A name that cannot be
// mended, is too long or is already in use gives way to a numbered one, and the Map file records
// the change.
#pragma once

#include <string>

#include "export/work_area.h"

namespace zq::exporter {

// The name of one of the `count` fields of a variable.
std::string SlotName(const std::string& varName, int slot, int count);

// The name for a variable that gives `count` fields like this one, whose names are thereby taken.
// A CSV header only renames a name in use; other formats keep the name as it is.
std::string EX_LegaliseName(ExportCtx& ex, const std::string& name, const ExportField& field,
                            int count);

// The name for the SPSS variable that holds the scores of another. Asked when every field has its
// name, so that it is never a variable of the survey that gives way.
std::string ScoreName(ExportCtx& ex, const std::string& varName);

// The nearest thing to the text that can name a SAS data set.
std::string SasDataSetName(const ExportFormat& format, std::string_view text);

}  // namespace zq::exporter
