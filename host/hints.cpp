/*
 * Finds the line of advice that goes with a finding, if there is one. HintFor first compares the
 * finding's message with the texts of kHints, then looks among its details for a script error
 * listed by ScriptErrorHints, and gives an empty view when neither fits. Both lookups compare
 * whole lines, so the texts must come from the same catalogues that produced the finding. The
 * views returned point into constants or into a static list, so the caller may keep them after the
 * finding is gone.
 */
#include "hints.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "driver/export_requests.h"
#include "framework/messages/catalogues.h"

namespace zq::host {
namespace {

// Hints that serve more than one message.
constexpr std::string_view kVariablesChanged =
    "The variables changed since the file was written: \"Runs that share files\" says what to run.";
constexpr std::string_view kTablesChanged =
    "The tables changed since the file was written: \"Runs that share files\" says what to run.";
constexpr std::string_view kCompileForTheData =
    "Compile again for this data: run the phases CEP, not EP.";

// Each row ties a message's identifier, not its wording, to the advice, so a reworded catalogue
// needs no change here. The rows are tried from the top and the first match wins, so a second row
// for the same message would never be reached.
constexpr std::pair<RunMessage, std::string_view> kHints[] = {
    {RunMessage::MissingStartControl, "A script begins with \"START CONTROL,\"."},
    {RunMessage::MissingFinishControl, "\"FINISH CONTROL,\" must come before the first stage."},
    {RunMessage::CompilationFailed,
     "A phase that this run leaves out must have been completed by an earlier run."},
    {RunMessage::FaultyRcp, "This run control parameter is misspelt, or its value is not allowed."},
    {RunMessage::VariableReferencedBeforeDefinition,
     "Is the name misspelt, or its definition faulty or further down?"},
    {RunMessage::VariableWrongType, "A new variable needs its type: DS, DM, DI, DW or DC."},
    {RunMessage::VariableWrongLength, "A misspelt keyword that begins with S gives this too."},
    {RunMessage::ValueOutOfRange, "The variable has no such code."},
    {RunMessage::StatementNotTerminatedProperly,
     "Is a comma or a quote missing, here or on a line above?"},
    {RunMessage::FaultyTableName, "A table's name is # and at most 8 letters or digits."},
    {RunMessage::TableNotPreviouslyDefined,
     "Is the name misspelt, or its definition faulty or further down?"},
    {RunMessage::TableMustBeDouble,
     "Define it with (F=DBL) after its name. A table made by MT from another table takes that "
     "table's precision, whatever its own (F=) says."},
    {RunMessage::StatementOutOfOrder,
     "Is a START or a FINISH missing above? SERIAL must come before the definitions."},
    {RunMessage::FinishNotFound,
     "The script ends within a stage. Is FINISH, its comma, or a quote missing?"},
    {RunMessage::ExpectedNameOrText, "A text stands between straight quotes: 'like this'."},
    {RunMessage::ValuesDoNotAddToTotal,
     "The first number of each rim must be the sum of its targets."},
    {RunMessage::ExpectedClosingAngle, "In a label, < opens a control. Write `< for a plain one."},
    {RunMessage::WrongItemCountInText, "There must be one label for each code, with ; between."},
    {RunMessage::TextNeededForTable,
     "V is its row labels, H its column labels and VT its title: give them with X and XT."},
    {RunMessage::IdfNotCompatible,
     "The variables or the version changed since the file was written: \"Runs that share files\" "
     "says what to run."},
    {RunMessage::DataFileVariablesDiffer, kVariablesChanged},
    {RunMessage::DataFileKindsDiffer, kVariablesChanged},
    {RunMessage::TablesFileTablesDiffer, kTablesChanged},
    {RunMessage::TablesFileCellKindsDiffer, kTablesChanged},
    {RunMessage::CodeForCsvData, kCompileForTheData},
    {RunMessage::CodeForColumnData, kCompileForTheData},
    {RunMessage::NoWriteLeavesNoRecords,
     "Leave out NOWRITE, or give it only to a script that has no TABLES stage."},
    {RunMessage::AddwrtStagesDiffer,
     "The respondents of earlier waves hold the last DATA stage's variables only."},
    {RunMessage::FileIncomplete, "Run in full again the script that wrote it."},
};

// Script errors are told apart by subject as well as by error, because one error can arise for
// many keywords and the advice suits only one of them. The hint is a std::string, not a view,
// because its text is put together at run time.
struct ScriptErrorHint {
  ScriptError error;
  std::string_view subject;
  std::string hint;
};

// The list is built on the first call, since ExportKeywordList() gives its text only at run time.
// Being static, it is never destroyed while a run is summed up, which keeps the views that HintFor
// returns valid.
const std::vector<ScriptErrorHint>& ScriptErrorHints() {
  static const std::vector<ScriptErrorHint> hints = {
      {ScriptError::FaultyRcpKeyword, "EXPORT",
       "EXPORT= takes " + ExportKeywordList() + ", several of them with ; between."},
  };
  return hints;
}

}  // namespace

// The finding's own hint is not looked at here; the caller prefers it and asks for this one only
// when it is empty.
std::string_view HintFor(const Finding& finding) {
  for (const auto& [known, hint] : kHints) {
    if (finding.message == RunMessageText(known)) return hint;
  }
  // True only when a detail equals the line in full; a detail that merely contains it does not
  // count.
  const auto holds = [&](std::string_view line) {
    return std::ranges::find(finding.details, line) != finding.details.end();
  };
  // Both lines must be there, in whatever order: a FaultyRcpKeyword text without the detail
  // "EXPORT" gets no hint.
  for (const ScriptErrorHint& known : ScriptErrorHints()) {
    if (holds(GetMsgText(known.error)) && holds(known.subject)) return known.hint;
  }
  return {};
}

}  // namespace zq::host
