/*
 * Fills the figures of each row in a print unit by one pass over its parts in order. A RowWalk
 * carries the bases in force, which a rebasing row replaces for itself and the rows after it, even
 * in later parts. For a shown row the values are fetched and converted first, then the percentages
 * are taken from them, and last the markers of significance. The columns must already be laid out,
 * since total flags and range groups are read from them.
 */
#include "print/figures/unit_figures.h"

#include "print/figures/cell_rules.h"
#include "print/figures/media_columns.h"
#include "print/figures/percentages.h"
#include "print/statistics/row_statistics.h"
#include "print/statistics/table_statistics.h"

namespace zq::print {
namespace {

// What carries over from one row to the next, and from one part to the next.
struct RowWalk {
  COMPRI& pr;
  PercentRules rules;
  std::vector<int> rangeGroups;  // MMC
  std::shared_ptr<const Bases> bases;
  std::vector<double> percentAbove;  // CRV: the sums since the bases came into force.
};

// The first total column, hidden ones at the start passed over: a table that does not show the
// total column can have a total of its own.
int TableTotalPosition(const PrintUnit& unit) {
  int first = 0;
  for (const ColLabelEntry& column : unit.cols) {
    if (!column.isTotal || column.column < kTotalColumn) continue;
    if (column.column <= kFirstDataColumn && !column.IsPrinted()) continue;
    // The lowest position wins, not the first entry, because totals can stand on the right or out
    // of order. Zero means that none has been found yet.
    if (first == 0 || column.Position() < first) first = column.Position();
  }
  return first == 0 ? kTotalPosition : first;
}

RowWalk StartWalk(COMPRI& pr) {
  RowWalk walk{pr};
  std::vector<bool>& totals = walk.rules.colTotalFlag;
  totals.resize(pr.unit.First().rowCells());
  // Flagged even when the table has no entry for its total column, so that the shares still have a
  // base.
  totals[kTotalPosition] = true;
  std::vector<int> printed;
  for (const ColLabelEntry& column : pr.unit.cols) {
    // Collected in the order shown, hidden columns left out, because RangeGroups counts its groups
    // of four in printed columns.
    if (column.IsPrinted()) printed.push_back(column.column);
    if (column.isTotal) totals[column.Position()] = true;
  }
  walk.rangeGroups = RangeGroups(printed, pr.unit.First().entry.columns);
  return walk;
}

RowValues ValuesOf(const RowWalk& walk, const TablePart& part, int row) {
  RowValues values = FetchRowWithStatistics(walk.pr.unit, part, row);
  // Bases are fetched through here too, so under MMC they are ranges just like the rows divided by
  // them.
  if (part.opt.IsOn(Opt::MMC)) PR_RangeCalc(values, walk.rangeGroups, part.opt.Number(Opt::MMC));
  return values;
}

void Rebase(RowWalk& walk, const TablePart& part, int row) {
  Bases bases{ValuesOf(walk, part, row)};
  bases.shares = PR_BaseShare(walk.rules, bases.row.weighted);
  bases.tableTotal = bases.row.weighted[TableTotalPosition(walk.pr.unit)];
  // A new object each time: rows already done keep sharing the bases they were computed with.
  walk.bases = std::make_shared<const Bases>(std::move(bases));
  walk.percentAbove.assign(part.rowCells(), 0);
}

bool IsBase(const RowLabelEntry& row) { return row.row == kBaseRow || row.rebase; }

bool RowShowsPercent(const TablePart& part, const RowLabelEntry& row, PercentKind kind) {
  if (row.kind != RowKind::Row || row.wholeNumbersOnly || !part.opt.IsOn(OptionOf(kind))) {
    return false;
  }
  // Against itself a base row would show the full scale in each column, so that is left to RBL.
  // Its horizontal and total percentages do say something.
  const bool againstItself = kind == PercentKind::Vertical || kind == PercentKind::Index;
  return !IsBase(row) || !againstItself || part.opt.IsOn(Opt::RBL);
}

void AccumulateDown(std::vector<double>& sums, std::vector<double>& percentages) {
  for (std::size_t i = 0; i < sums.size(); ++i) {
    // Each sum grows and replaces the percentage: 20, missing and 30 down a column become 20,
    // missing and 50.
    if (IsNumber(percentages[i])) percentages[i] = sums[i] += percentages[i];
  }
}

std::vector<double> PercentagesOf(RowWalk& walk, const TablePart& part, const RowLabelEntry& row,
                                  PercentKind kind) {
  const std::vector<double>& values = row.figures.values.weighted;
  // The comparison relies on Vertical and Horizontal being the first kinds; the others have no
  // range form and go the usual way.
  if (part.opt.IsOn(Opt::MMC) && kind <= PercentKind::Horizontal) {
    return RangePercentages(values, *walk.bases, walk.rangeGroups, kind, walk.rules.scale);
  }
  std::vector<double> percentages = PR_Percentages(walk.rules, values, *walk.bases, kind);
  // A base row stays out of the sums, which start at zero after it.
  if (kind == PercentKind::Vertical && part.opt.IsOn(Opt::CRV) && !IsBase(row)) {
    AccumulateDown(walk.percentAbove, percentages);
  }
  return percentages;
}

void ComputeRow(RowWalk& walk, TablePart& part, RowLabelEntry& row) {
  // This comes before the bases are stored, so a rebasing row is its own base. A hidden one still
  // rebases the rows below; a dropped one does not.
  if (row.IsData() && row.rebase && row.hide != Hide::Dropped) Rebase(walk, part, row.row);
  RowFigures& figures = row.figures;
  figures.bases = walk.bases;
  // Entries that show no cells leave with their bases but without values.
  if (row.row == 0 || row.hide != Hide::Shown) return;

  figures.values = ValuesOf(walk, part, row.row);
  // Must run before the percentages, which are taken from the converted values. A row of
  // unweighted bases has its unweighted counts converted.
  PR_CumulativeReach(
      row.kind == RowKind::UnweightedBase ? figures.values.unweighted : figures.values.weighted,
      part.entry.columns, part.opt.Number(Opt::CUM));
  for (const PercentKind kind : kPercentKinds) {
    if (!RowShowsPercent(part, row, kind)) continue;
    figures.percentages[static_cast<int>(kind)] = PercentagesOf(walk, part, row, kind);
  }
  if (part.opt.IsOn(Opt::SIG) && !IsBase(row)) {
    figures.cellMarkers = PR_ColumnStatsMarkRow(walk.pr, part, figures.values, walk.bases->row);
  }
}

}  // namespace

void ComputeFigures(COMPRI& pr) {
  RowWalk walk = StartWalk(pr);
  Rebase(walk, pr.unit.First(), kBaseRow);
  // The unit keeps the bases of its base row, whatever rows rebase later on.
  pr.unit.bases = walk.bases;
  for (TablePart& part : pr.unit.parts) {
    // Scale and accumulation across belong to a part and are reset for each; the bases and the
    // sums down run on.
    walk.rules.scale = part.opt.Number(Opt::SFR);
    walk.rules.accumulateAcross = part.opt.IsOn(Opt::CRH);
    for (RowLabelEntry& row : part.rows) {
      // Set before ComputeRow, so that the rows of a suppressed part neither rebase nor get
      // values.
      if (part.IsSuppressed()) row.hide = Hide::Dropped;
      ComputeRow(walk, part, row);
    }
  }
}

}  // namespace zq::print
