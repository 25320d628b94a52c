/*
 * Builds the parts of a page around the table's body as blocks, which the caller measures and
 * writes. Most texts go through TextPlace, which composes a text to the width of its column and
 * adds it to the block. PR_PrintTableHead stacks its parts in print order: titles, descriptions of
 * the figures, column headings, base rows and percent signs. TableNotes and the footers make up
 * the foot, and both can come back empty, so that they take no room.
 */
#include "print/pages/page_frame.h"

#include "framework/text/strings.h"
#include "print/figures/cell_rules.h"
#include "print/pages/column_headings.h"
#include "print/pages/row_lines.h"
#include "print/text/labels.h"
#include "print/text/text_store.h"

namespace zq::print {
namespace {

// Composes texts for one place on the page and adds them to a block.
struct TextPlace {
  // The references must stay valid while the place is in use. Add changes the block even though it
  // is const, because only the reference belongs to the place.
  COMPRI& pr;
  const TablePart& part;
  Block& block;
  Column column;
  bool centred = false;

  TextStyle Style() const { return {.lineWidth = column.width}; }

  void Add(Composition text) const {
    if (centred) PR_CentreUnset(text);
    PR_PlaceLines(block, text, column);
  }

  void Add(SpecialText text) const { Add(PR_LoadText(pr, part, text, Style())); }

  // A title always has a line of its own, whether or not its prefix begins by ending one.
  void AddTitle(SpecialText prefix, const TextElement* title, bool ignoreMargins = false) const {
    // Without a title its prefix is not printed either.
    if (!title) return;
    const TextElement* before = FirstElement(SpecialItem(pr, part, prefix));
    TextStyle style = Style();
    style.ignoreMargins = ignoreMargins;
    Composition text = PR_ReadTextItem(pr, part, {before, title}, style);
    // A prefix that begins by ending a line would put an empty line above the title, so that line
    // is dropped. When the prefix is nothing but one empty line, the first composed line can
    // already hold the title and must stay.
    if (before && before->lines.size() > 1 && before->lines.front().empty()) {
      text.lines.erase(text.lines.begin());
    }
    Add(std::move(text));
  }

  void AddTitle(SpecialText prefix, std::uint32_t stored) const {
    AddTitle(prefix, FirstElement(TableText(pr, part, stored)));
  }
};

void PR_ComposeTitles(COMPRI& pr, const TablePart& part, Block& block) {
  const FormatOptions& opt = part.opt;
  const TextPlace titles{pr, part, block, Between(part, opt.Number(Opt::IBH)), opt.IsOn(Opt::CNT)};
  if (opt.IsOn(Opt::TID)) titles.Add(SpecialText::TID);
  titles.AddTitle(SpecialText::ITP, part.entry.textIT);
  if (opt.IsOn(Opt::PVT)) titles.AddTitle(SpecialText::VTP, part.entry.textVT);
  if (opt.IsOn(Opt::PHT)) titles.AddTitle(SpecialText::HTP, part.entry.textHT);
  // The base title does not use the overload for stored texts: BaseTitleElement supplies it, and
  // IMB lets it ignore the margins.
  if (opt.IsOn(Opt::PBT)) {
    titles.AddTitle(SpecialText::BTP, BaseTitleElement(pr, part), opt.IsOn(Opt::IMB));
  }
}

// Names each line of figures that a row has.
void DescribeFigures(COMPRI& pr, const TablePart& part, Block& block) {
  const FormatOptions& opt = part.opt;
  const TextPlace place{pr, part, block, Between(part, 0)};
  if (opt.IsOn(Opt::PUC)) place.Add(SpecialText::PUC);
  if (opt.IsOn(Opt::PEC)) place.Add(PlainText(kEffectiveBaseLabel));
  // Either option calls for this text, but it is printed once.
  if (opt.IsOn(Opt::PRC) || opt.IsOn(Opt::FTC)) place.Add(SpecialText::PRC);
  for (const PercentKind kind : kPercentKinds) {
    if (opt.IsOn(OptionOf(kind))) place.Add(NameOf(kind));
  }
}

void AddColumnHeadings(COMPRI& pr, const Panel& panel, Block& block) {
  const FormatOptions& opt = pr.unit.First().opt;
  PR_BlankLines(block, opt.Number(Opt::LBH));
  // Append leaves no line open, so the dashes of UCL start on a line of their own.
  block.Append(PR_BuildColumnTexts(pr, panel));
  if (opt.IsOn(Opt::UCL)) PR_UnderlineHeads(panel, block);
  if (opt.Number(Opt::MCF) > 0) PR_FlagLine(pr.unit, panel, block);
  PR_BlankLines(block, opt.Number(Opt::LAH));
}

void AddBaseRows(COMPRI& pr, const Panel& panel, bool overflowPage, Block& block) {
  const TablePart& part = pr.unit.First();
  for (const RowLabelEntry& row : std::span(part.rows).first(part.firstDataRow)) {
    // On an overflow page UNO decides for the unweighted base and ONO for the other rows. With ONO
    // on and UNO off, the weighted base is repeated and the unweighted one is not.
    const bool repeated = part.opt.IsOn(row.kind == RowKind::UnweightedBase ? Opt::UNO : Opt::ONO);
    if (row.hide != Hide::Shown || row.IsStats() || (overflowPage && !repeated)) continue;
    block.Append(PR_PrintRows(pr, part, panel, row, Opt::LBB));
  }
  // The blank lines and the dashes below do not depend on whether a base row was printed.
  PR_BlankLines(block, part.opt.Number(Opt::LAB));
  if (part.opt.IsOn(Opt::UCB)) PR_UnderlineHeads(panel, block);
}

void AddPercentSigns(const Panel& panel, Block& block) {
  PR_BlankLines(block, 1);
  // A column's end is the position after its last, so the sign stands in the last position.
  for (const PlacedEntry& column : panel.columns) block.Line().Put(column.end - 1, u'%');
  PR_EndLine(block);
}

}  // namespace

Column Between(const TablePart& part, int before, int after) {
  const int width = part.width - before - after;
  // With a width of 80, indents of 10 and 5 give 65 positions from 10. Indents of 50 and 29 leave
  // a single position, which counts as no room, so the text gets all 80 from 0.
  return width > 1 ? Column{before, width} : Column{0, part.width};
}

Block PageHead(COMPRI& pr, const TablePart& part) {
  const FormatOptions& opt = part.opt;
  Block block;
  PR_BlankLines(block, opt.Number(Opt::LBJ));
  const TextPlace wholeLine{pr, part, block, Between(part, 0)};
  // When the date's last line merges, it stays open and the page number is placed on the same
  // line.
  if (opt.IsOn(Opt::DAT)) wholeLine.Add(SpecialText::DAT);
  if (opt.IsOn(Opt::PGN)) wholeLine.Add(SpecialText::PAG);
  const Column header = Between(part, opt.Number(Opt::IBJ), opt.Number(Opt::IAJ));
  TextPlace{pr, part, block, header, opt.IsOn(Opt::CNT)}.Add(SpecialText::JH);
  return block;
}

Block PR_PrintTableHead(COMPRI& pr, const Panel& panel, bool overflowPage) {
  const TablePart& part = pr.unit.First();
  Block block;
  PR_ComposeTitles(pr, part, block);
  if (part.opt.IsOn(Opt::TPC) && !part.IsStatisticsTable()) DescribeFigures(pr, part, block);
  AddColumnHeadings(pr, panel, block);
  if (!part.opt.IsOn(Opt::TTB)) AddBaseRows(pr, panel, overflowPage, block);
  if (part.opt.IsOn(Opt::PCB)) AddPercentSigns(panel, block);
  // Append passes on a page throw that a base row's block asks for. It is cleared here, so the
  // head as a whole does not ask for one.
  block.pageThrow = false;
  return block;
}

Block TableNotes(COMPRI& pr, const TablePart& part, const FootMarks& marks) {
  const FormatOptions& opt = part.opt;
  Block notes;
  const TextPlace place{pr, part, notes, Between(part, opt.Number(Opt::IBF)), opt.IsOn(Opt::CNF)};
  if (marks.legendNeeded && opt.IsOn(Opt::FSL)) place.Add(SpecialText::FSL);

  // A note needs both its mark, set when such a figure was printed, and its option.
  std::vector<CharacterNote> seen;
  if (marks.undefinedSeen && opt.IsOn(Opt::FUV)) seen.push_back({Opt::CUV, SpecialText::FUV});
  if (marks.zeroSeen && opt.IsOn(Opt::FAZ)) seen.push_back({Opt::CAZ, SpecialText::FAZ});
  if (marks.nearZeroSeen && opt.IsOn(Opt::FNZ)) seen.push_back({Opt::CNZ, SpecialText::FNZ});
  place.Add(CharacterNotes(pr, part, seen, place.Style()));
  place.AddTitle(SpecialText::FTP, part.entry.textFT);

  // Inserted last, because only now is it known whether there are notes. A table without them gets
  // no blank lines here.
  if (!notes.lines.empty()) notes.lines.insert(notes.lines.begin(), opt.Number(Opt::LBF), {});
  return notes;
}

Block Footer(COMPRI& pr, const TablePart& part, SpecialText text, Column column) {
  Block block;
  TextPlace{pr, part, block, column}.Add(text);
  // A single blank line counts as no footer. Its height is then 0, and PR_PrintTableFoot does not
  // pad the page for it. A footer of two or more lines is kept even if they are blank.
  const bool blank = block.Height() == 1 && RTrimW(block.lines.front().text()).empty();
  return blank ? Block{} : block;
}

Block JobFooter(COMPRI& pr, const TablePart& part) {
  return Footer(pr, part, SpecialText::JF, Between(part, part.opt.Number(Opt::IBF)));
}

}  // namespace zq::print
