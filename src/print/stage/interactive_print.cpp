/*
 * Runs a dialog loop in which the user moves the current table and sets a page number until a
 * table is accepted or the dialog is cancelled. Moves change stage.currentTable at once, and the
 * size of the directory stands there for the end. The page number reaches pr.pages only when a
 * table is accepted.
 */
#include "print/stage/interactive_print.h"

#include "framework/help.h"
#include "framework/text/numbers.h"
#include "framework/text/strings.h"
#include "platform/user_interface.h"
#include "print/stage/table_setup.h"

namespace zq::print {
namespace {

constexpr int kHighestPage = 32767;

// The order must match the texts in `choices`, since the index of the chosen text is compared with
// these values.
enum Choice : std::size_t { kPrint, kSkip, kTableName, kPageNumber, kHelp };

// Moves to the next table that is to be printed, or to the end, and from there to the first.
void SkipTable(COMPRI& pr, PrintStage& stage) {
  const int count = static_cast<int>(stage.tableDir.size());
  int& current = stage.currentTable;
  // With 3 printable tables, 1 moves to 2, 2 to 3, which is the end, and 3 back to 0. A table that
  // cannot be set up also stops the search and stays current.
  for (current = current < count ? current + 1 : 0; current < count; ++current) {
    const std::optional<TablePart> part = PR_SetupTablePart(pr, stage, {current});
    if (!part || part->opt.IsOn(Opt::PTB)) return;
  }
}

void AskTableName(PrintStage& stage) {
  const std::string name = platform::AskText("Table name").value_or("");
  if (const std::optional<int> index = FindTable(stage, Trim(name))) {
    stage.currentTable = *index;
  } else {
    platform::Beep();
  }
}

void AskPageNumber(int& page) {
  // A cancelled or unreadable answer counts as 0, which is out of range, so the page stays as it
  // was.
  const std::int64_t typed = ParseInt64(platform::AskText("Page number").value_or("")).value_or(0);
  if (typed >= 1 && typed <= kHighestPage) {
    page = static_cast<int>(typed);
  } else {
    platform::Beep();
  }
}

}  // namespace

std::optional<int> PR_IntPrtDlgProc(COMPRI& pr, PrintStage& stage) {
  const std::string choices[] = {"OK to print", "Skip table", "Table name", "Page number", "Help"};
  int page = pr.pages.pageNumber + 1;
  while (!Stopped(pr.run)) {
    const bool atEnd = stage.currentTable >= std::ssize(stage.tableDir);
    const std::string name = atEnd ? "{end}" : stage.tableDir[stage.currentTable].name;
    const std::optional<std::size_t> choice =
        platform::AskChoice(Format("Table %s, page %d", name.c_str(), page), choices, kPrint);
    if (!choice) break;
    if (*choice == kPrint && !atEnd) {
      // The counter holds the number before the page to come, just as `page` started one above it.
      pr.pages.pageNumber = page - 1;
      return stage.currentTable;
    }
    if (*choice == kPrint) platform::Beep();
    if (*choice == kSkip) SkipTable(pr, stage);
    if (*choice == kTableName) AskTableName(stage);
    if (*choice == kPageNumber) AskPageNumber(page);
    if (*choice == kHelp) ShowHelp(HelpTopic::InteractivePrint);
  }
  return std::nullopt;
}

}  // namespace zq::print
