/*
 * Fills the gaps in the texts of the tables made since the stage began, then warns of those still
 * lacking. The texts come from the row and column variables, and a text that a table already has
 * is kept. Filling comes before the print test, so tables that are not printed are completed too
 * but never warned about.
 */
#include "compiler/texts/text_check.h"

#include "compiler/code/format_settings.h"
#include "compiler/directory/variables.h"
#include "compiler/listing/diagnostics.h"
#include "compiler/listing/listing.h"
#include "compiler/work_area.h"

namespace zq::compiler {
namespace {

// An axis without a variable has no texts to give.
VarDirEntry AxisVariable(const COMRTI& rt, int number) {
  // Variable numbers count from 1, so one equal to the size is still valid.
  if (number == 0 || number > std::ssize(rt.variables.entries)) return {};
  return VariableByNumber(rt, number);
}

// Position 0 stands for no text. The first fallback that has one wins, so the order of the calls
// sets the precedence.
void FillIn(std::uint32_t& text, std::uint32_t fallback) {
  if (text == 0) text = fallback;
}

void CompleteTexts(const COMRTI& rt, TableDirEntry& table, const FormatOptions& options) {
  const VarDirEntry rows = AxisVariable(rt, table.rowVariable);
  const VarDirEntry columns = AxisVariable(rt, table.columnVariable);
  FillIn(table.textV, rows.textV);
  FillIn(table.textH, columns.textH);
  if (!options.IsOn(Opt::CON)) {
    FillIn(table.textVT, rows.textVT);
    // This must precede the next line, which may fill textHT and so hide that the table had none
    // of its own.
    if (table.textHT == 0) table.columnLabels = columns.textV;
    FillIn(table.textHT, columns.textHT);
  }
  if (options.IsOn(Opt::BTV) || options.IsOn(Opt::UCS) || options.IsOn(Opt::PEC)) {
    FillIn(table.textBT, rows.textBT);
  } else if (options.IsOn(Opt::TTT)) {
    FillIn(table.textBT, columns.textBT);
  }
  // The row variable goes first, and the column variable serves only if there is still no text.
  FillIn(table.textFT, rows.textFT);
  FillIn(table.textFT, columns.textFT);
}

int ReportMissingTexts(COMRTI& rt, const TableDirEntry& table, const SourcePlace& definedAt,
                       bool continuation) {
  // A single row or column needs no label, and an IT text makes up for a missing VT. A
  // continuation table can lack only V.
  const struct {
    const char* text;
    bool missing;
  } needs[] = {
      {"V ", table.textV == 0 && table.rows != 1 && table.kind == TableKind::Counts},
      {"H ", table.textH == 0 && table.columns != 1 && !continuation},
      {"VT", table.textVT == 0 && table.textIT == 0 && !continuation},
  };
  int count = 0;
  for (const auto& [text, missing] : needs) {
    if (!missing) continue;
    rterrorAt(rt, RunMessage::TextNeededForTable, definedAt);
    rtlist(rt, text + (" for #" + table.name));
    ++count;
  }
  return count;
}

}  // namespace

int rttxchk(COMRTI& rt) {
  int missing = 0;
  TableDirectory& tables = rt.tables;
  for (auto number = static_cast<std::size_t>(rt.stage.tablesBefore);
       number < tables.entries.size(); ++number) {
    TableDirEntry& table = tables.entries[number];
    const FormatOptions options = rtfmtld(rt, table);
    // A table that is not printed now can still be printed by a print stage.
    CompleteTexts(rt, table, options);
    if (!options.IsOn(Opt::PTB)) continue;
    missing += ReportMissingTexts(rt, table, tables.definedAt[number], options.IsOn(Opt::CON));
  }
  return missing;
}

}  // namespace zq::compiler
