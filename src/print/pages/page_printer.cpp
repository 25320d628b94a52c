/*
 * Prints a unit panel by panel and decides where its pages end. Each panel first tries to go on
 * below the table before it and otherwise starts a page; then groups of sections are laid out,
 * measured and written, with a new page begun when a group does not fit. The page counters in pr
 * and the marks, foot and last usable line in PagePrinter carry over from unit to unit, so a foot
 * stays owed until the next page starts or the files are closed. PR_TablesFile comes first, then
 * PR_PrintPages for the units, then ClosePages.
 */
#include "print/pages/page_printer.h"

#include <algorithm>
#include <array>
#include <limits>
#include <utility>

#include "framework/files/output_names.h"
#include "framework/messages/log.h"
#include "framework/text/count_of.h"
#include "framework/text/strings.h"
#include "print/pages/page_frame.h"
#include "print/pages/sections.h"

namespace zq::print {
namespace {

constexpr int kShortestPage = 10;  // Below this LPP there are no page breaks.
constexpr int kEndlessPage = std::numeric_limits<int>::max() / 2;
constexpr int kLeastTableRoom = 2;
constexpr int kCarriedRowSlots = 5;

bool ShowsMarkers(const TablePart& part) { return part.stats.testsDone && part.opt.IsOn(Opt::FSL); }

// The last line of a page that leaves room for the longest foot it can get.
int PR_FootSpace(COMPRI& pr, bool legendOwed) {
  const TablePart& part = pr.unit.First();
  const int pageLength = part.opt.Number(Opt::LPP);
  if (pageLength < kShortestPage) return kEndlessPage;

  // T-test columns count as well, since their matrix can still bring up the legend after the room
  // for the foot has been fixed.
  const bool legend = legendOwed || std::ranges::any_of(pr.unit.parts, [](const TablePart& each) {
                        return ShowsMarkers(each) || each.stats.tTestColumns > 0;
                      });
  // The other marks are taken as present, so that one found further down the page cannot make the
  // foot outgrow its room.
  const int notes = TableNotes(pr, part, {legend, true, true, true}).Height();
  const int footer = JobFooter(pr, part).Height();
  return pageLength - notes - footer - (notes == 0 && footer > 0 ? part.opt.Number(Opt::LBF) : 0);
}

// The sections from `first` that stay together.
std::span<const Section> GroupAt(std::span<const Section> sections, std::size_t first) {
  // A run of sections flagged true, true, false makes one group of three. The flag of the last
  // section in the list has nothing to bind and is ignored.
  std::size_t last = first;
  while (last + 1 < sections.size() && sections[last].keepWithNext) ++last;
  return sections.subspan(first, last - first + 1);
}

Block LayOut(std::span<const Section> group) {
  Block block;
  for (const Section& section : group) block.Append(section.layOut());
  return block;
}

// Prints one panel of the unit, on as many pages as it takes.
class PanelPrinter {
 public:
  PanelPrinter(COMPRI& pr, PagePrinter& printer, const Panel& panel, OverflowCounts& counts)
      : pr_(pr), printer_(printer), panel_(panel), first_(pr.unit.First()), counts_(counts) {}

  void Print();

 private:
  bool IsFirstPanel() const { return pr_.pages.tphid == 0; }
  bool Fits(int lines) const { return printer_.tables.pageLines + lines <= printer_.bodyLines; }
  bool JoinCurrentPage();
  bool FitsHere(bool whole);
  void PR_NewTablePage();
  void ContinueOnNewPage();
  void IndexOnce(const TablePart& part);
  void PrintPart(const TablePart& part);
  bool PrintGroup(const TablePart& part, std::span<const Section> group);
  void Write(const Block& block);

  COMPRI& pr_;
  PagePrinter& printer_;
  const Panel& panel_;
  const TablePart& first_;
  OverflowCounts& counts_;

  bool bodyOnPage_ = false;  // Something has been printed since the head.
  // The part listed last, so that its later groups do not list it again.
  const TablePart* indexed_ = nullptr;
  // Indexed by carryOverflow less one. The pointers lead into the section list that PrintPart
  // holds.
  std::array<const Section*, kCarriedRowSlots> carriedRows_{};
};

// Composes the foot without writing it. This must happen while the marks still describe the page.
// Under FTL the notes are held back until the last page.
void OweFoot(COMPRI& pr, PagePrinter& printer, bool lastPage) {
  const TablePart& part = pr.unit.First();
  printer.foot = {.style = LineStyleOf(part), .footer = JobFooter(pr, part)};
  if (lastPage || !part.opt.IsOn(Opt::FTL))
    printer.foot.notes = TableNotes(pr, part, printer.marks);
}

// The marks and overflows of a block count from here, when it is written. Blocks laid out merely
// to be measured, or laid out again for the next page, are therefore not counted twice.
void PanelPrinter::Write(const Block& block) {
  WriteBlock(pr_, printer_.tables, LineStyleOf(first_), block);
  printer_.marks.Add(block.marks);
  counts_.Add(block.overflowCounts);
}

// The order matters. The old page gets its foot before the new one starts, the marks are cleared
// before the head can add its own, and the counters are raised before the head is laid out.
void PanelPrinter::PR_NewTablePage() {
  PR_PrintTableFoot(pr_, printer_.tables, printer_.foot);
  StartPage(pr_, printer_.tables);
  printer_.marks = {};
  ++pr_.pages.pageNumber;
  ++pr_.pages.pageCount;
  ++pr_.run.tablePages;
  SetStatusLine(pr_.run, 1, Format("Page %d", pr_.pages.pageNumber));
  printer_.bodyLines = PR_FootSpace(pr_, false);
  Write(PageHead(pr_, first_));
}

void PanelPrinter::ContinueOnNewPage() {
  // Goes first, because PR_NewTablePage clears the marks from which the notes are made.
  OweFoot(pr_, printer_, false);
  pr_.pages.continuationPage = true;
  ++pr_.pages.tpid;
  PR_NewTablePage();
  Write(PR_PrintTableHead(pr_, panel_, true));
  for (const Section* carried : carriedRows_) {
    if (carried) Write(carried->layOut());
  }
  // The head and the carried rows do not count as body. Otherwise a group that is being split up
  // could leave a page with nothing below its head.
  bodyOnPage_ = false;
}

// Whether the whole panel, or else its head and first row, would fit on the rest of the page.
bool PanelPrinter::FitsHere(bool whole) {
  int lines = PR_PrintTableHead(pr_, panel_, false).Height();
  for (const TablePart& part : pr_.unit.parts) {
    if (part.IsSuppressed()) continue;
    const std::vector<Section> sections = BodySections(pr_, part, panel_);
    for (const Section& section : sections) {
      const Block block = section.layOut();
      lines += block.Height();
      // A page throw rules out this page even if the lines would fit.
      if (block.pageThrow || !Fits(lines)) return false;
      // Sections that are kept with the next are measured along with it, so a heading alone is not
      // enough.
      if (!whole && !section.keepWithNext) return true;
    }
  }
  return Fits(lines);
}

bool PanelPrinter::JoinCurrentPage() {
  // With 0 tables never share a page. A positive LBT asks for the whole panel to fit, a negative
  // one for its head and first row. With -3, five lines must be free (3 + 2) before the three
  // blank lines are written.
  const int spacing = first_.opt.Number(Opt::LBT);
  if (spacing == 0 || !printer_.tables.pageStarted) return false;

  // Tables on one page share their notes only when those are the same.
  PageFoot& foot = printer_.foot;
  if (IsFirstPanel() && foot.notes.lines != TableNotes(pr_, first_, printer_.marks).lines) {
    // The notes go directly below the table they belong to and are taken out of the foot, which
    // would print them again at the end of the page.
    WriteBlock(pr_, printer_.tables, foot.style, std::exchange(foot.notes, {}));
    printer_.marks = {};
  }
  if (!Fits(std::abs(spacing) + kLeastTableRoom)) return false;
  Block gap;
  PR_BlankLines(gap, std::abs(spacing));
  Write(gap);
  // A legend still owed to the tables above keeps its room.
  printer_.bodyLines = PR_FootSpace(pr_, printer_.marks.legendNeeded);
  return FitsHere(spacing > 0);
}

// A continuation is listed under the page on which its first line is printed, and so is it
// placed for the spreadsheet.
void PanelPrinter::IndexOnce(const TablePart& part) {
  if (IsFirstPanel() && std::exchange(indexed_, &part) != &part) {
    // The index is found from the address, so the part must be an element of the unit's own list.
    const auto index = static_cast<std::size_t>(&part - pr_.unit.parts.data());
    if (index < pr_.pages.partStarts.size()) {
      pr_.pages.partStarts[index] = PagePlace{pr_.pages.pageCount, pr_.pages.pageNumber};
    }
    WriteIndexLine(pr_, printer_.indexFile, part);
  }
}

// False when a section is too long for any page.
bool PanelPrinter::PrintGroup(const TablePart& part, std::span<const Section> group) {
  Block block = LayOut(group);
  // While there is no body below the head a page throw is ignored, as it would only leave an empty
  // table behind.
  if (bodyOnPage_ && (block.pageThrow || !Fits(block.Height()))) {
    ContinueOnNewPage();
    block = LayOut(group);
  }
  // A group that is still too long is broken up and its sections are printed one by one, each free
  // to start a page. A single section cannot be broken up, which ends the recursion with false.
  if (!Fits(block.Height())) {
    return group.size() > 1 && std::ranges::all_of(group, [&](const Section& section) {
             return PrintGroup(part, {&section, 1});
           });
  }

  IndexOnce(part);
  block.marks.legendNeeded |= ShowsMarkers(part);
  Write(block);
  bodyOnPage_ = true;
  for (const Section& section : group) {
    const int slot = section.carryOverflow;
    // A later row with the same number replaces the earlier one, and numbers outside 1 to 5 are
    // not carried.
    if (slot >= 1 && slot <= kCarriedRowSlots) carriedRows_[slot - 1] = &section;
  }
  return true;
}

void PanelPrinter::PrintPart(const TablePart& part) {
  SetStatusLine(pr_.run, 2, part.logText);
  const std::vector<Section> sections = BodySections(pr_, part, panel_);
  for (std::size_t next = 0; next < sections.size() && !PumpMessages(pr_.run);) {
    const std::span<const Section> group = GroupAt(sections, next);
    next += group.size();
    if (PrintGroup(part, group)) continue;
    // The rest of this part is given up, but Print still goes on to the next part.
    PR_ReportMessage(pr_, part, RunMessage::TooManyTextLines, "overflow");
    break;
  }
  // This must come before the sections are destroyed, or the next part would repeat rows through
  // dangling pointers.
  carriedRows_ = {};
  // Lists a part that has printed no line at all.
  IndexOnce(part);
}

void PanelPrinter::Print() {
  pr_.pages.continuationPage = !IsFirstPanel();
  const bool joined = JoinCurrentPage();
  // A later panel that joins the page shares the tpid of the panel above it.
  if (!joined || IsFirstPanel()) ++pr_.pages.tpid;
  if (!joined) PR_NewTablePage();
  if (IsFirstPanel() && first_.opt.IsOn(Opt::TOC)) {
    PR_ContentsEntry(pr_, printer_.contents, first_, printer_.bodyLines);
  }
  IndexOnce(first_);
  Write(PR_PrintTableHead(pr_, panel_, false));
  for (const TablePart& part : pr_.unit.parts) {
    if (!part.IsSuppressed()) PrintPart(part);
  }
}

// The three kinds are logged at the same level but counted differently: a value too big is an
// error, the other two are warnings.
void ReportOverflows(COMPRI& pr, const OverflowCounts& counts) {
  const auto describe = [&](const char* what, int count) {
    return pr.unit.First().logText + ", " + what + ", " + CountOf(count, "occurrence");
  };
  if (counts.decimalsDiscarded > 0) {
    ZQLog(pr.run, LogLevel::Error, describe("decimal places discarded", counts.decimalsDiscarded));
    CountWarning(pr);
  }
  // Every run is in background mode, as its log says, so this is not asked about.
  if (counts.valuesTooBig > 0) {
    ZQLog(pr.run, LogLevel::Error,
          describe("value too big (usually insufficient CLW)", counts.valuesTooBig));
    CountError(pr);
  }
  if (counts.horizontal > 0) {
    ZQLog(pr.run, LogLevel::Error, describe("horizontal overflow", counts.horizontal));
    CountWarning(pr);
  }
}

}  // namespace

int PR_TablesFile(COMPRI& pr, PagePrinter& printer) {
  RunContext& run = pr.run;
  if (!run.noTables &&
      CreatePageFile(pr, printer.tables, MakeTablesName(run.outputBase, run.oldNames)) != 0) {
    return -1;
  }
  if (run.indexFile) CreateIndexFile(pr, printer.indexFile);
  return 0;
}

// tphid must be 0 on entry, since IsFirstPanel goes by it. If the run is stopped between panels,
// the overflows found so far are not reported.
void PR_PrintPages(COMPRI& pr, PagePrinter& printer) {
  OverflowCounts counts;
  const std::vector<Panel> panels = LayOutPanels(pr.unit);
  for (const Panel& panel : panels) {
    if (PumpMessages(pr.run)) return;
    PanelPrinter(pr, printer, panel, counts).Print();
    // Under FTL this gives the notes to the last panel. The foot is composed anew after each
    // panel, so one that shares the page is covered too.
    OweFoot(pr, printer, &panel == &panels.back());
    if (panel.splitsGroup) ++counts.horizontal;
    ++pr.pages.tphid;
  }
  ReportOverflows(pr, counts);
}

// The last page still owes its foot, which has to be written while the tables file is open.
void ClosePages(COMPRI& pr, PagePrinter& printer) {
  PR_PrintTableFoot(pr, printer.tables, printer.foot);
  CloseOutput(pr, printer.tables.file);
  CloseContents(pr, printer.contents);
  CloseOutput(pr, printer.indexFile);
}

}  // namespace zq::print
