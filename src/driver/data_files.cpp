#include "driver/data_files.h"

#include <algorithm>
#include <iterator>
#include <tuple>

#include "formats/code/code_file.h"
#include "formats/raw_data/file_types.h"
#include "framework/files/csv_files.h"
#include "framework/files/internal_files.h"
#include "framework/files/paths.h"
#include "framework/messages/log.h"
#include "framework/messages/reports.h"
#include "framework/text/csv.h"
#include "framework/text/run_text.h"
#include "framework/text/strings.h"

namespace zq {
namespace {

using platform::FileDialog;
using platform::Files;
using platform::OpenMode;

constexpr std::size_t kMostNamedFiles = 16;
constexpr std::string_view kDialogTitle = "ZQ - data file name - ";

struct Input {
  char letter;
  Rcp rcp;
  // The question that offers a further file; none for an input of a single file.
  std::optional<Message> another;

  std::string Name() const { return Format("C(%c)", letter); }
};

constexpr Input kInputs[] = {
    {'A', Rcp::DataA, Message::AnotherDataFileA},
    {'B', Rcp::DataB, Message::AnotherDataFileB},
    {'C', Rcp::DataC},
    {'D', Rcp::DataD},
};

std::string WithoutFixedLen(std::string name) {
  StripFixedLen(name);
  return name;
}

bool SuitsDataMode(const RunContext& run, RawDataType type) {
  if (run.csvData) return type == RawDataType::Csv;
  return !run.binaryData || type == RawDataType::Asc || IsColumnBinary(type);
}

void SwitchOnDataMode(RunContext& run, RawDataType type) {
  run.binaryData = run.binaryData || IsColumnBinary(type);
  run.csvData = run.csvData || type == RawDataType::Csv;
}

void AdoptDataMode(RunContext& run, RawDataType type) {
  if (run.binaryData && type == RawDataType::Asc) {
    ZQLog(run, LogLevel::Milestone,
          "With RCP BINARYDATA the data file can only contain standard ASCII characters");
  }
  SwitchOnDataMode(run, type);
}

int CheckDataFileType(RunContext& run, std::string_view folder, std::string_view name) {
  const std::string path = WithoutFixedLen(JoinPath(folder, name));
  const RawDataType type = DataTypeFromExt(path);
  const bool exists = Files().Exists(path);
  if (!exists || !SuitsDataMode(run, type)) {
    ReportMessageWithPath(run, exists ? Message::IncorrectSuffix : Message::FileNotFound, name);
    return -1;
  }
  AdoptDataMode(run, type);
  return 0;
}

// Why a name chosen in the dialog cannot be used, if it cannot.
std::optional<Message> ObjectionTo(const RunContext& run, RawDataType type, OpenMode mode) {
  if (type == RawDataType::Unknown && !run.binaryData) {
    return mode == OpenMode::Read ? std::nullopt : std::optional(Message::IncorrectSuffix);
  }
  if (type == RawDataType::Refused || !SuitsDataMode(run, type)) return Message::FaultyFileName;
  return std::nullopt;
}

int CreateChosenFile(RunContext& run, const std::string& path, OpenMode mode) {
  while (!Files().Open(path, mode)) {
    if (ReportFileMessage(run, Message::UnableToOpen, path, BoxType::RetryCancel) !=
        Button::Retry) {
      return -1;
    }
  }
  return 0;
}

// `mode` is Read, Create or CreateNew. A file to write is only named here: it is made by
// CreateChosenPunchFiles. Nothing when the user gives up.
std::optional<std::string> ChooseDataFile(RunContext& run, std::string_view subject,
                                          OpenMode mode) {
  const bool reading = mode == OpenMode::Read;
  const FileDialog dialog{
      .purpose = reading ? FileDialog::Purpose::Open : FileDialog::Purpose::Save,
      .title = std::string(kDialogTitle).append(subject),
      .folder = run.zqvars.scriptFolder,
      .filter = "Data file (csv,uni,asc,cba,csi)",
      .defaultExtension = "cba"};

  while (std::optional<std::string> path = platform::AskFileName(dialog)) {
    if (reading && CheckDataFileType(run, run.zqvars.scriptFolder, *path) != 0) break;
    const RawDataType type = DataTypeFromExt(*path);
    if (const std::optional<Message> objection = ObjectionTo(run, type, mode)) {
      if (ReportMessageWithPath(run, *objection, *path, BoxType::RetryCancel) == Button::Retry) {
        continue;
      }
      break;
    }
    if (!reading) {
      if (CheckOutputIsNotInput(run, *path) != 0) break;
      AdoptDataMode(run, type);
    }
    if (type == RawDataType::Unknown) ReportMessageWithPath(run, Message::TreatedAsAscii, *path);
    return path;
  }
  return std::nullopt;
}

int ChooseInputFiles(RunContext& run, const Input& input, bool offerMore) {
  std::vector<std::string>& files = DataInputOf(run, input.letter).files;
  do {
    const std::optional<std::string> path = ChooseDataFile(run, input.Name(), OpenMode::Read);
    if (!path) return -1;
    files.push_back(*path);
  } while (offerMore && input.another && files.size() < kMostNamedFiles &&
           ReportMessage(run, *input.another, BoxType::YesNoDefaultNo) == Button::Yes);
  return 0;
}

// The path of the list file that a text of the form "<name>" names; else empty.
std::string ListPathOf(const RunContext& run, const Input& input, std::string_view text) {
  if (!input.another || text.size() < 3 || !text.starts_with('<') || !text.ends_with('>'))
    return {};
  return JoinPath(run.zqvars.scriptFolder, text.substr(1, text.size() - 2));
}

std::vector<std::string_view> NamesOf(const Input& input, std::string_view text) {
  if (text.size() < 2 || text == kAskUser) return {};
  return input.another ? Split(text, ';') : std::vector{text};
}

std::vector<std::string> InRunEncoding(const RunContext& run, std::vector<std::string> fields) {
  for (std::string& field : fields) field = Utf8ToText(run, field);
  return fields;
}

// The first field of each row names a data file, relative to the list's own folder.
int ReadListFile(RunContext& run, const std::string& path, DataInput& data) {
  const std::optional<CsvTable> rows = ReadCsvFile(run, path);
  if (!rows) return -1;
  data.listPath = path;
  const std::string folder = SplitPath(path).folder;
  for (const std::vector<std::string>& row : *rows) {
    const std::string& name = row.front();
    if (&row == &rows->front() && EqualsNoCase(name, "DATAFILE")) {
      data.listHeader = InRunEncoding(run, row);
    } else if (!name.empty()) {
      if (CheckDataFileType(run, folder, name) != 0) return -1;
      data.files.push_back(JoinPath(folder, name));
      data.listRows.push_back(InRunEncoding(run, row));
    }
  }
  if (!data.files.empty()) return 0;
  ZQError(run, ScriptError::EmptyFile, Utf8ToWide(path));
  return -1;
}

int SetDataFileNames(RunContext& run, const Input& input, std::string_view text) {
  DataInput& data = DataInputOf(run, input.letter);
  if (const std::string list = ListPathOf(run, input, text); !list.empty()) {
    return ReadListFile(run, list, data);
  }
  const std::vector<std::string_view> names = NamesOf(input, text);
  if (names.empty()) {
    if (!input.another && text != kAskUser) return 0;
    return ChooseInputFiles(run, input, text.size() != 1);
  }
  if (names.size() > kMostNamedFiles) {
    ReportMessageWithText(run, Message::TooManyDataFiles, Format("C (%c)", input.letter));
    return -1;
  }

  const std::pair modes(run.csvData, run.binaryData);
  for (const std::string_view name : names) {
    if (CheckDataFileType(run, run.zqvars.scriptFolder, name) != 0) {
      // The names are dropped, and with them the data mode that they switched on.
      data.files.clear();
      std::tie(run.csvData, run.binaryData) = modes;
      return ChooseInputFiles(run, input, false);
    }
    data.files.push_back(JoinPath(run.zqvars.scriptFolder, name));
  }
  return 0;
}

int SettleInput(RunContext& run, const Input& input, std::string_view text) {
  if (SetDataFileNames(run, input, text) != 0) return -1;
  const DataInput& data = DataInputOf(run, input.letter);
  LogTextWithPrefix(run, input.Name() + "<listdata>=", data.listPath);
  for (const std::string& path : data.files) LogTextWithPrefix(run, input.Name() + '=', path);
  return 0;
}

std::vector<std::string> DataFilesOfAllInputs(const RunContext& run) {
  std::vector<std::string> files;
  for (const Input& input : kInputs)
    std::ranges::copy(DataInputOf(run, input.letter).files, std::back_inserter(files));
  return files;
}

// A CSV file makes every input CSV, the ones named before it too. Any other file would lose its
// first record as a header, and the rest would be read as blanks.
int CheckAllAreCsv(RunContext& run, const std::vector<std::string>& files) {
  if (!run.csvData) return 0;
  for (const std::string& path : files) {
    if (DataTypeFromExt(WithoutFixedLen(path)) == RawDataType::Csv) continue;
    ReportMessageWithPath(run, Message::IncorrectSuffix, path);
    return -1;
  }
  return 0;
}

// Start-up cannot see a START DATA that the pre-processor supplies; naming data is a sign of one.
bool StartsWithRawData(const RunContext& run, const ParameterBuffer& parameters) {
  return run.firstStage == StageType::Data ||
         (run.firstStage == StageType::None && parameters.Given(Rcp::DataA));
}

bool ReadsRawData(const RunContext& run, const ParameterBuffer& parameters) {
  return run.runExecute && StartsWithRawData(run, parameters);
}

// The files that the text names, as far as their names tell: a list file is read for the names it
// holds when it is there, and the files themselves are not looked at.
int NameInputFiles(RunContext& run, const Input& input, std::string_view text, DataInput& named) {
  const std::string list = ListPathOf(run, input, text);
  if (list.empty()) {
    for (const std::string_view name : NamesOf(input, text)) {
      named.files.push_back(JoinPath(run.zqvars.scriptFolder, name));
    }
    return 0;
  }
  if (!Files().Exists(list)) return 0;

  const std::optional<std::string> rows = ZQReadWholeFile(run, list, Encoding::Utf8);
  if (!rows) return -1;
  named.listPath = list;
  const std::string folder = SplitPath(list).folder;
  for (std::size_t position = 0; position < rows->size() && (*rows)[position] != '\0';) {
    const bool first = position == 0;
    const std::string name = CsvLineFields(*rows, position).front();
    if (!name.empty() && !(first && EqualsNoCase(name, "DATAFILE"))) {
      named.files.push_back(JoinPath(folder, name));
    }
  }
  return 0;
}

// A run that does not read its data has no need of it, but must not write over it either. The
// compiler still needs to know its kind, which the names alone settle, as they do for the run that
// reads it.
int SettleUnreadData(RunContext& run, const ParameterBuffer& parameters) {
  std::vector<std::string> files;
  for (const Input& input : kInputs) {
    DataInput named;
    if (NameInputFiles(run, input, parameters.Text(input.rcp), named) != 0) return -1;
    if (!named.listPath.empty()) run.protectedFiles.push_back(named.listPath);
    std::ranges::copy(named.files, std::back_inserter(run.protectedFiles));
    std::ranges::copy(named.files, std::back_inserter(files));
  }
  if (!run.runCompile || run.noRead || !StartsWithRawData(run, parameters)) return 0;
  for (const std::string& path : files) {
    const RawDataType type = DataTypeFromExt(WithoutFixedLen(path));
    if (SuitsDataMode(run, type)) SwitchOnDataMode(run, type);
  }
  return CheckAllAreCsv(run, files);
}

// The first of the files whose kind is not the one wanted; empty when there is none.
std::string FirstOfOtherKind(const std::vector<std::string>& files, bool csvWanted) {
  const auto other = std::ranges::find_if(files, [&](const std::string& path) {
    return (DataTypeFromExt(WithoutFixedLen(path)) == RawDataType::Csv) != csvWanted;
  });
  return other == files.end() ? "" : *other;
}

// Code compiled for one kind of data finds nothing but blanks and faults in the other. A code file
// that does not record its kind is taken on trust.
int CheckCodeSuitsData(RunContext& run) {
  const std::string codePath =
      MakeKfilePath(run.zqvars.scriptFolder, run.zqvars.scriptName, ExtensionOf(InternalUnit::ICF));
  if (FLOPEN(run, FileUnit::Code, codePath) != 0) return -1;
  const std::optional<CodeFileHeader> header = ReadCodeFileHeader(run, FileUnit::Code);
  FLCLOSE(run, FileUnit::Code);
  const DataKind kind = header ? header->dataKind : DataKind::Unrecorded;
  if (kind != DataKind::Csv && kind != DataKind::Columns) return 0;
  const bool compiledForCsv = kind == DataKind::Csv;
  if (compiledForCsv == run.csvData) return 0;

  ZQLogUtf8(run, LogLevel::Error, codePath);
  const std::string data = FirstOfOtherKind(DataFilesOfAllInputs(run), compiledForCsv);
  RunMessageLogW(run, compiledForCsv ? RunMessage::CodeForCsvData : RunMessage::CodeForColumnData,
                 Utf8ToWide(data));
  return -1;
}

int NamePunchFile(RunContext& run, std::string name, PunchFile& punch) {
  punch.replace = !StripSuffix(name, "(ADD)");
  const bool mustBeNew = punch.replace && StripSuffix(name, "(NEW)");
  punch.path = MakeFullPath(run.zqvars.scriptFolder, name, "");
  const std::string file = WithoutFixedLen(punch.path);
  if (mustBeNew && Files().Exists(file)) {
    RunMessageLogW(run, RunMessage::FileNameAlreadyInUse, Utf8ToWide(file));
    return -1;
  }
  return CheckOutputIsNotInput(run, file);
}

int SettlePunchFile(RunContext& run, std::size_t index, const std::string& text) {
  const int letter = 'A' + static_cast<int>(index);
  PunchFile& punch = run.punchFile[index];
  if (text.starts_with(kAskUser)) {
    const OpenMode mode =
        StartsWithNoCase(text, "<>(NEW)") ? OpenMode::CreateNew : OpenMode::Create;
    punch.path = ChooseDataFile(run, Format("PUNCH (%c)", letter), mode).value_or("");
    if (punch.path.empty()) return -1;
    punch.chosen = mode;
  } else if (!text.empty() && NamePunchFile(run, text, punch) != 0) {
    return -1;
  }
  LogTextWithPrefix(run, Format("P(%c)=", letter), punch.path);
  return 0;
}

}  // namespace

int CreateChosenPunchFiles(RunContext& run) {
  for (const PunchFile& punch : run.punchFile) {
    if (punch.chosen && CreateChosenFile(run, punch.path, *punch.chosen) != 0) return -1;
  }
  return 0;
}

int SettleDataFiles(RunContext& run, const ParameterBuffer& parameters) {
  if (!ReadsRawData(run, parameters)) return SettleUnreadData(run, parameters);
  for (const Input& input : kInputs) {
    // Only input A is asked for when the script does not mention it.
    if (run.noRead || (input.rcp != Rcp::DataA && !parameters.Given(input.rcp))) continue;
    if (Stopped(run) || SettleInput(run, input, parameters.Text(input.rcp)) != 0) return -1;
  }
  if (CheckAllAreCsv(run, DataFilesOfAllInputs(run)) != 0) return -1;
  if (!run.runCompile && CheckCodeSuitsData(run) != 0) return -1;
  for (std::size_t index = 0; index < kPunchFileCount; ++index) {
    if (SettlePunchFile(run, index, parameters.Text(PunchRcp(index))) != 0) return -1;
  }
  return 0;
}

}  // namespace zq
