/*
 * Groups the tables to be printed into units, each a first table with those that continue it, and
 * then names a unit and ranks its parts. NextUnit finds the end of a unit by reading one table too
 * many, which it keeps as leftOver for FirstTable to begin the next. The reader also remembers
 * that the tables have ended, while TableNumbers carries the last name and the automatic number
 * from unit to unit.
 */
#include "print/stage/print_units.h"

#include <algorithm>
#include <numeric>
#include <utility>

#include "framework/messages/reports.h"
#include "framework/text/strings.h"
#include "print/layout/ranking.h"
#include "print/layout/row_layout.h"
#include "print/stage/interactive_print.h"
#include "print/stage/table_setup.h"
#include "print/statistics/row_statistics.h"

namespace zq::print {
namespace {

enum SummaryKey { kByFirstRow = 1, kByMean = 2 };  // RNS

std::optional<TablePart> NextTable(COMPRI& pr, UnitReader& reader) {
  PrintStage& stage = reader.stage;
  if (reader.ended) return std::nullopt;
  std::optional<TableRequest> request;
  if (stage.usePrintCode) {
    request = PR_NextPrintStageTable(pr, stage, reader.faulty);
  } else if (stage.currentTable < std::ssize(stage.tableDir)) {
    request = TableRequest{stage.currentTable++};
  }
  std::optional<TablePart> part = request ? PR_SetupTablePart(pr, stage, *request) : std::nullopt;
  // A faulty instruction or a table that cannot be set up ends the reading, just as the end of the
  // tables does.
  reader.ended = !part;
  return part;
}

std::optional<TablePart> FirstTable(COMPRI& pr, UnitReader& reader) {
  std::optional<TablePart> leftOver = std::exchange(reader.leftOver, std::nullopt);
  if (pr.run.intPrint) {
    // The current table already lies one past the table left over. Stepping back proposes that
    // table again, and it is then set up afresh.
    if (leftOver) --reader.stage.currentTable;
    // This also clears an earlier end, since the user may go back to a table before it.
    reader.ended = !PR_IntPrtDlgProc(pr, reader.stage);
  } else if (leftOver) {
    return leftOver;
  }
  return NextTable(pr, reader);
}

bool Continues(COMPRI& pr, const TablePart& first, const TablePart& next) {
  if (!next.opt.IsOn(Opt::CON)) return false;
  if (next.entry.columns == first.entry.columns &&
      next.entry.sigColumns == first.entry.sigColumns) {
    return true;
  }
  ReportMessageWithText(pr.run, Message::ContinuationShapeDiffers, next.hashName);
  return false;
}

double SortKey(const PrintUnit& unit, const TablePart& part) {
  const int position = RankPosition(unit.First());
  double key = kUndefinedReal;
  if (part.opt.Number(Opt::RNS) == kByFirstRow) {
    key = FetchRowWithStatistics(unit, part, kFirstDataRow).weighted[position];
  } else if (part.opt.Number(Opt::RNS) == kByMean && position < std::ssize(part.stats.colStats)) {
    key = part.stats.colStats[position].mean;
  }
  return IsNumber(key) ? key : kUndefinedReal;
}

// A missing key is the lowest of all.
bool PR_CmpSortKeyAsc(double first, double second) { return first < second; }
bool PR_CmpSortKeyDesc(double first, double second) { return first > second; }

}  // namespace

std::vector<TablePart> NextUnit(COMPRI& pr, UnitReader& reader) {
  std::optional<TablePart> first = FirstTable(pr, reader);
  if (!first) return {};
  first->opt.Set(Opt::CON, false);
  std::vector<TablePart> parts;
  parts.push_back(std::move(*first));
  while (std::optional<TablePart> next = NextTable(pr, reader)) {
    // Such a table is passed over before the test for continuation, so it neither joins the unit
    // nor ends it.
    if (!next->opt.IsOn(Opt::PTB)) continue;
    if (!Continues(pr, parts.front(), *next)) {
      reader.leftOver = std::move(next);
      break;
    }
    parts.push_back(std::move(*next));
  }
  return parts;
}

void NameUnit(std::vector<TablePart>& parts, TableNumbers& numbers) {
  const FormatOptions& opt = parts.front().opt;
  std::string id = parts.front().outputId;
  // Without AID the letters are taken out, so T12A becomes 12.
  if (!opt.IsOn(Opt::AID)) std::erase_if(id, IsLetter);
  // The name is compared before an automatic number can replace it, and it is remembered even
  // without ATN.
  const bool sameName = std::exchange(numbers.lastTableName, id) == id;
  if (opt.IsOn(Opt::ATN)) {
    // From 7, a new name gives 8, while HTN or a repeated name keeps 7. An STN of 20 gives 20 in
    // either case, and counting goes on from there.
    if (!opt.IsOn(Opt::HTN) && !sameName) ++numbers.autoTableNumber;
    if (opt.IsOn(Opt::STN)) numbers.autoTableNumber = opt.Number(Opt::STN);
    id = std::to_string(numbers.autoTableNumber);
  }
  for (TablePart& part : parts) {
    part.outputId = id;
    part.logText = Format("Table %s output as %s", part.hashName.c_str(), id.c_str());
  }
}

void RankSummaryTables(PrintUnit& unit) {
  if (unit.First().opt.Number(Opt::RNS) <= 0) return;
  // The first table gets no key. It stays in front, because the sorted range begins at the first
  // part that has one.
  std::vector<double> keys{kUndefinedReal};
  for (const TablePart& part : std::span(unit.parts).subspan(1))
    keys.push_back(SortKey(unit, part));

  std::vector<int> order(keys.size());
  std::iota(order.begin(), order.end(), 0);
  const auto hasKey = [&](int index) { return IsNumber(keys[index]); };
  const auto first = std::ranges::find_if(order, hasKey);
  if (first == order.end()) return;
  // One past the last part with a key. Keys of none, 3, none, 8, none give the range from 1 to 3,
  // and sorting it downwards makes the order 0, 3, 1, 2, 4. Parts with equal keys keep their
  // order.
  const auto end = std::find_if(order.rbegin(), order.rend(), hasKey).base();
  std::ranges::stable_sort(first, end,
                           unit.First().opt.IsOn(Opt::RNA) ? PR_CmpSortKeyAsc : PR_CmpSortKeyDesc,
                           [&](int index) { return keys[index]; });
  Reorder(unit.parts, order);
}

}  // namespace zq::print
