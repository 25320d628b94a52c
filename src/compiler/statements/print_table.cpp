// PRINTTABLE: one instruction for the printer, with the table's name and settings for this
// printing.

#include "compiler/code/emitter.h"
#include "compiler/code/format_settings.h"
#include "compiler/directory/tables.h"
#include "compiler/labels/label_writer.h"
#include "compiler/listing/diagnostics.h"
#include "compiler/reader/constants.h"
#include "compiler/reader/names.h"
#include "compiler/reader/statement_reader.h"
#include "compiler/statements/statements.h"
#include "compiler/work_area.h"
#include "framework/text/strings.h"

namespace zq::compiler {
namespace {

// Width of the instruction's name field, which holds the name the printed table goes by.
constexpr std::size_t kOutputNameBytes = 20;

// ["(ID=" literal ")"]
std::optional<std::string> ReadOutputName(COMRTI& rt, const TableDirEntry& table) {
  // The table's own name is passed on as it is; a literal gets a closing zero byte, added after
  // any cut.
  if (!rtkeywd(rt, "(ID=")) return table.name;
  if (Current(rt) != '\'') return Refuse(rt, RunMessage::TextStringEmptyOrMissing);
  const auto name = ReadLiteral(rt);
  if (!name || CloseBracket(rt) != 0) return std::nullopt;
  return std::string(rt.run.zqvars.utf8Text ? CutUtf8(*name, kOutputNameBytes) : *name) + '\0';
}

// ["(F" ["ORMAT"] "=" options ")"]
std::optional<Words> ReadOptionWords(COMRTI& rt) {
  Words words;
  // The keyword is read in two steps, so that both "(F=" and "(FORMAT=" arrive at the equals sign.
  if (!rtkeywd(rt, "(F")) return words;
  rtkeywd(rt, "ORMAT");
  if (rtexpect(rt, '=', RunMessage::ExpectedEquals) != 0) return std::nullopt;
  const auto pairs = rtfmtPairs(rt);
  if (!pairs || CloseBracket(rt) != 0) return std::nullopt;
  // The limit is on pairs, checked before they are packed; rtptab emits the number of words
  // instead.
  if (pairs->size() > kOptionCount) return Refuse(rt, RunMessage::TooManyNamesInList);
  for (const OptionPair pair : *pairs) AppendOptionPair(words, pair);
  return words;
}

// "%" name
std::optional<SpecialText> ReadSpecialTextName(COMRTI& rt) {
  // A missing "%", a faulty name and an unknown name all end in the same refusal.
  const auto name = rtaccept(rt, '%') ? rtname3(rt) : std::nullopt;
  const auto text = name ? FindSpecialText(*name) : std::nullopt;
  return text ? text : Refuse(rt, RunMessage::FaultySpecialTextName);
}

// [name { "/" name }] ")": the table takes those special texts as they now stand.
int ResetSpecialTexts(COMRTI& rt, TableDirEntry& table) {
  // Starting from the stored directory keeps the position of a special text that the list does not
  // name.
  auto directory =
      ReadSpecialTexts(rt.run, FileUnit::Labels, table.LabelsPosition(table.specialTexts));
  if (!directory) return AbortOnDamage(rt, "Special texts");
  // An empty list skips the loop but still writes the directory again below.
  for (bool more = Current(rt) != ')'; more; more = rtaccept(rt, '/')) {
    const auto text = ReadSpecialTextName(rt);
    if (!text) return -1;
    (*directory)[*text] = RelativePosition(table, rt.labels.specialPos[*text]);
  }
  // The loop ends at the first character that is not a slash, so what fails here is most likely a
  // missing separator.
  if (rtexpect(rt, ')', RunMessage::ExpectedSlash) != 0) return -1;
  // The directory goes out as a new record. The caller's table is a local copy, so without the
  // update after this line the new position would be lost.
  table.specialTexts = RelativePosition(table, rtlrec(rt, EncodeSpecialTexts(*directory)));
  rttabfUpdate(rt, table);
  return 0;
}

}  // namespace

// "#" name [output name] [options] ["(RS=" special texts]
int rtptab(COMRTI& rt) {
  // The engine would stumble over the instruction.
  if (rt.stage.type < StageType::Print) return Fail(rt, RunMessage::StatementNotInThisStage);
  auto table = rttabref(rt);
  if (!table) return -1;
  rt.texts.current = {CurrentItem::Kind::Table, table->name};

  // The bracketed settings have a fixed order: output name, format options, special texts.
  const auto outputName = ReadOutputName(rt, *table);
  if (!outputName) return -1;
  const auto options = ReadOptionWords(rt);
  if (!options || (rtkeywd(rt, "(RS=") && ResetSpecialTexts(rt, *table) != 0)) return -1;

  // Emitted last, when the settings have been accepted. The word count goes before the option
  // words and tells how many follow.
  OBJECT(rt, Opcode::PT);
  OBJECTN(rt, Pack(CopyPadded(table->name, kTableNameBytes),
                   CopyPadded(*outputName, kOutputNameBytes), options->size(), *options));
  return EndStatement(rt);
}

}  // namespace zq::compiler
