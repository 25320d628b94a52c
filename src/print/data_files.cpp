/*
 * Writes what the spreadsheet and XtabML files share: opening and closing a file, and turning
 * composed labels and titles into single strings. BeginDataFile and EndDataFile bracket the
 * writing, and the TextFile carries its open and failed state from one to the other. TableTitles
 * gathers the composed titles, JoinedText flattens such a composition into one string, and
 * OutputText gives a text its final letter case. Failures to open, write or close go to
 * FailPrinting.
 */
#include "print/data_files.h"

#include "framework/text/numbers.h"
#include "platform/code_page.h"
#include "print/text/text_store.h"

namespace zq::print {
namespace {

std::u16string NumberedControl(std::string_view name, int number) {
  // A margin or indent of zero or less yields no control at all; "ML" with 3 yields <ML3>.
  if (number <= 0) return {};
  return Utf8ToWide("<" + std::string(name) + std::to_string(number) + ">");
}

std::u16string LineControls(const TextLine& line) {
  std::u16string controls;
  if (line.justification == Justification::Left) controls += u"<JL>";
  if (line.justification == Justification::Centre) controls += u"<JC>";
  if (line.justification == Justification::Right) controls += u"<JR>";
  if (line.merge) controls += u"<J+>";
  return controls + NumberedControl("ML", line.leftMargin) +
         NumberedControl("MR", line.rightMargin);
}

std::u16string LabelControlsOf(const Composition& text) {
  return NumberedControl("I", text.indent) + (text.pageThrow ? u"<P>" : u"") +
         (text.underline ? u"<U>" : u"");
}

// Never ends between the halves of a surrogate pair.
std::u16string_view Cut(std::u16string_view text, std::size_t limit) {
  if (text.size() <= limit) return text;
  // The unit at `limit` is the first one cut off. If it is a low half, its high half would be the
  // last one kept, so that goes too: a pair at 9 and 10 with limit 10 leaves 9 units.
  const bool splitsPair = limit > 0 && IsLowSurrogate(text[limit]);
  return text.substr(0, splitsPair ? limit - 1 : limit);
}

}  // namespace

int BeginDataFile(COMPRI& pr, const std::string& name, TextFile& file) {
  // The check must precede the deletion, or a file that another output of this run wrote would be
  // lost.
  if (CheckOutputIsNotTaken(pr.run, name) != 0) return FailPrinting(pr);
  ZQDeleteFile(pr.run, name);
  return ZQCreateFile(pr.run, name, pr.run.zqvars.outEncoding, file) == 0 ? 0 : FailPrinting(pr);
}

void EndDataFile(COMPRI& pr, TextFile& file, std::u16string_view lastLine) {
  if (!file.IsOpen()) return;
  // Read before the last write, so that a failure in this call is still reported, while an earlier
  // one is not reported twice.
  const bool alreadyCounted = file.failed;
  const bool written = ZQWriteText(pr.run, file, lastLine) == 0;
  // The file is closed even when the last write failed.
  const bool closed = ZQCloseFile(pr.run, file) == 0;
  if (!(written && closed) && !alreadyCounted) FailPrinting(pr);
}

std::u16string JoinedText(const TablePart& part, const Composition& text, std::size_t limit) {
  const bool keepControls = part.opt.IsOn(Opt::PLM);
  std::u16string joined;
  for (const TextLine& line : text.lines) {
    if (&line != &text.lines.front()) joined += keepControls ? u'*' : u' ';
    // Separators and controls count towards the limit. With limit 10, "abcdef" and "uvwxyz" give
    // "abcdef uvw". A text that reaches the limit ends here, without the controls of this line or
    // of the label.
    if (joined.size() + line.text.size() >= limit)
      return std::u16string(Cut(joined + line.text, limit));
    joined += line.text;
    if (keepControls) joined += LineControls(line);
  }
  if (keepControls && !text.lines.empty()) joined += LabelControlsOf(text);
  return joined;
}

std::u16string OutputText(const TablePart& part, std::u16string_view text) {
  const bool upper = part.opt.IsOn(Opt::UPC);
  // Filled from the front through `end`; each dropped unit leaves a spare place at the back, which
  // the erase removes.
  std::u16string output(text.size(), u' ');
  auto end = output.begin();
  for (const char16_t unit : text) {
    if (unit != kSecondColumn) *end++ = upper ? WideToUpper(unit) : unit;
  }
  output.erase(end, output.end());
  return output;
}

std::u16string ScoreSuffix(const TablePart& part, double score) {
  if (part.psvWidth <= 0 || !IsNumber(score)) return {};
  return Utf8ToWide(" (" + DoubleToTextFixed(score, part.opt.Number(Opt::PSD)) + ")");
}

std::vector<TableTitle> TableTitles(COMPRI& pr, const TablePart& part) {
  std::vector<TableTitle> titles;
  const auto add = [&](std::u16string_view code, const TextElement* element) {
    // A title that the table lacks comes as null and adds no entry.
    if (element != nullptr)
      titles.push_back({code, PR_ReadTextItem(pr, part, {element}, kDataStyle)});
  };
  add(u"IT", FirstElement(TableText(pr, part, part.entry.textIT)));
  if (part.opt.IsOn(Opt::PVT)) add(u"VT", FirstElement(TableText(pr, part, part.entry.textVT)));
  if (part.opt.IsOn(Opt::PHT)) add(u"HT", FirstElement(TableText(pr, part, part.entry.textHT)));
  if (part.opt.IsOn(Opt::PBT)) add(u"BT", BaseTitleElement(pr, part));
  return titles;
}

bool HasPercentLine(const RowLabelEntry& row, PercentKind kind) {
  return row.figures.Shows(kind) && (row.IsData() || kind != PercentKind::Total);
}

}  // namespace zq::print
