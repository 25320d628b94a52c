/*
 * Reads the opening section of a script line by line, up to the statement that starts the first
 * stage, a fault or the end of the text. Each line is cleaned of comments and split at commas
 * outside quotes; a statement may run over several lines, so its text so far waits in the Reader.
 * Every completed statement moves the Reader's place onward or is stored, and that place decides
 * how the next one is understood.
 */
#include "driver/control_section.h"

#include <algorithm>
#include <utility>

#include "driver/parameters.h"
#include "framework/files/text_files.h"
#include "framework/text/strings.h"

namespace zq {
namespace {

constexpr std::size_t kLongestTitle = 256;

// The order matters: NoteUnfinishedLine and ReadControlSection compare places with >= and < to
// tell whether FINISH CONTROL has been taken.
enum class Place { BeforeStart, Inside, AfterTitle, AfterFinish, Done };

struct Reader {
  ControlSection section;
  Place place = Place::BeforeStart;
  int line = 0;
  ControlStatement statement;  // So far: it may go on over several lines.
  int openBrackets = 0;        // Of a pre-processor command behind the section.
};

// Setting Done stops both the character loop and the line loop, so the first fault is the one
// kept. Statements stored before it stay in the section.
void Fail(Reader& reader, RunMessage fault, int line) {
  reader.section.fault = fault;
  reader.section.faultLine = line;
  reader.place = Place::Done;
}

// Pre-processor commands may stand between the section and the first stage.
std::string WithoutCommands(std::string_view line, int& openBrackets) {
  // The depth is tested after '[' raises it and before ']' lowers it, so both brackets go with
  // what they enclose: "A[B]C" gives "AC". The caller keeps the depth, which lets a command span
  // lines. A '!' outside brackets ends the line; inside, it is part of the command.
  std::string kept;
  for (const char c : line) {
    if (c == '!' && openBrackets == 0) break;
    if (c == '[') ++openBrackets;
    if (openBrackets == 0) kept += c;
    if (c == ']' && openBrackets > 0) --openBrackets;
  }
  return kept;
}

// Cuts off the comment. A doubled bracket becomes one bracket with a blank on its outer side.
std::string CleanLine(std::string line) {
  // The index moves past both characters of a pair, so a bracket that has been kept is not paired
  // again: "a[[b]]c" becomes "a [b] c". Brackets are treated alike inside and outside quotes, but
  // a '!' within quotes is text.
  bool quoted = false;
  for (std::size_t i = 0; i < line.size(); ++i) {
    if (line[i] == '\'') {
      quoted = !quoted;
    } else if (line[i] == '!' && !quoted) {
      line.resize(i);
    } else if (line.compare(i, 2, "[[") == 0) {
      line[i++] = ' ';
    } else if (line.compare(i, 2, "]]") == 0) {
      line[++i] = ' ';
    }
  }
  return std::string(RTrim(line));
}

// Expects the text as TakeLine leaves it, in upper case without blanks. Matching only the
// beginning lets options follow, as in "STARTDATA(NOREAD)".
StageType StageStartedBy(std::string_view statement) {
  constexpr std::pair<std::string_view, StageType> kStarts[] = {
      {"STARTDATA", StageType::Data},    {"STARTTABLES", StageType::Tables},
      {"STARTMANIP", StageType::Manip},  {"STARTPRINT", StageType::Print},
      {"STARTSHEET", StageType::Sheets}, {"STARTDECK", StageType::Deck},
  };
  for (const auto& [words, stage] : kStarts) {
    if (statement.starts_with(words)) return stage;
  }
  return StageType::None;
}

void TakeStatement(Reader& reader) {
  // Leaves an empty statement behind, so that the text after the comma starts afresh with its own
  // line number.
  auto [statement, line] = std::exchange(reader.statement, {});
  ControlSection& section = reader.section;
  if (reader.place == Place::BeforeStart) {
    reader.place = Place::Inside;
    if (!statement.starts_with("STARTCONTROL")) Fail(reader, RunMessage::MissingStartControl, line);
  } else if (statement.starts_with("FINISHCONTROL")) {
    // What follows in a script that is only pre-processed need not be a stage.
    const bool ppOnly =
        std::ranges::any_of(section.statements, IsPPOnlyStatement, &ControlStatement::text);
    reader.place = ppOnly ? Place::Done : Place::AfterFinish;
  } else if (reader.place == Place::AfterFinish) {
    // Whatever comes first behind the section ends the reading, even if it starts no stage;
    // firstStage is then None.
    section.firstStage = StageStartedBy(statement);
    section.noRead = statement.starts_with("STARTDATA(NOREAD)");
    reader.place = Place::Done;
  } else if (!statement.empty()) {
    section.statements.push_back({std::move(statement), line});
  }
}

void TakeLine(Reader& reader, std::string_view line) {
  if (line.starts_with('*') && reader.place != Place::BeforeStart) {
    // A title is accepted once, since the place never returns to Inside after it.
    if (reader.place != Place::Inside) {
      return Fail(reader, RunMessage::DuplicateHeaderIgnored, reader.line);
    }
    reader.section.title = CutUtf8(line.substr(1), kLongestTitle);
    reader.place = Place::AfterTitle;
    return;
  }
  // Quotes do not carry over to the next line, though the statement does.
  bool quoted = false;
  for (const char c : line) {
    // A comma earlier on this line may have ended the reading; the rest of the line must not be
    // collected.
    if (reader.place == Place::Done) return;
    // Repeated until a character is kept, so a statement that begins after blanks or on a later
    // line gets the line of its first character.
    if (reader.statement.text.empty()) reader.statement.line = reader.line;
    if (c == '\'') {
      quoted = !quoted;
    } else if (quoted) {
      reader.statement.text += c;
    } else if (c == ',') {
      TakeStatement(reader);
    } else if (c != ' ' && c != '\t') {
      reader.statement.text += ToUpper(c);
    }
  }
}

void NoteUnfinishedLine(Reader& reader) {
  const std::string& text = reader.statement.text;
  // Called after each line, when any text still waiting has had no comma. "A=1" without a comma is
  // noted, "A=" is not, and only the first such line is recorded.
  if (reader.place >= Place::AfterFinish || reader.section.unfinishedLine != 0) return;
  if (text.empty() || text.ends_with('=') || text.ends_with(';')) return;
  reader.section.unfinishedLine = reader.line;
}

// Where a section without an end should have ended: at the first stage, or else on the last line.
int LineOfMissingFinish(const Reader& reader) {
  // A stage start met before FINISH CONTROL was stored like any parameter, so it can be found
  // again here.
  for (const auto& [text, line] : reader.section.statements) {
    if (StageStartedBy(text) != StageType::None) return line;
  }
  return reader.line;
}

}  // namespace

ControlSection ReadControlSection(std::string_view script) {
  Reader reader;
  std::size_t position = 0;
  while (reader.place != Place::Done) {
    int emptyLines = 0;
    std::optional<std::string> line = GetBufferLine(script, position, script.size(), &emptyLines);
    if (!line) break;
    reader.line += emptyLines + 1;
    // Must come before CleanLine, which would turn doubled brackets into single ones and upset the
    // depth.
    if (reader.place == Place::AfterFinish) line = WithoutCommands(*line, reader.openBrackets);
    TakeLine(reader, CleanLine(std::move(*line)));
    NoteUnfinishedLine(reader);
  }
  // The text ran out. After FINISH CONTROL that is no fault, and firstStage stays None.
  if (reader.place < Place::AfterFinish) {
    Fail(reader, RunMessage::MissingFinishControl, LineOfMissingFinish(reader));
  }
  return std::move(reader.section);
}

}  // namespace zq
