/*
 * Divides the columns of a unit into panels that fit the line. LayOutPanels builds one panel after
 * another, each from the entry at which the last one stopped, first with the left totals repeated
 * and, if that leaves no room for a new column, without them. PanelBuilder places the entries from
 * left to right: position_ and gap_ say where the next column goes, and openHeadings_ says which
 * headings it stands under.
 */
#include "print/pages/panel.h"

#include <algorithm>
#include <optional>

#include "framework/reversed.h"

namespace zq::print {
namespace {

constexpr int kLeastFigureRoom = 4;

class PanelBuilder {
 public:
  PanelBuilder(const PrintUnit& unit, int from) : unit_(unit), part_(unit.First()), from_(from) {}

  // Nothing when the repeated totals leave no room for a new column.
  std::optional<Panel> Build(bool repeatTotals);

 private:
  bool Add(int index);
  void AddHeading(const ColLabelEntry& heading);
  bool AddColumn(const ColLabelEntry& column);
  void AddOpenHeadings();
  Panel Finish(int panelStart);

  const PrintUnit& unit_;
  const TablePart& part_;
  const int from_;
  Panel panel_;
  int position_ = 0;  // Where the latest column ends.
  int gap_ = 0;
  // Indices into panel_.headings rather than pointers, since that list grows and Build copies the
  // whole builder.
  std::vector<std::size_t> openHeadings_;
};

void PanelBuilder::AddHeading(const ColLabelEntry& heading) {
  // A heading closes those of its own level and below, even when it is hidden itself: one of level
  // 3 ends levels 1 to 3 and leaves level 4 open.
  std::erase_if(openHeadings_,
                [&](std::size_t i) { return panel_.headings[i].entry->level <= heading.level; });
  if (heading.hide != Hide::Shown) return;
  openHeadings_.push_back(panel_.headings.size());
  panel_.headings.push_back({.entry = &heading, .columnCount = 0});
  gap_ = part_.opt.Number(Opt::CHG);
  position_ = std::min(position_ + IndentOf(heading.label->controls), part_.width);
}

bool PanelBuilder::AddColumn(const ColLabelEntry& column) {
  PlacedEntry placed{&column, position_ + gap_, position_ + gap_ + column.width};
  // The gap must fit on the right of the column as well.
  if (placed.end + gap_ > part_.width) {
    if (!panel_.columns.empty()) return false;
    // The only column of its panel gives up its gap, and then as much of its width as it must.
    placed.start = panel_.rowLabelWidth + 1;
    // In a line of 80 with 40 for the row labels and a gap of 2, a column of 45 would take 42 to
    // 87. It gets 41 to 79 instead.
    placed.end = std::min(placed.start + column.width, part_.width - 1);
  }
  panel_.columns.push_back(placed);
  for (const std::size_t i : openHeadings_) {
    PlacedEntry& heading = panel_.headings[i];
    if (heading.columnCount++ == 0) heading.start = placed.start;
    heading.end = placed.end;
  }
  position_ = placed.end;
  gap_ = part_.opt.Number(Opt::CLG);
  return true;
}

// False for a column that does not fit.
bool PanelBuilder::Add(int index) {
  const ColLabelEntry& entry = unit_.cols[index];
  // The headings of the data do not reach over the columns after it, nor, by the same step below,
  // do those of the left totals reach over the data.
  if (index == unit_.dataEnd) openHeadings_.clear();
  if (entry.kind == ColumnKind::Heading) AddHeading(entry);
  const bool fits = !entry.IsPrinted() || AddColumn(entry);
  if (index + 1 == unit_.dataFirst) openHeadings_.clear();
  return fits;
}

// The headings that an earlier panel began and that go on over this one.
void PanelBuilder::AddOpenHeadings() {
  if (from_ >= unit_.dataEnd) return;
  std::vector<int> open;
  int level = unit_.cols[from_].level;
  // Going back, each entry of a higher level than those seen so far is a heading around from_.
  // From a label of level 1 that follows headings of levels 3 and 2, this finds the 2 and then the
  // 3.
  for (int i = from_ - 1; i >= unit_.dataFirst; --i) {
    if (unit_.cols[i].level <= level) continue;
    level = unit_.cols[i].level;
    open.push_back(i);
  }
  // Outermost first, because adding an outer heading closes the inner ones.
  for (const int index : Reversed(open)) Add(index);
}

Panel PanelBuilder::Finish(int panelStart) {
  // A heading at the very end may have had its columns go to the next panel. The panel is moved
  // out, so the builder is spent.
  std::erase_if(panel_.headings, [](const PlacedEntry& placed) { return placed.columnCount == 0; });
  panel_.panelStart = panelStart;
  return std::move(panel_);
}

std::optional<Panel> PanelBuilder::Build(bool repeatTotals) {
  const int wanted = part_.opt.Number(Opt::RLW);
  // In a line of 80 an RLW of 78 leaves fewer than four positions for figures, so the labels get
  // 40.
  position_ = wanted + kLeastFigureRoom <= part_.width ? wanted : part_.width / 2;
  panel_.rowLabelWidth = position_;
  gap_ = part_.opt.Number(Opt::CLG);
  for (int i = 0; repeatTotals && i < std::min(from_, unit_.dataFirst); ++i) {
    if (!Add(i)) return std::nullopt;
  }
  AddOpenHeadings();

  const std::size_t repeated = panel_.columns.size();
  std::optional<PanelBuilder> beforeGroup;  // The panel as it was before its latest group.
  int groupStart = 0;
  bool holdsData = false;
  for (int i = from_; i < std::ssize(unit_.cols); ++i) {
    const ColLabelEntry& entry = unit_.cols[i];
    // The copy is made only when the panel already holds data. Going back to it thus leaves a new
    // column in the panel, and the next panel starts further on.
    if (holdsData && entry.kind == ColumnKind::Heading &&
        entry.level - kLabelLevel == part_.opt.Number(Opt::PHG)) {
      beforeGroup.emplace(*this);
      groupStart = i;
    }
    if (Add(i)) {
      holdsData |= entry.IsPrinted() && i >= unit_.dataFirst;
      continue;
    }
    // Only repeated totals were placed, so this panel would bring nothing new.
    if (panel_.columns.size() == repeated) return std::nullopt;
    if (beforeGroup) return beforeGroup->Finish(groupStart);
    panel_.splitsGroup = true;
    return Finish(i);
  }
  return Finish(static_cast<int>(unit_.cols.size()));
}

}  // namespace

std::vector<Panel> LayOutPanels(const PrintUnit& unit) {
  std::vector<Panel> panels;
  int from = 0;
  do {
    std::optional<Panel> panel = PanelBuilder(unit, from).Build(true);
    // Without the totals the first column is squeezed in whatever its width, so this call gives a
    // panel and the loop moves on.
    if (!panel) panel = PanelBuilder(unit, from).Build(false);
    from = panels.emplace_back(std::move(*panel)).panelStart;
  } while (from < std::ssize(unit.cols));
  return panels;
}

}  // namespace zq::print
