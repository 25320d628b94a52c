/*
 * Builds the pages of the contents file and the lines of the index. An entry is laid out in memory
 * first, so that its height can decide whether the current page still has room for it.
 * ContentsFile carries the state from one entry to the next: the lines used, the heading of the
 * page and the foot that is still owed to it. That foot is written when the next page starts or
 * when the file is closed, so CloseContents must follow the last entry.
 */
#include "print/pages/contents.h"

#include "framework/files/output_names.h"
#include "framework/messages/reports.h"
#include "framework/text/strings.h"
#include "print/pages/page_frame.h"
#include "print/text/composer.h"
#include "print/text/text_store.h"

namespace zq::print {
namespace {

constexpr int kLeastEntryRoom = 6;

TextStyle StyleFor(Column column) {
  return {.target = TextTarget::Contents, .lineWidth = column.width};
}

void PlaceAcross(COMPRI& pr, const TablePart& part, SpecialText text, Block& block) {
  const Column line = Between(part, 0);
  PR_PlaceLines(block, PR_LoadText(pr, part, text, StyleFor(line)), line);
}

FilePosition HeadingPosition(const TablePart& part) {
  return part.entry.LabelsPosition(part.textPos[SpecialText::JHT]);
}

void StartContentsPage(COMPRI& pr, ContentsFile& contents, const TablePart& part) {
  // The old page's foot comes first, because it is padded by the line count that StartPage resets.
  // Printing it also empties contents.foot, so the new foot can be set only afterwards. For the
  // first page the foot is empty and nothing is written.
  PR_PrintTableFoot(pr, contents.out, contents.foot);
  StartPage(pr, contents.out);
  ++pr.pages.contentsPages;
  contents.contentsHeading = HeadingPosition(part);
  contents.foot = {.style = LineStyleOf(part),
                   .footer = Footer(pr, part, SpecialText::JFT, Between(part, 0))};

  Block heading;
  PR_BlankLines(heading, part.opt.Number(Opt::LBJ));
  PlaceAcross(pr, part, SpecialText::JHT, heading);
  WriteBlock(pr, contents.out, LineStyleOf(part), heading);
}

Block EntryOf(COMPRI& pr, const TablePart& part) {
  const FormatOptions& opt = part.opt;
  const auto title = [&](bool shown, std::uint32_t stored) {
    return shown ? FirstElement(TableText(pr, part, stored)) : nullptr;
  };
  // A prefix depends on its title: when the title is switched off or absent, the prefix is left
  // out too.
  const auto prefix = [&](const TextElement* element, SpecialText text) {
    return element ? FirstElement(SpecialItem(pr, part, text)) : nullptr;
  };
  const TextElement* table = title(true, part.entry.textIT);
  const TextElement* rows = title(opt.IsOn(Opt::PVT), part.entry.textVT);
  const TextElement* columns = title(opt.IsOn(Opt::PHT), part.entry.textHT);
  const TextElement* base = opt.IsOn(Opt::PBT) ? BaseTitleElement(pr, part) : nullptr;

  Block entry;
  PR_BlankLines(entry, 1);
  PlaceAcross(pr, part, SpecialText::TCI, entry);
  // Between falls back to the whole line when the indents leave too little room. With a width of
  // 60, IBT 40 and IAT 20, the column starts at 0 instead of 40, which the next test detects.
  const Column column = Between(part, opt.Number(Opt::IBT), opt.Number(Opt::IAT));
  // Titles that have been given the whole line cannot stand beside the page number.
  if (column.left != opt.Number(Opt::IBT)) entry.lineOpen = false;
  PR_PlaceLines(
      entry,
      PR_ReadTextItem(
          pr, part,
          {prefix(table, SpecialText::ITT), table, prefix(rows, SpecialText::VTT), rows,
           prefix(columns, SpecialText::HTT), columns, prefix(base, SpecialText::BTT), base},
          StyleFor(column)),
      column);
  return entry;
}

}  // namespace

void PR_ContentsEntry(COMPRI& pr, ContentsFile& contents, const TablePart& part, int bodyLines) {
  RunContext& run = pr.run;
  PageFile& out = contents.out;
  if (Stopped(run)) return;
  if (!out.file.IsOpen() &&
      CreatePageFile(pr, out, MakeContentsName(run.outputBase, run.oldNames)) != 0) {
    return;
  }
  const Block entry = EntryOf(pr, part);
  // The foot is the current page's, since the question is whether the entry still fits there. With
  // a footer of 2 lines and an entry of 3, 2 + 6 = 8 lines are needed: if bodyLines is 60, the
  // entry stays after 52 lines and moves to a new page after 53.
  const int needed = contents.foot.footer.Height() + std::max(entry.Height(), kLeastEntryRoom);
  if (!out.pageStarted || HeadingPosition(part) != contents.contentsHeading ||
      out.pageLines + needed > bodyLines) {
    StartContentsPage(pr, contents, part);
  }
  WriteBlock(pr, out, LineStyleOf(part), entry);
}

void CloseContents(COMPRI& pr, ContentsFile& contents) {
  PR_PrintTableFoot(pr, contents.out, contents.foot);
  CloseOutput(pr, contents.out.file);
}

void CreateIndexFile(COMPRI& pr, TextFile& index) {
  RunContext& run = pr.run;
  const std::string name = MakeIndexName(run.outputBase, run.oldNames);
  if (ZQCreateFile(run, name, Encoding::Utf8, index) == 0) return;
  // Unlike a failure in CreatePageFile, this one does not go through FailPrinting; it is counted
  // and the index is given up.
  ReportFileMessage(run, Message::UnableToWrite, name);
  CountError(pr);
  run.indexFile = false;
}

void WriteIndexLine(COMPRI& pr, TextFile& index, const TablePart& part) {
  if (!index.IsOpen() || Stopped(pr.run)) return;
  // The line is a statement of a print stage, so a quote in the id is doubled.
  const std::string id = Quoted(Format("%-20s", part.outputId.c_str()), '\'');
  // The id was padded to 20 positions before its quotes were doubled, so each quote in it makes
  // the line one character longer.
  const std::string line = Format(" pt #%-8s (id=%s) (f=spn%d),\r\n", part.entry.name.c_str(),
                                  id.c_str(), pr.pages.pageNumber);
  if (ZQWriteText(pr.run, index, TextEncoding(pr.run), line) != 0) FailPrinting(pr);
}

}  // namespace zq::print
