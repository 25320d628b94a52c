#include "findings.h"

#include <algorithm>
#include <map>
#include <optional>
#include <ranges>
#include <set>
#include <span>
#include <sstream>
#include <tuple>
#include <unordered_map>
#include <utility>

#include "driver/control_section.h"
#include "driver/phases.h"
#include "driver/startup.h"
#include "framework/files/output_names.h"
#include "framework/files/paths.h"
#include "framework/files/text_files.h"
#include "framework/messages/log.h"
#include "framework/messages/notices.h"
#include "framework/messages/reports.h"
#include "framework/text/csv.h"
#include "framework/text/numbers.h"
#include "framework/text/strings.h"
#include "platform/code_page.h"
#include "preproc/reader/sources.h"

namespace zq::host {
namespace {

using Lines = std::vector<std::string_view>;

// Between a line's number and the file that holds it, in the listing and in the pre-processor's
// report.
constexpr std::string_view kInFile = " in ";

bool Accept(std::string_view& text, std::string_view prefix) {
  if (!text.starts_with(prefix)) return false;
  text.remove_prefix(prefix.size());
  return true;
}

std::string ReadText(const std::string& path) {
  return WithPlainLineEnds(DecodeText(PeekAtFile(path)));
}

std::string FilePlace(std::string_view path) {
  return RelativePath(path, platform::CurrentFolder());
}

std::string LinePlace(std::string_view path, int line) {
  return FilePlace(path) + ':' + std::to_string(line);
}

// The listing and the pre-processor name an inserted file as the script did.
std::string SourcePath(const FinishedRun& run, std::string_view name) {
  return preproc::LocateSource(SplitPath(run.script).folder, name);
}

// What follows the label on the first line of information that begins with it.
std::optional<std::string_view> LoggedValue(const Lines& log, std::string_view label) {
  for (std::string_view line : log) {
    if (Accept(line, "  ") && Accept(line, label)) return line;
  }
  return std::nullopt;
}

// As in "F 302 Variable referenced before definition".
bool IsRunMessage(std::string_view line) {
  constexpr std::size_t kNumberEnd = 5;
  return line.size() > kNumberEnd && IsLetter(line[0]) && line[1] == ' ' &&
         std::ranges::all_of(line.substr(2, 3), IsDigit) && line[kNumberEnd] == ' ';
}

bool IsWarning(const Finding& diagnostic) { return diagnostic.message.starts_with("W "); }

// The compiler's diagnostics.

// Without a listing the compiler writes to the log, beginning with the script's name, and any
// listing on the disk is that of an earlier run.
std::string ListingOf(const FinishedRun& run, const Lines& log) {
  if (!LoggedValue(log, "Starting compilation")) return {};
  if (LoggedValue(log, run.script) == "") return run.log.text;
  const std::optional<std::string_view> output = LoggedValue(log, "OUTPUT=");
  const std::string base =
      output ? MakeFullPath(SplitPath(run.script).folder, *output, "stp") : run.script;
  return ReadText(MakeListingName(base, LoggedValue(log, "OLDNAMES") == ""));
}

bool LeavesQuoteOpen(std::string_view line) {
  char quote = '\0';
  for (std::size_t i = 0; i < line.size() && line[i] != '!'; ++i) {
    if (line[i] == '`') {
      ++i;
    } else if (line[i] == quote) {
      quote = '\0';
    } else if (quote == '\0' && (line[i] == '\'' || line[i] == '"')) {
      quote = line[i];
    }
  }
  return quote != '\0';
}

// A text may run over many lines, so the compiler notices a missing quote long after the fact.
void PointToOpenQuote(Finding& diagnostic, const std::string& path, int lastLine) {
  std::istringstream source(ReadText(path));
  std::string line;
  for (int number = 1; number <= lastLine && std::getline(source, line); ++number) {
    if (Trim(line).starts_with('*') || !LeavesQuoteOpen(line)) continue;
    diagnostic.details.push_back(Format("Line %d leaves a quote open", number) +
                                 (line.find('!') == line.npos ? "." : ": a ! begins a comment."));
    return;
  }
}

// place: "at line " number " in " path | "in substituted text"
void Locate(const FinishedRun& run, Finding& diagnostic, std::string_view place, bool firstError) {
  if (!Accept(place, "at line ")) {
    diagnostic.place = FilePlace(run.script) + ", " + std::string(place);
    return;
  }
  const int line = LeadingInteger(place);
  while (!place.empty() && !Accept(place, kInFile)) place.remove_prefix(1);
  const std::string path = SourcePath(run, place);
  diagnostic.place = LinePlace(path, line);
  if (firstError) PointToOpenQuote(diagnostic, path, line);
}

// Each takes three lines: its place, the characters read last, and its message. That for a missing
// text goes on to name the table, as in "H  for #AGE", and a note may follow to say what to write.
std::vector<Finding> ReadDiagnostics(const FinishedRun& run, std::string_view listing) {
  std::vector<Finding> diagnostics;
  const Lines lines = Split(listing, '\n');
  const std::string textNeeded = RunMessageText(RunMessage::TextNeededForTable);
  int errors = 0;
  for (std::size_t i = 0; i + 2 < lines.size(); ++i) {
    std::string_view place = Trim(lines[i]);
    std::string_view read = Trim(lines[i + 1]);
    std::string_view message = Trim(lines[i + 2]);
    const bool error = Accept(place, ">>  Error ");
    if (!error && !Accept(place, ">>  Warning ")) continue;
    if (!Accept(read, ">>  Last few chars parsed were {") || !Accept(message, ">>")) continue;

    const std::string detail = message == textNeeded && i + 3 < lines.size()
                                   ? std::string(Trim(lines[i + 3]))
                                   : "Read so far: " + std::string(read.substr(0, read.rfind('}')));
    std::string_view note = i + 3 < lines.size() ? Trim(lines[i + 3]) : "";
    diagnostics.push_back({.message = std::string(message),
                           .details = {detail},
                           .hint = Accept(note, ">>  Note: ") ? std::string(note) : ""});
    Locate(run, diagnostics.back(), place, error && ++errors == 1);
  }
  return diagnostics;
}

// The control section.

std::vector<Finding> ControlFindings(const FinishedRun& run, const ControlSection& control) {
  // A comma that is missing is the cause of whatever else is wrong with the section.
  if (control.unfinishedLine != 0) {
    return {{LinePlace(run.script, control.unfinishedLine),
             "This line runs on into the next: is a comma or a quote missing?"}};
  }
  // A run that opened its log had no quarrel with the section.
  if (control.faultLine == 0 || !run.log.path.empty()) return {};
  return {{LinePlace(run.script, control.faultLine), RunMessageText(control.fault)}};
}

// As the log holds it.
std::string AsLogged(std::string_view text) { return WideToUtf8(OnOneLine(Utf8ToWide(text))); }

// A file in angle brackets lists the data files.
std::string_view WithoutListBrackets(std::string_view file) {
  file = Trim(file);
  return file.size() > 2 && file.starts_with('<') && file.ends_with('>')
             ? file.substr(1, file.size() - 2)
             : file;
}

// As in "p.asc(NEW)".
std::string_view WithoutFileOption(std::string_view file) {
  const std::size_t open = file.rfind('(');
  return file.ends_with(')') && open != file.npos && open > 0 ? file.substr(0, open) : file;
}

// Start-up names a parameter in full, by its keyword, or by a file that it lists, in any case.
// Each of these is looked up, so that a subject is never compared with every parameter.
class ParameterIndex {
 public:
  template <typename Parameters>
  explicit ParameterIndex(const Parameters& parameters) {
    std::size_t position = 0;
    for (const std::string_view written : parameters) {
      const std::string logged = AsLogged(written);
      const std::string_view parameter = logged;
      // The log keeps only the start of a long one.
      for (const std::string& whole : {logged, AsLogged(SubjectAsLogged(written, /*utf8=*/true))}) {
        Add(whole_, whole, position);
        std::vector<std::size_t>& positions = everyWhole_[ToUpper(whole)];
        if (positions.empty() || positions.back() != position) positions.push_back(position);
      }
      if (const std::size_t equals = parameter.find('='); equals != parameter.npos) {
        const std::string keyword = ToUpper(parameter.substr(0, equals));
        Add(keywords_, keyword, position);
        for (const std::string_view file : Split(parameter.substr(equals + 1), ';')) {
          const std::string_view name = WithoutListBrackets(file);
          Add(files_, FileNameOf(name), position);
          Add(files_, FileNameOf(WithoutFileOption(name)), position);
          if (keyword == "IDF" || keyword == "ITF") Add(scripts_, SplitPath(name).name, position);
        }
      }
      ++position;
    }
  }

  // The position of the first parameter that one of the subjects names.
  std::optional<std::size_t> FirstNamed(const Lines& subjects) const {
    std::optional<std::size_t> first;
    const auto consider = [&](const Names& names, const std::string& name) {
      const auto found = names.find(name);
      if (found != names.end() && (!first || found->second < *first)) first = found->second;
    };
    for (const std::string_view subject : subjects) {
      const std::string name = ToUpper(subject);
      consider(whole_, name);
      consider(keywords_, name);
      consider(files_, ToUpper(FileNameOf(subject)));
      // IDF= and ITF= name a script, and start-up the internal file that it looked for.
      consider(scripts_, ToUpper(SplitPath(subject).name));
    }
    return first;
  }

  // Every position of a parameter that is written in full more than once.
  std::span<const std::size_t> Repeats(std::string_view subject) const {
    const auto found = everyWhole_.find(ToUpper(subject));
    return found == everyWhole_.end() ? std::span<const std::size_t>() : found->second;
  }

 private:
  using Names = std::unordered_map<std::string, std::size_t>;  // In upper case, to a position.

  // A name keeps the first position that has it.
  static void Add(Names& names, std::string_view name, std::size_t position) {
    names.try_emplace(ToUpper(name), position);
  }

  Names whole_;
  Names keywords_;
  Names files_;
  Names scripts_;
  std::unordered_map<std::string, std::vector<std::size_t>> everyWhole_;
};

// Where start-up read its parameters: the command line, then the control section's statements.
struct ParameterPlaces {
  ParameterPlaces(const FinishedRun& run, const ControlSection& control)
      : commandLine(run.parameters),
        statements(control.statements | std::views::transform(&ControlStatement::text)) {}

  ParameterIndex commandLine;
  ParameterIndex statements;
  // How many of the parameters written in full more than once have been credited, by name.
  std::unordered_map<std::string, std::size_t> credited;
};

// Messages that name neither their parameter nor its value, and the keyword of the parameter.
std::optional<std::string_view> KeywordOf(std::string_view line) {
  if (line == RunMessageText(RunMessage::FaultyPrinterControl)) return "CC";
  if (line == GetMsgText(ScriptError::DtvFileMissing)) return "EXPORT";
  return std::nullopt;
}

// A parameter that is written in full more than once, the same, is reported each time in the order
// read: the command line, then the statements.
std::optional<std::string> PlaceOfRepeat(const FinishedRun& run, const ControlSection& control,
                                         ParameterPlaces& places, const Lines& subjects) {
  for (const std::string_view subject : subjects) {
    const std::span<const std::size_t> typed = places.commandLine.Repeats(subject);
    const std::span<const std::size_t> written = places.statements.Repeats(subject);
    if (typed.size() + written.size() < 2) continue;
    const std::size_t earlier = places.credited[ToUpper(subject)]++;
    if (earlier < typed.size()) return "command line";
    if (earlier - typed.size() < written.size())
      return LinePlace(run.script, control.statements[written[earlier - typed.size()]].line);
  }
  return std::nullopt;
}

// The line of a list of data files, named by a parameter as "<list.csv>", whose first field names
// one of the subjects.
std::optional<std::string> PlaceInListFile(const FinishedRun& run, const ControlSection& control,
                                           const Lines& subjects) {
  std::vector<std::string_view> parameters(run.parameters.begin(), run.parameters.end());
  for (const ControlStatement& statement : control.statements) parameters.push_back(statement.text);
  for (const std::string_view parameter : parameters) {
    const std::size_t equals = parameter.find('=');
    if (equals == parameter.npos) continue;
    const std::string_view value = Trim(parameter.substr(equals + 1));
    const std::string_view name = WithoutListBrackets(value);
    if (name == value) continue;
    const std::string list = platform::NativePath(JoinPath(SplitPath(run.script).folder, name));
    const std::string read = ReadText(list);
    // A NUL ends the text for the reader of CSV, which would stop there.
    const std::string_view text = std::string_view(read).substr(0, read.find('\0'));
    int line = 1;
    for (std::size_t position = 0; position < text.size();) {
      const std::size_t start = position;
      const std::vector<std::string> fields = CsvLineFields(text, position);
      const auto names = [&](std::string_view subject) {
        return !fields.empty() && EqualsNoCase(Trim(fields.front()), subject);
      };
      if (std::ranges::any_of(subjects, names)) return LinePlace(list, line);
      line += static_cast<int>(std::ranges::count(text.substr(start, position - start), '\n'));
    }
  }
  return std::nullopt;
}

std::string PlaceOfParameter(const FinishedRun& run, const ControlSection& control,
                             ParameterPlaces& places, Lines subjects) {
  if (std::optional<std::string> repeat = PlaceOfRepeat(run, control, places, subjects))
    return *repeat;
  for (const std::string_view line : Lines(subjects)) {
    if (const std::optional<std::string_view> keyword = KeywordOf(line))
      subjects.push_back(*keyword);
  }
  if (places.commandLine.FirstNamed(subjects)) return "command line";
  const std::optional<std::size_t> statement = places.statements.FirstNamed(subjects);
  if (statement) return LinePlace(run.script, control.statements[*statement].line);
  return PlaceInListFile(run, control, subjects).value_or(FilePlace(run.script));
}

// The questions of start-up.

constexpr std::string_view kNoFileNamed = "A file is needed, and none was named";

// The letter of the punch file that a parameter names, as in "P(B)=x"; A for "P=x".
std::optional<char> PunchFileOf(std::string_view parameter) {
  if (!Accept(parameter, "PUNCH") && !Accept(parameter, "P")) return std::nullopt;
  if (parameter.starts_with('=')) return 'A';
  constexpr std::size_t kEquals = 3;  // In "(B)=".
  if (parameter.size() <= kEquals || parameter[0] != '(' || parameter[2] != ')' ||
      parameter[kEquals] != '=') {
    return std::nullopt;
  }
  const char letter = parameter[1];
  return letter >= 'A' && letter < 'A' + static_cast<int>(kPunchFileCount) ? std::optional(letter)
                                                                           : std::nullopt;
}

bool AsksForFile(std::string_view parameter) {
  return parameter.substr(parameter.find('=') + 1).starts_with(kAskUser);
}

// Start-up names the data files before the punch files, and logs each name as "C(A)=...".
bool NamedEveryDataFile(const Lines& log, const ControlSection& control,
                        const std::vector<std::string>& parameters) {
  if (control.noRead) return true;
  const auto named = [&](char letter) {
    const std::string input = Format("C(%c)", letter);
    return LoggedValue(log, input + '=') || LoggedValue(log, input + "<listdata>=");
  };
  if (!named('A')) return false;
  return std::ranges::all_of(std::string_view("BCD"), [&](char letter) {
    const auto given = [&](const std::string& parameter) {
      return parameter.starts_with(Format("C(%c)=", letter)) ||
             parameter.starts_with(Format("CARDS(%c)=", letter));
    };
    return !std::ranges::any_of(parameters, given) || named(letter);
  });
}

// A question asked, and cancelled, leaves nothing in the log: it is the first whose answer is
// missing. The command line is read before the control section, and the first setting counts.
Finding UnansweredQuestion(const FinishedRun& run, const ControlSection& control,
                           const Lines& log) {
  std::vector<std::string> parameters;
  std::vector<std::string> places;
  for (const std::string_view parameter : run.parameters) {
    parameters.push_back(ToUpper(parameter));
    places.emplace_back("command line");
  }
  for (const ControlStatement& statement : control.statements) {
    parameters.push_back(statement.text);
    places.push_back(LinePlace(run.script, statement.line));
  }

  // The punch files are asked for in the order of their letters.
  const bool dataFilesNamed = NamedEveryDataFile(log, control, parameters);
  for (std::size_t index = 0; dataFilesNamed && index < kPunchFileCount; ++index) {
    const char letter = static_cast<char>('A' + index);
    const auto first = std::ranges::find(parameters, std::optional(letter), PunchFileOf);
    if (first == parameters.end() || !AsksForFile(*first) ||
        LoggedValue(log, Format("P(%c)=", letter))) {
      continue;
    }
    return {places[first - parameters.begin()],
            std::string(kNoFileNamed),
            {Format("The control section names punch file %c with P(%c)=.", letter, letter)}};
  }
  // A script that starts with its PRINT stage prints the tables of an earlier run.
  if (control.firstStage == StageType::Print) {
    return {FilePlace(run.script),
            std::string(kNoFileNamed),
            {"The control section names the tables of an earlier run with ITF=."}};
  }
  return {FilePlace(run.script),
          std::string(kNoFileNamed),
          {"The control section names raw data with C=, and an earlier run with IDF=."}};
}

// The log.

struct LogEntry {
  bool inStartup = false;
  std::string_view stage;  // As in "3 (manip)"; empty outside the stages.
  Lines lines;             // A run message is the last, after the lines that it is about.
};

// The summary says these in its own way.
bool IsTally(std::string_view line) {
  constexpr std::string_view kTallies[] = {"Errors so far ", "Warnings ", "Missing text sets ",
                                           "ZQ run failed and aborted"};
  return std::ranges::any_of(kTallies, [&](auto tally) { return line.starts_with(tally); });
}

// A message about a subject repeats the subject logged just above it.
std::string_view WithoutSubject(std::string_view line, std::string_view above) {
  if (above.empty() || !line.starts_with(above)) return line;
  std::string_view message = line.substr(above.size());
  return Accept(message, kSubjectSeparator) ? message : line;
}

// Error lines that follow each other belong together, except a data error or warning that is a
// line of its own.
std::vector<LogEntry> ReadLogEntries(const Lines& log) {
  std::vector<LogEntry> entries;
  LogEntry entry{.inStartup = true};
  const auto endEntry = [&] {
    if (!entry.lines.empty()) entries.push_back(entry);
    entry.lines.clear();
  };
  std::string_view above;  // The error line before, as logged.
  for (std::string_view line : log) {
    if (Accept(line, ">>")) {
      const std::string_view logged = line;
      line = Trim(WithoutSubject(line, above));
      above = logged;
      if (IsNoticeOfItsOwn(line)) endEntry();
      if (!line.empty() && !IsTally(line)) entry.lines.push_back(line);
      if (IsRunMessage(line) || IsNoticeOfItsOwn(line)) endEntry();
      continue;
    }
    // A question goes on from the error line above it, its subject, in a line of information.
    if (std::string_view question = line; !above.empty() && Accept(question, "  ") &&
                                          Accept(question, above) &&
                                          Accept(question, kSubjectSeparator)) {
      entry.lines.push_back(Trim(question));
    }
    above = {};
    endEntry();
    if (line.ends_with(kStartupCompleted)) entry.inStartup = false;
    if (line.ends_with(" seconds processing")) entry.stage = {};
    if (Accept(line, "= Stage ")) entry.stage = line;
  }
  endEntry();
  return entries;
}

// The pre-processor ends its report with the place of the fault, as in "Error occurred at line 6,
// position 19 in /jobs/job.stp".
std::optional<std::string> PreprocessorPlace(const FinishedRun& run, const Lines& lines) {
  for (std::string_view line : lines) {
    if (!Accept(line, "Error occurred at line ")) continue;
    const int number = LeadingInteger(line);
    const std::size_t in = line.find(kInFile);
    if (in != line.npos)
      return LinePlace(SourcePath(run, line.substr(in + kInFile.size())), number);
  }
  return std::nullopt;
}

Finding FindingOf(const FinishedRun& run, const ControlSection& control, ParameterPlaces& places,
                  LogEntry entry) {
  Finding finding{entry.inStartup
                      ? PlaceOfParameter(run, control, places, entry.lines)
                      : PreprocessorPlace(run, entry.lines).value_or(FilePlace(run.script))};
  if (!entry.stage.empty()) finding.place.append(", stage ").append(entry.stage);
  Lines& lines = entry.lines;
  if (IsRunMessage(lines.back())) std::ranges::rotate(lines, lines.end() - 1);
  finding.message = lines.front();
  finding.details.assign(lines.begin() + 1, lines.end());
  return finding;
}

std::vector<Finding> WithoutRepeats(const std::vector<Finding>& findings) {
  std::vector<Finding> distinct;
  std::map<std::tuple<std::string, std::string, std::vector<std::string>>, std::size_t> indexes;
  for (const Finding& finding : findings) {
    const auto [known, isNew] =
        indexes.try_emplace({finding.place, finding.message, finding.details}, distinct.size());
    if (isNew) {
      distinct.push_back(finding);
    } else {
      ++distinct[known->second].times;
    }
  }
  return distinct;
}

std::int64_t CountRejectedRecords(const Lines& log) {
  std::int64_t count = 0;
  for (std::string_view line : log) {
    if (Accept(line, "  Write commands rejected ")) count += LeadingInteger(line);
  }
  return count;
}

}  // namespace

Findings GatherFindings(const FinishedRun& run) {
  const Lines log = Split(run.log.text, '\n');
  const ControlSection control = ReadControlSection(ReadText(run.script));
  const std::vector<Finding> diagnostics = ReadDiagnostics(run, ListingOf(run, log));
  const std::vector<LogEntry> entries = ReadLogEntries(log);
  ParameterPlaces places(run, control);

  Findings findings{
      .rejectedRecords = CountRejectedRecords(log),
      .stoppedByUser = std::ranges::find(log, ">>" + std::string(kRunStoppedByUser)) != log.end()};
  findings.compileWarnings = static_cast<int>(std::ranges::count_if(diagnostics, IsWarning));
  findings.compileErrors = static_cast<int>(diagnostics.size()) - findings.compileWarnings;

  // Under PPONLY the script need not have a control section.
  std::vector<Finding> list;
  if (!LoggedValue(log, "PPONLY")) list = ControlFindings(run, control);
  for (const LogEntry& entry : entries) {
    if (entry.inStartup) list.push_back(FindingOf(run, control, places, entry));
  }
  // Only a cancelled question ends start-up without a word.
  if (entries.empty() && !log.empty() &&
      run.log.text.find(kStartupCompleted) == std::string::npos) {
    list.push_back(UnansweredQuestion(run, control, log));
  }
  std::set<std::string_view> listed;
  for (const Finding& diagnostic : diagnostics) {
    listed.insert(diagnostic.message);
    list.push_back(diagnostic);
  }
  for (const LogEntry& entry : entries) {
    const bool shownAlready = entry.lines.size() == 1 && listed.contains(entry.lines.front());
    if (!entry.inStartup && !shownAlready) {
      list.push_back(FindingOf(run, control, places, entry));
    }
  }
  findings.list = WithoutRepeats(list);
  return findings;
}

}  // namespace zq::host
