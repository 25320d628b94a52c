/*
 * Stacks a panel's headings and labels into one block, and adds rules and flags to a block. Each
 * heading level is laid out on its own, from the top level down to the header level, and the
 * column labels follow. A level's texts are composed first, because the tallest one decides how
 * many lines it needs before any is placed.
 */
#include "print/pages/column_headings.h"

#include <algorithm>

#include "print/figures/cell_rules.h"
#include "print/text/labels.h"

namespace zq::print {
namespace {

constexpr int kMostHeadingLines = 16;

// Labels stand over the last digits of their figures, headings over the middle of their columns.
Composition TextOf(COMPRI& pr, const PlacedEntry& placed) {
  Composition text = ColumnLabel(pr, *placed.entry, {.lineWidth = placed.end - placed.start});
  const bool heading = placed.entry->kind == ColumnKind::Heading;
  JustifyUnset(text, heading ? Justification::Centre : Justification::Right);
  return text;
}

// A line marked merge shares its page line with the next one and adds no height, but the last line
// always counts: three lines of which the first merges have height 2.
int HeightOf(const Composition& text) {
  if (text.lines.empty()) return 0;
  return 1 + static_cast<int>(std::count_if(text.lines.begin(), text.lines.end() - 1,
                                            [](const TextLine& line) { return !line.merge; }));
}

// The texts of one level, side by side.
Block LevelLines(COMPRI& pr, std::span<const PlacedEntry> entries, bool fromBottom) {
  std::vector<Composition> texts;
  int height = 0;
  for (const PlacedEntry& placed : entries) {
    height = std::max(height, HeightOf(texts.emplace_back(TextOf(pr, placed))));
  }
  Block block;
  PR_BlankLines(block, height);
  for (std::size_t i = 0; i < entries.size(); ++i) {
    int at = fromBottom ? height - HeightOf(texts[i]) : 0;
    for (const TextLine& line : texts[i].lines) {
      PlaceLine(block.lines[at], line, {entries[i].start, entries[i].end - entries[i].start});
      if (!line.merge) ++at;
    }
  }
  return block;
}

void UnderlineHeadings(const COMPRI& pr, std::span<const PlacedEntry> headings, Block& block) {
  const char16_t rule = OptionChar(pr, pr.unit.First(), Opt::CTU);
  for (const PlacedEntry& heading : headings) {
    if (heading.columnCount < 2) continue;
    // An underline takes no line of its own. With another character, the first heading over two or
    // more columns opens a line, which the others share.
    if (rule == u'_') {
      block.lines.back().Underline(heading.start, heading.end);
    } else {
      block.Line().Fill(heading.start, heading.end, rule);
    }
  }
}

}  // namespace

Block PR_BuildColumnTexts(COMPRI& pr, const Panel& panel) {
  const TablePart& part = pr.unit.First();
  Block block;
  for (int level = kTopHeadingLevel; level >= kHeaderLevel; --level) {
    std::vector<PlacedEntry> headings = panel.headings;
    std::erase_if(headings,
                  [&](const PlacedEntry& placed) { return placed.entry->level != level; });
    Block lines = LevelLines(pr, headings, true);
    if (part.opt.IsOn(Opt::UCH)) UnderlineHeadings(pr, headings, lines);
    block.Append(std::move(lines));
  }
  block.Append(LevelLines(pr, panel.columns, part.opt.IsOn(Opt::BAL)));

  if (block.Height() > kMostHeadingLines) {
    PR_ReportMessage(pr, part, RunMessage::TooManyTextLines, "H=");
    // The lines nearest the figures are kept: of 18 lines, the first 2 go.
    block.lines.erase(block.lines.begin(), block.lines.end() - kMostHeadingLines);
  }
  return block;
}

void PR_UnderlineHeads(const Panel& panel, Block& block) {
  for (const PlacedEntry& column : panel.columns) block.Line().Fill(column.start, column.end, u'-');
  PR_EndLine(block);
}

void PR_FlagLine(const PrintUnit& unit, const Panel& panel, Block& block) {
  PR_BlankLines(block, 1);
  for (const PlacedEntry& column : panel.columns) {
    const ColLabelEntry& entry = *column.entry;
    if (entry.kind == ColumnKind::Label && entry.column >= kTotalColumn &&
        unit.bases->row.weighted[entry.Position()] <= unit.First().opt.Number(Opt::MCF)) {
      block.Line().PutEndingAt(column.end, kSmallColumnFlag);
    }
  }
  // Without a flagged column this adds an empty line, so the block grows by two lines either way.
  PR_EndLine(block);
}

}  // namespace zq::print
