/*
 * Settles the base name that an export's files share. The run's output name with a label for the
 * type is returned as it is, unless the user is to be asked. In that case a save dialog comes back
 * until Accepts takes the chosen name or the user cancels. Accepts first looks for files that rule
 * the name out, and only then asks about replacing existing data.
 */
#include "export/output_name.h"

#include <algorithm>

#include "framework/files/paths.h"
#include "framework/messages/reports.h"
#include "framework/text/strings.h"

namespace zq::exporter {
namespace {

using platform::Files;

// The views point to string literals, so they stay valid for the whole run.
struct Naming {
  ExportType type;
  std::string_view label;
  std::string_view filter;     // Of the save dialog ...
  std::string_view extension;  // ... and of the file that it names.
  bool asksToReplace;
};

constexpr Naming kNamings[] = {
    {ExportType::Fixed80, " Fixed80", "Output data (asc)", ".asc", true},
    {ExportType::Fixed, " Fixed", "Output data (asc)", ".asc", true},
    {ExportType::Csv, " CSV", "Output data (csv)", ".csv", true},
    {ExportType::Spss, " SPSS", "Output SPSS (sps)", ".sps", true},
    {ExportType::Sas, " SAS", "Output SAS (txt)", ".txt", true},
    {ExportType::Quantum, " Quantum", "Output Quantum (asc)", ".asc", true},
    {ExportType::Sorvane, " Sorvane", "Output Brivantel Sorvane (ykwn)", ".ykwn", false},
    {ExportType::Zorva, " ZORVA", "Output ZORVA Brivantel (asc)", ".asc", false},
    {ExportType::TripleS, " SSS", "Output triple-s file (asc)", ".asc", false},
    {ExportType::Rvqm, " RVQM", "Output triple-s file (asc)", ".asc", false},
};
// Stands apart from the table because it shares its type with the Sorvane row, and the search
// there goes by type alone.
constexpr Naming kTamblexNaming = {ExportType::Sorvane, " Tamblex", "Output Sorvane/Tamblex (ykwn)",
                                   ".ykwn", false};

const Naming& NamingOf(const ExportCtx& ex) {
  const ExportType type = ex.format.type;
  if (type == ExportType::Sorvane && ex.run.dialect >= Dialect::Poldex) return kTamblexNaming;
  // The result is used without a test for the end, so each type that gets here needs a row in
  // kNamings.
  return *std::ranges::find(kNamings, type, &Naming::type);
}

// The script's name with another extension is, more often than not, the name of its raw data.
bool ResemblesScript(const RunContext& run, std::string_view path) {
  constexpr std::size_t kExtensionLength = 4;
  const std::string_view script = run.scriptPath;
  // Compares all but the last four characters, dot included, without regard to case. With the
  // script job.abc, the path JOB.asc has the same length and the same first three characters, so
  // it counts as a likeness.
  return path.size() == script.size() &&
         StartsWithNoCase(script, path.substr(0, path.size() - kExtensionLength));
}

// The file that stands in the way of this name, if any.
std::optional<std::string> FindConflict(const ExportCtx& ex, const std::string& base) {
  // It is the script that is reported here, not the name that was tried.
  if (ResemblesScript(ex.run, base + std::string(NamingOf(ex).extension))) return ex.run.scriptPath;
  if (ex.format.type != ExportType::Sorvane) return std::nullopt;
  // For this type either of these two files is enough to rule out the base name, and the first one
  // found is reported.
  for (const char* extension : {".kvd", ".kvw"}) {
    if (Files().Exists(base + extension)) return base + extension;
  }
  return std::nullopt;
}

bool Accepts(const ExportCtx& ex, const std::string& base) {
  if (const std::optional<std::string> conflict = FindConflict(ex, base)) {
    ReportMessageWithPath(ex.run, Message::ExportNameConflict, *conflict);
    return false;
  }
  const std::string dataPath = base + std::string(ex.format.DataExtension());
  // Only the data file is looked for. Types that do not ask are accepted here, but have been
  // through the conflict test above like the rest.
  if (!NamingOf(ex).asksToReplace || !Files().Exists(dataPath)) return true;
  ReportMessageWithPath(ex.run, Message::ExportFileExists, dataPath);
  // Anything but Yes turns the name down, which brings the dialog back and does not end the
  // export.
  return ReportMessageWithPath(ex.run, Message::ConfirmReplace, dataPath,
                               BoxType::YesNoDefaultNo) == Button::Yes;
}

}  // namespace

std::optional<std::string> ChooseBaseName(const ExportCtx& ex) {
  const Naming& naming = NamingOf(ex);
  const std::string usual = SetExt(ex.run.outputBase, naming.label);
  // The usual name does not go through Accepts, which is for names that the user picks.
  if (!ex.choices.askName) return usual;

  // The dialog does not ask about overwriting, since Accepts does so for the data file's own path.
  // The default extension is given without its dot, so .asc becomes asc.
  const platform::FileDialog dialog{
      .purpose = platform::FileDialog::Purpose::Save,
      .title = "Please choose the name for the exported file",
      .folder = ex.run.zqvars.scriptFolder,
      .startName = usual + std::string(naming.extension),
      .filter = std::string(naming.filter),
      .defaultExtension = std::string(naming.extension.substr(1)),
      .asksToOverwrite = false,
  };
  while (const std::optional<std::string> path = platform::AskFileName(dialog)) {
    // The extension that the user typed or was given is dropped, as each file of the export adds
    // its own.
    std::string base = SetExt(*path, "");
    if (Accepts(ex, base)) return base;
  }
  return std::nullopt;
}

}  // namespace zq::exporter
