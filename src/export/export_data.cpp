/*
 * Takes one request from an open survey to finished files. Both entry points go through
 * WithSurvey, which opens the survey, runs the job it is given and closes the survey again. The
 * steps share one ExportCtx: the separator and base name come first, then the fields with their
 * sizes and locations, then the data, the metadata and the Map file. Later steps read what earlier
 * ones left there, so their order matters.
 */
#include "export/export_data.h"

#include "export/data/data_file.h"
#include "export/data/measure.h"
#include "export/fields/entry_list.h"
#include "export/fields/field_list.h"
#include "export/fields/locations.h"
#include "export/fields/map_file.h"
#include "export/metadata/writers.h"
#include "export/output_file.h"
#include "export/output_name.h"
#include "export/survey.h"
#include "framework/files/paths.h"
#include "framework/messages/reports.h"

namespace zq::exporter {
namespace {

// Where the local separator is a semicolon, the user may keep it; an answer other than Yes gives a
// comma.
char ChooseSeparator(RunContext& run) {
  const char local = platform::ListSeparator();
  if (local == ',') return local;
  const Button answer =
      ReportMessageWithText(run, Message::UseLocalSeparator, {&local, 1}, BoxType::YesNo);
  return answer == Button::Yes ? local : ',';
}

// Asked before anything is written, so that a refused export leaves no half of itself, nor a file
// that the run has read or written.
int CheckNoInputIsReplaced(ExportCtx& ex) {
  for (const std::string_view extension :
       {ex.format.DataExtension(), ex.format.MetadataExtension(), kMapSuffix}) {
    // The base name alone is no file of this export: Sorvane has no data extension and CSV no
    // metadata extension.
    if (extension.empty()) continue;
    const std::string path = ex.baseName + std::string(extension);
    if (CheckExportPathIsFree(ex.run, path) != 0) return -1;
  }
  return 0;
}

int SettleFields(ExportCtx& ex) {
  if (EX_BuildFieldList(ex) != 0) return -1;
  const bool measuring =
      ex.choices.dtvMode == DtvMode::Measure && ex.format.Layout() != DataLayout::Internal;
  // Sizes have to be final before EX_AssignLocations adds up the columns, so measuring stands
  // between the two.
  if (measuring && MeasureFields(ex) != 0) return -1;
  return EX_AssignLocations(ex);
}

int WriteMetadata(ExportCtx& ex) {
  switch (ex.format.type) {
    case ExportType::Spss:
      return EX_WriteSpss(ex);
    case ExportType::Sas:
      return EX_WriteSas(ex);
    case ExportType::Quantum:
      return EX_WriteQuantum(ex);
    case ExportType::Sorvane:
    case ExportType::Zorva:
      return EX_WriteKvdFile(ex);
    case ExportType::TripleS:
    case ExportType::Rvqm:
      return ex.format.IsXml() ? EX_WriteTripleSXml(ex) : EX_WriteTripleSText(ex);
    default:
      return 0;
  }
}

int Export(ExportCtx& ex) {
  if (ex.format.IsDelimited()) ex.separator = ChooseSeparator(ex.run);
  std::optional<std::string> baseName = ChooseBaseName(ex);
  // A cancelled name ends the job with success before anything is written; WithSurvey still closes
  // the survey.
  if (!baseName) return 0;
  ex.baseName = std::move(*baseName);
  if (CheckNoInputIsReplaced(ex) != 0 || SettleFields(ex) != 0) return -1;

  // The data comes first: a SAS program states the length of its longest line.
  const bool copies = ex.format.Layout() == DataLayout::Internal;
  if ((copies ? CopyInternalFiles(ex) : WriteDataFile(ex)) != 0) return -1;
  if (WriteMetadata(ex) != 0 || Stopped(ex.run)) return -1;
  return EX_WriteMapFile(ex);
}

int MakeEntryList(ExportCtx& ex) {
  ex.baseName = SetExt(ex.choices.dtvPath, "");
  if (SettleFields(ex) != 0 || WriteEntryList(ex) != 0) return -1;
  return EX_WriteMapFile(ex);
}

int WithSurvey(RunContext& run, const ExportChoices& choices, int (*work)(ExportCtx&)) {
  // `choices.format` must not be null here; the export phase turns back after Cancel.
  ExportCtx ex{run, choices, *choices.format};
  const bool done = OpenSurvey(ex) == 0 && work(ex) == 0;
  // CloseSurvey stands left of && so that it also runs when the job has failed. A failure of
  // either gives -1.
  return CloseSurvey(run) == 0 && done ? 0 : -1;
}

}  // namespace

int EX_ExportData(RunContext& run, const ExportChoices& choices) {
  return WithSurvey(run, choices, Export);
}

int EX_MakeEntryList(RunContext& run, const std::string& dtvPath, bool lowerCase, bool spread) {
  const ExportChoices choices{.format = &FindFormat(ExportType::Fixed),
                              .lowerCase = lowerCase,
                              .spread = spread,
                              .dtvPath = dtvPath};
  return WithSurvey(run, choices, MakeEntryList);
}

}  // namespace zq::exporter
