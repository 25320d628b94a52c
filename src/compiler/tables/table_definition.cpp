/*
 * Compiles a table statement from its name to the "=", then hands a TableDefinition to rttabx or
 * rtmanx for the rest. An unknown name means a new table: the head fills in the entry, rttabx has
 * rttspace reserve a place for it, and AddTable enters it in the directory last, so a failed body
 * leaves no entry. A known name is a redefinition: the head narrows the target to the cells named,
 * and no entry is added. Options travel in rt.run.opt, so the head must be compiled before the
 * body.
 */
#include "compiler/tables/table_definition.h"

#include <algorithm>
#include <utility>

#include "compiler/code/format_settings.h"
#include "compiler/directory/tables.h"
#include "compiler/labels/text_fields.h"
#include "compiler/listing/diagnostics.h"
#include "compiler/reader/names.h"
#include "compiler/reader/statement_reader.h"
#include "compiler/texts/text_compiler.h"
#include "compiler/work_area.h"
#include "framework/messages/reports.h"

namespace zq::compiler {
namespace {

constexpr std::int64_t kCellAlignment = 8;

// These steer the compiler or the count, and are not taken from a table's first definition.
constexpr Opt kOptionsOfTheStatement[] = {Opt::ITB, Opt::ITC, Opt::ITR, Opt::OBJ,
                                          Opt::SIG, Opt::WRT, Opt::TLT, Opt::TTV};
constexpr Opt kOptionsOpenToRedefinition[] = {Opt::ITB, Opt::ITC, Opt::ITR, Opt::WFS};

// ["(ID=" text ")"]; 0 without one.
std::optional<std::uint32_t> ReadIdentifier(COMRTI& rt) {
  if (!rtkeywd(rt, "(ID=")) return 0;
  const auto text = CompileText(rt, TextKind::Identifier);
  // An empty optional means failure, while a missing identifier gives 0, so callers must test the
  // optional and not its value.
  if (!text || CloseBracket(rt) != 0) return std::nullopt;
  return text;
}

// ["(F=" options ")"] [identifier]
int CompileNewHead(COMRTI& rt, TableDirEntry& table, bool continuation) {
  if (continuation) rt.run.opt.Set(Opt::CON, 1);
  table.specialTexts = rt.labels.specialsDirPos;
  if (rtkeywd(rt, "(F=") && (rtfmt(rt) != 0 || CloseBracket(rt) != 0)) return -1;
  if (rt.run.opt.IsOn(Opt::DBL)) table.cellKind = CellKind::DoubleUnweighted;
  if (rt.stage.select.wrWeight) table.cellKind = CellKind::DoubleEffective;
  const auto identifier = ReadIdentifier(rt);
  table.textID = identifier.value_or(0);
  return identifier ? 0 : -1;
}

void TakeStoredOptions(COMRTI& rt, const TableDirEntry& table) {
  FormatOptions stored = rtfmtld(rt, table);
  for (const Opt option : kOptionsOfTheStatement) stored.Set(option, rt.run.opt.Number(option));
  rt.run.opt = stored;
}

// options ")"
int ChangeStoredOptions(COMRTI& rt) {
  const auto pairs = rtfmtPairs(rt);
  if (!pairs) return -1;
  for (const OptionPair pair : *pairs) {
    // A pair that repeats the current value passes for any option, so a redefinition may restate
    // the first head. Pairs are applied as they are checked, so a second pair for one option is
    // compared with the value just set.
    if (rt.run.opt.Number(pair.option) == pair.value) continue;
    if (std::ranges::count(kOptionsOpenToRedefinition, pair.option) == 0) {
      return Fail(rt, RunMessage::FormatInRedefinedTable);
    }
    rt.run.opt.Set(pair);
  }
  return CloseBracket(rt);
}

// ["(F=" options ")"] [identifier] [part-id]. The table keeps its first identifier.
int CompileRedefinitionHead(COMRTI& rt, const TableDirEntry& table, TablePart& target) {
  rterror(rt, RunMessage::RedefinedTable);
  if (rt.statementCode != Statement::ManipTable) TakeStoredOptions(rt, table);
  if ((rtkeywd(rt, "(F=") && ChangeStoredOptions(rt) != 0) || !ReadIdentifier(rt)) return -1;
  const auto part = rtcellsp(rt, table);
  if (part) target = *part;
  return part ? 0 : -1;
}

int AddTable(COMRTI& rt, TableDirEntry& table) {
  table.filterCode = static_cast<std::uint16_t>(rt.texts.filterCode);
  table.stage = static_cast<std::uint16_t>(rt.stageNumber);
  TakeGlobalTexts(rt, table);
  table.formatRecord = TableFormatRecord(rt);
  return rttabfAdd(rt, table);
}

// Positions count from 1, so aligned ones are 1, 9, 17 and so on: 9 stays 9, since 15 / 8 * 8 + 1
// = 9, and 10 moves up to 17.
std::int64_t Aligned(std::int64_t position) {
  return (position - 1 + kCellAlignment - 1) / kCellAlignment * kCellAlignment + 1;
}

std::string_view ProductName(Dialect dialect) {
  if (dialect == Dialect::Brivantel) return "Brivantel ZQ";
  if (dialect == Dialect::Poldex) return "Poldex";
  return dialect == Dialect::Tamblex ? "Tamblex" : "ZORVA ZQ";
}

}  // namespace

// ["#"] name head "=" body
int rttab(COMRTI& rt) {
  BeginTableFormats(rt);
  rtaccept(rt, '#');
  const auto name = rttabnm(rt);
  if (!name) return -1;
  // Set before the head is read; a later text statement that names no target takes this table.
  rt.texts.current = {CurrentItem::Kind::Table, *name};

  const bool continuation = rt.statementCode == Statement::PlusTabulate;
  if (continuation) rt.statementCode = Statement::Tabulate;
  // The "+" form has become Tabulate by now, so it is converted here too, and rtmanx then compiles
  // the body.
  if (rt.stage.type == StageType::Manip && rt.statementCode == Statement::Tabulate) {
    rterror(rt, RunMessage::ObsoleteSyntax);
    rt.statementCode = Statement::ManipTable;
  }

  const auto existing = rttabfFind(rt, *name);
  TableDefinition definition{.isNew = !existing, .target = {}};
  TableDirEntry& table = definition.target.table;
  table.name = *name;
  const int head = existing ? CompileRedefinitionHead(rt, *existing, definition.target)
                            : CompileNewHead(rt, table, continuation);
  if (head != 0 || rtexpect(rt, '=', RunMessage::ExpectedEquals) != 0) return -1;
  if ((rt.statementCode == Statement::Tabulate ? rttabx : rtmanx)(rt, definition) != 0) return -1;
  return existing ? 0 : AddTable(rt, table);
}

// Both sizes come from the kinds and the shape, so these must not change afterwards. The list of
// values ends right before the cells, and any padding goes in front of it: with countSpace 1 and a
// list of 20 bytes, 21 is aligned to 25, and the list starts at 5.
int rttspace(COMRTI& rt, TableDefinition& definition) {
  TableDirEntry& table = definition.target.table;
  const std::int64_t position = Aligned(rt.tables.countSpace + ValueListSpace(table));
  const std::int64_t end = position + CellSpace(table);
  // Checked before anything is stored, so a failure leaves countSpace and the table's position as
  // they were.
  if (!std::in_range<std::int32_t>(end)) {
    ZQMessageBox("Too much table space used for a tables stage, run terminated",
                 ProductName(rt.run.dialect));
    Fail(rt, RunMessage::FaultyRecordSize);
    return Abort(rt.run);
  }
  table.itfPosition = static_cast<std::uint32_t>(position);
  rt.tables.countSpace = end;
  definition.target = WholeTable(table);
  return 0;
}

std::int64_t CellSpace(const TableDirEntry& table) {
  const std::size_t bytesPerCell = CellBytes(table.cellKind) * SectionCount(table.cellKind);
  return std::int64_t{RowLength(table)} * table.rows * static_cast<std::int64_t>(bytesPerCell);
}

std::int64_t ValueListSpace(const TableDirEntry& table) {
  if (!IsValueTable(table.kind)) return 0;
  return static_cast<std::int64_t>(kValueListHeadBytes + ValueBytes(table.kind) * table.values);
}

}  // namespace zq::compiler
