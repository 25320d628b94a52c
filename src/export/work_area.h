// The state of one export, and the choices that it starts from.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_set>
#include <vector>

#include "export/export_field.h"
#include "export/formats.h"
#include "formats/data_file/data_file.h"
#include "formats/labels/labels_file.h"
#include "framework/files/paths.h"
#include "framework/run_context.h"

namespace zq::exporter {

// What settles the order and the sizes of the fields.
enum class DtvMode {
  Measure,        // No entry list: a first pass over the data finds the sizes.
  MaxSizes,       // No entry list: every field has room for any value.
  OrderAndSizes,  // The entry list.
  Locations,      // The entry list, which also gives the columns.
};

struct ExportChoices {
  const ExportFormat* format = nullptr;
  bool askName = false;  // True when the format was chosen in the dialog.
  bool lowerCase = false;
  bool spread = false;
  bool oneColumn = false;
  DtvMode dtvMode = DtvMode::Measure;
  std::string dtvPath;

  bool UsesEntryList() const { return dtvMode >= DtvMode::OrderAndSizes; }
};

// What the internal files say of the survey.
struct Survey {
  CodeFileHeader codeHeader;
  LabelsFileHeader labelsHeader;
  IdfHeader dataHeader;
  std::vector<VarDirEntry> variables;  // Those of the internal data file; names in UTF-8.
  LayoutStamp dataLayout;              // Of those variables, as the code file gives them.
};

// The names given out so far to the variables of an SPSS, SAS or CSV export.
struct NameRegister {
  std::unordered_set<std::string> taken;  // In lower case.
  std::vector<std::string> renamings;     // Lines for the Map file, one for each numbered name.
  int lastNumber = 0;                     // Of the numbered names.
};

struct ExportCtx {
  RunContext& run;
  const ExportChoices& choices;
  const ExportFormat& format;

  Survey survey;
  std::string baseName;  // The path of every output file, without extension.
  char separator = ',';

  std::vector<ExportField> fields;
  NameRegister names;
  std::int64_t recordLength = 0;  // Of a fixed format: the last column in use.
  std::size_t longestLine = 0;    // Of a delimited format, once its data is written.

  // The script's file name without folder and extension.
  std::string SurveyName() const { return SplitPath(run.scriptPath).name; }
  std::string MetadataPath() const { return baseName + std::string(format.MetadataExtension()); }
  std::string DataPath() const { return baseName + std::string(format.DataExtension()); }
  // Of the format's main file and of its Map file.
  Encoding FileEncoding() const {
    const bool unicode =
        format.IsXml() || format.type == ExportType::Csv || format.type == ExportType::Sorvane;
    return unicode ? run.zqvars.outEncoding : Encoding::Ansi;
  }
};

}  // namespace zq::exporter
