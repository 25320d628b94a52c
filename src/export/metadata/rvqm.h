// What RVQM adds to triple-s XML: levels, more titles, headings and the controls of each label.
#pragma once

#include "export/metadata/entry_texts.h"
#include "export/output_file.h"

namespace zq::exporter {

void WriteRvqmLevels(OutputFile& out, const VarDirEntry& var);
void WriteRvqmTitles(const ExportCtx& ex, OutputFile& out, const ExportField& field);
// The value elements of a variable with these responses.
void WriteRvqmValues(const ExportCtx& ex, OutputFile& out, TextItem responses, int codeCount);

}  // namespace zq::exporter
