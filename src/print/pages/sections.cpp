/*
 * Puts the body of a part in its printing order: the rows from firstDataRow on, under TTB the rows
 * before it, and the statistics at their place among or after them. A statistics table has its
 * statistics ahead of the TTB rows.
 */
#include "print/pages/sections.h"

#include "print/pages/row_lines.h"
#include "print/pages/statistic_sections.h"

namespace zq::print {

std::vector<Section> BodySections(COMPRI& pr, const TablePart& part, const Panel& panel) {
  std::vector<Section> sections;
  const StatisticsPlace place{pr, part, panel, sections};
  const auto addRows = [&](std::span<const RowLabelEntry> rows) {
    for (const RowLabelEntry& row : rows) {
      if (row.hide != Hide::Shown || row.kind == RowKind::ClosingStats) continue;
      if (row.kind == RowKind::PlacedStats) {
        PR_PrintStatsBlock(place, row);
        continue;
      }
      // The reference is to the row inside part.rows, so it stays good after the loop. A heading
      // is kept with the row below it.
      sections.push_back({[&] { return PR_PrintRows(pr, part, panel, row, Opt::LBR); },
                          row.IsHeading(), row.carryOverflow});
    }
  };
  // The part must have at least one row. The last one supplies the bases for the closing
  // statistics.
  const RowLabelEntry& last = part.rows.back();

  addRows(std::span(part.rows).subspan(part.firstDataRow));
  if (part.IsStatisticsTable()) PR_PrintStatsBlock(place, last);
  if (part.opt.IsOn(Opt::TTB)) addRows(std::span(part.rows).first(part.firstDataRow));
  if (!part.IsStatisticsTable()) {
    AddClosingStatistics(place, *last.figures.bases);
    if (last.kind == RowKind::ClosingStats) PR_PrintStatsBlock(place, last);
  }
  return sections;
}

}  // namespace zq::print
