/*
 * Turns laid-out lines into text with the run's carriage control and writes them to a paged file.
 * StartPage resets the count of lines on the page, PR_WriteLine adds to it, and PR_PrintTableFoot
 * uses it to push the footer down to the page's end. All text passes through Write, which does
 * nothing once the run has stopped.
 */
#include "print/pages/page_file.h"

#include <algorithm>

#include "framework/messages/reports.h"
#include "framework/text/strings.h"
#include "platform/code_page.h"

namespace zq::print {
namespace {

void Write(COMPRI& pr, PageFile& out, std::u16string_view text) {
  if (!Stopped(pr.run) && ZQWriteText(pr.run, out.file, text) != 0) FailPrinting(pr);
}

void WritePageBreak(COMPRI& pr, PageFile& out) {
  if (pr.run.carriageControl == CarriageControl::Standard) Write(pr, out, u"\f\r\n");
  if (pr.run.carriageControl == CarriageControl::Fortran) Write(pr, out, u"1\r\n");
}

// The line after the margin. One position beyond the width is kept, for a last percent sign.
std::u16string Printable(const LineStyle& style, std::u16string_view line) {
  line = RTrimW(line.substr(0, style.width + 1));
  // A blank line gets no margin either, so PR_WriteLine can tell by an empty result that there is
  // nothing to underline.
  if (line.empty()) return {};
  std::u16string text(style.margin, u' ');
  text += line;
  // Erased only after the cut, so these characters still count towards the width.
  std::erase(text, kSecondColumn);
  if (style.upperCase) std::ranges::transform(text, text.begin(), WideToUpper);
  return text;
}

}  // namespace

LineStyle LineStyleOf(const TablePart& part) {
  return {part.opt.Number(Opt::IBM), part.width, part.opt.Number(Opt::LPP),
          part.opt.IsOn(Opt::UPC)};
}

int CreatePageFile(COMPRI& pr, PageFile& out, std::string_view name) {
  if (ZQCreateFile(pr.run, name, Encoding::Utf8, out.file) != 0) {
    ReportFileMessage(pr.run, Message::UnableToWrite, name);
    return FailPrinting(pr);
  }
  // StartPage writes no break for the first page, so this one is not doubled.
  if (!pr.run.firstPage) WritePageBreak(pr, out);
  return 0;
}

void StartPage(COMPRI& pr, PageFile& out) {
  if (out.pageStarted) WritePageBreak(pr, out);
  out.pageStarted = true;
  out.pageLines = 0;
}

void PR_WriteLine(COMPRI& pr, PageFile& out, const LineStyle& style, const PageLine& line) {
  std::u16string text = Printable(style, line.text());
  const std::u16string underlines = Printable(style, line.underlines());
  switch (pr.run.carriageControl) {
    case CarriageControl::Standard:
      // The carriage return goes back to the start of the line, so the underlines print over the
      // text. In the Fortran case a leading '+' does the same, and a blank begins a normal line.
      if (!underlines.empty()) text += u'\r' + underlines;
      break;
    case CarriageControl::Fortran:
      text.insert(0, 1, u' ');
      if (!underlines.empty()) text += u"\r\n+" + underlines;
      break;
    case CarriageControl::None:
      break;
  }
  Write(pr, out, text += u"\r\n");
  // Counted even when Write has skipped the line, since the padding loop in PR_PrintTableFoot
  // relies on it to end.
  ++out.pageLines;
}

void WriteBlock(COMPRI& pr, PageFile& out, const LineStyle& style, const Block& block) {
  for (const PageLine& line : block.lines) PR_WriteLine(pr, out, style, line);
}

void PR_PrintTableFoot(COMPRI& pr, PageFile& out, PageFoot& foot) {
  WriteBlock(pr, out, foot.style, foot.notes);
  const int footerLines = foot.footer.Height();
  while (footerLines > 0 && out.pageLines + footerLines < foot.style.pageLength) {
    PR_WriteLine(pr, out, foot.style, {});
  }
  WriteBlock(pr, out, foot.style, foot.footer);
  foot = {};
}

void CloseOutput(COMPRI& pr, TextFile& file) {
  // A file that had already failed does not go through FailPrinting a second time.
  const bool failedBefore = file.failed;
  if (ZQCloseFile(pr.run, file) != 0 && !failedBefore) FailPrinting(pr);
}

}  // namespace zq::print
