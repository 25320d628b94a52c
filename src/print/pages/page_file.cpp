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
std::u16string Printable(const TablePart& part, std::u16string_view line) {
  line = RTrimW(line.substr(0, part.width + 1));
  if (line.empty()) return {};
  std::u16string text(part.opt.Number(Opt::IBM), u' ');
  text += line;
  std::erase(text, kSecondColumn);
  if (part.opt.IsOn(Opt::UPC)) std::ranges::transform(text, text.begin(), WideToUpper);
  return text;
}

}  // namespace

int CreatePageFile(COMPRI& pr, PageFile& out, std::string_view name) {
  if (ZQCreateFile(pr.run, name, Encoding::Utf8, out.file) != 0) {
    ReportFileMessage(pr.run, Message::UnableToWrite, name);
    return FailPrinting(pr);
  }
  if (!pr.run.zqvars.firstPage) WritePageBreak(pr, out);
  return 0;
}

void StartPage(COMPRI& pr, PageFile& out) {
  if (out.pageStarted) WritePageBreak(pr, out);
  out.pageStarted = true;
  out.pageLines = 0;
}

void PR_WriteLine(COMPRI& pr, PageFile& out, const TablePart& part, const PageLine& line) {
  std::u16string text = Printable(part, line.text());
  const std::u16string underlines = Printable(part, line.underlines());
  switch (pr.run.carriageControl) {
    case CarriageControl::Standard:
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
  ++out.pageLines;
}

void WriteBlock(COMPRI& pr, PageFile& out, const TablePart& part, const Block& block) {
  for (const PageLine& line : block.lines) PR_WriteLine(pr, out, part, line);
}

void WriteFooter(COMPRI& pr, PageFile& out, const TablePart& part, const Block& footer) {
  if (footer.lines.empty()) return;
  while (out.pageLines + footer.Height() < part.opt.Number(Opt::LPP)) {
    PR_WriteLine(pr, out, part, {});
  }
  WriteBlock(pr, out, part, footer);
}

void CloseOutput(COMPRI& pr, TextFile& file) {
  const bool failedBefore = file.failed;
  if (ZQCloseFile(pr.run, file) != 0 && !failedBefore) FailPrinting(pr);
}

}  // namespace zq::print
