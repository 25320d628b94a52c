#include "export/convert/data_convert.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "export/convert/copy_data.h"
#include "formats/raw_data/card_codecs.h"
#include "framework/files/paths.h"
#include "framework/help.h"
#include "framework/messages/reports.h"
#include "framework/text/numbers.h"
#include "framework/text/strings.h"
#include "platform/file_system.h"

namespace zq::exporter {
namespace {

struct TypeRow {
  RawDataType type;
  std::string_view extension;
  std::string_view name;
};

constexpr TypeRow kTypeTable[] = {
    {RawDataType::Cba, "cba", "Lumox Binary data"}, {RawDataType::Asc, "asc", "ASCII character"},
    {RawDataType::Csi, "csi", "IBM swapped"},       {RawDataType::Cbi, "cbi", "IBM"},
    {RawDataType::Cbe, "cbe", "Quantum"},           {RawDataType::Cbc, "cbc", "Column expanded"},
    {RawDataType::Cbr, "cbr", "Packed 120 byte"},   {RawDataType::Cbd, "cbd", "ASCII 80 byte"},
    {RawDataType::Cbt, "cbt", "At added"},          {RawDataType::Cbj, "cbj", "Top 12"},
    {RawDataType::Cbu, "cbu", "Bottom 12"},         {RawDataType::Cbg, "cbg", "Gyrated"},
    {RawDataType::Csa, "csa", "Swapped cba"},       {RawDataType::Cst, "cst", "Swapped cbt"},
    {RawDataType::Csj, "csj", "Swapped cbj"},       {RawDataType::Csu, "csu", "Swapped cbu"},
    {RawDataType::Csg, "csg", "Swapped cbg"},       {RawDataType::Uni, "uni", "Unicode"},
};

constexpr std::string_view kInputFilter =
    "Column binary (cba), ASCII 80 (asc), Column binary (other), Unknown type (*)";

// A smaller number of columns stands for the default.
constexpr std::size_t kMinColumns = 11;

const TypeRow& RowOf(RawDataType type) {
  return *std::ranges::find(kTypeTable, type, &TypeRow::type);
}

std::string LabelOf(const TypeRow& row) {
  return std::string(row.name) + " (" + std::string(row.extension) + ')';
}

bool HasExtension(std::string_view name, const TypeRow& row) {
  return EndsWithNoCase(name, '.' + std::string(row.extension));
}

struct ConvertState {
  RunContext& run;
  CopySettings settings;
  bool failed = false;  // A conversion was refused or failed.
  bool closed = false;
};

// An empty answer keeps the present number.
std::size_t AskNumber(std::string_view label, std::size_t present) {
  const std::string prompt = std::string(label) + " [" + std::to_string(present) + "]:";
  while (const std::optional<std::string> line = platform::AskText(prompt)) {
    const std::string_view answer = Trim(*line);
    if (answer.empty()) break;
    if (std::ranges::all_of(answer, IsDigit)) return static_cast<std::size_t>(SafeAtol(answer));
    platform::Beep();
  }
  return present;
}

std::size_t AskColumns(std::size_t present) {
  const std::size_t columns = AskNumber("Columns", present);
  return columns < kMinColumns ? kDefaultCopyColumns : std::min(columns, kMaxRecordColumns);
}

RawDataType AskType(std::string_view prompt, RawDataType present) {
  std::vector<std::string> labels;
  for (const TypeRow& row : kTypeTable) labels.push_back(LabelOf(row));
  const auto preset = static_cast<std::size_t>(&RowOf(present) - kTypeTable);
  return kTypeTable[platform::AskChoice(prompt, labels, preset).value_or(preset)].type;
}

void ChooseInput(ConvertState& state) {
  CopySettings& settings = state.settings;
  settings.inputName = platform::AskFileName({.purpose = platform::FileDialog::Purpose::Open,
                                              .title = "Please choose the data file to copy",
                                              .folder = state.run.zqvars.scriptFolder,
                                              .startName = settings.inputName,
                                              .filter = std::string(kInputFilter),
                                              .defaultExtension = "cba"})
                           .value_or("");
  for (const TypeRow& row : kTypeTable) {
    if (HasExtension(settings.inputName, row)) settings.inputType = row.type;
  }
}

void ChooseOutputType(ConvertState& state) {
  state.settings.outputType = AskType("Type of file for Output", state.settings.outputType);
  state.settings.outputName.clear();
}

// A layout of characters writes a column of several punches as '?'. Input of characters has no
// such columns.
std::optional<Message> WarningOfLostPunches(const CopySettings& settings) {
  if (settings.outputType == RawDataType::Asc && settings.inputType != RawDataType::Asc) {
    return Message::MultiPunchInAscii;
  }
  if (settings.outputType == RawDataType::Uni && settings.inputType != RawDataType::Asc &&
      settings.inputType != RawDataType::Uni) {
    return Message::MultiPunchInUnicode;
  }
  return std::nullopt;
}

bool AcceptsLossOfPunches(ConvertState& state) {
  const std::optional<Message> warning = WarningOfLostPunches(state.settings);
  return !warning || MsgBox(state.run, *warning, BoxType::OkCancel) == Button::Ok;
}

std::optional<std::string> AskOutputName(const ConvertState& state) {
  const CopySettings& settings = state.settings;
  const TypeRow& row = RowOf(settings.outputType);
  const bool sameType = settings.inputType == settings.outputType;
  return platform::AskFileName({.purpose = platform::FileDialog::Purpose::Save,
                                .title = "Please choose the new data file to save",
                                .folder = state.run.zqvars.scriptFolder,
                                .startName = sameType ? "" : SetExt(settings.inputName, ""),
                                .filter = LabelOf(row),
                                .defaultExtension = std::string(row.extension)});
}

std::optional<Message> ObjectionTo(const CopySettings& settings, std::string_view outputName) {
  if (platform::Files().SameFile(outputName, settings.inputName)) return Message::FileInUse;
  if (!HasExtension(outputName, RowOf(settings.outputType))) return Message::IncorrectSuffix;
  return std::nullopt;
}

void ChooseOutputAndConvert(ConvertState& state) {
  if (!AcceptsLossOfPunches(state)) return;
  const std::optional<std::string> chosen = AskOutputName(state);
  if (!chosen) return;

  const std::string name = CutSecondDot(*chosen);
  state.settings.outputName.clear();
  if (const std::optional<Message> objection = ObjectionTo(state.settings, name)) {
    MsgBoxText(state.run, *objection, name);
    state.failed = true;
    return;
  }
  // The file dialog has asked about the name as it was typed, not about this one.
  if (name != *chosen && !platform::MayWriteFile(name)) return;
  state.settings.outputName = name;
  if (CopyData(state.run, state.settings) != 0) state.failed = true;
}

// One line of the dialog, and what choosing it does.
struct Control {
  std::string label;
  std::string value;
  void (*act)(ConvertState&);
  bool enabled = true;
  bool previews = false;
};

std::vector<Control> ControlsOf(const ConvertState& state) {
  const CopySettings& now = state.settings;
  const auto shownName = [&](const std::string& name) {
    return name.empty() ? name : RelativePath(name, state.run.zqvars.scriptFolder);
  };
  const auto shownSwitch = [](bool on) { return on ? "yes" : "no"; };
  const bool inputChosen = !now.inputName.empty();
  return {
      {.label = "Input data file name",
       .value = shownName(now.inputName),
       .act = ChooseInput,
       .previews = true},
      {.label = "Type of file for Input",
       .value = LabelOf(RowOf(now.inputType)),
       .act =
           [](ConvertState& s) {
             s.settings.inputType = AskType("Type of file for Input", s.settings.inputType);
           },
       .enabled = inputChosen,
       .previews = true},
      {.label = "Columns (input)",
       .value = std::to_string(now.inputColumns),
       .act =
           [](ConvertState& s) { s.settings.inputColumns = AskColumns(s.settings.inputColumns); },
       .previews = true},
      {.label = "Padding",
       .value = std::to_string(now.padding),
       .act =
           [](ConvertState& s) { s.settings.padding = AskNumber("Padding", s.settings.padding); },
       .previews = true},
      {.label = "Blank lines OK",
       .value = shownSwitch(now.blankOk),
       .act = [](ConvertState& s) { s.settings.blankOk = !s.settings.blankOk; },
       .previews = true},
      {.label = "Type of file for Output",
       .value = LabelOf(RowOf(now.outputType)),
       .act = ChooseOutputType},
      {.label = "Columns (output)",
       .value = std::to_string(now.outputColumns),
       .act =
           [](ConvertState& s) {
             s.settings.outputColumns = AskColumns(s.settings.outputColumns);
           }},
      {.label = "Multi per input",
       .value = shownSwitch(now.multiPerInput),
       .act = [](ConvertState& s) { s.settings.multiPerInput = !s.settings.multiPerInput; },
       .enabled = now.inputColumns > now.outputColumns,
       .previews = true},
      {.label = "Output data file name",
       .value = shownName(now.outputName),
       .act = ChooseOutputAndConvert,
       .enabled = inputChosen},
      {.label = "Close", .act = [](ConvertState& s) { s.closed = true; }},
      {.label = "Help", .act = [](ConvertState&) { ShowHelp(HelpTopic::Convert); }},
  };
}

std::string LineOf(const Control& control) {
  return control.label + (control.value.empty() ? "" : ": " + control.value) +
         (control.enabled ? "" : "  (not available)");
}

// Shows the dialog and carries out one command. A control keeps its number while it is disabled,
// so that answers can be prepared in a file.
void DataConvertDlgProc(ConvertState& state) {
  const std::vector<Control> controls = ControlsOf(state);
  std::vector<std::string> lines;
  for (const Control& control : controls) lines.push_back(LineOf(control));
  const std::optional<std::size_t> choice = platform::AskChoice("Data copy and convert", lines);
  if (!choice) {
    state.closed = true;
  } else if (const Control& control = controls[*choice]; control.enabled) {
    control.act(state);
    if (control.previews) CopyDataPreview(state.run, state.settings);
  } else {
    platform::Beep();
  }
}

}  // namespace
}  // namespace zq::exporter

namespace zq {

int DataConvert(RunContext& run) {
  exporter::ConvertState state{.run = run};
  while (!state.closed) exporter::DataConvertDlgProc(state);
  return state.failed ? Abort(run) : 0;
}

}  // namespace zq
