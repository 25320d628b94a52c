/*
 * Writes the lines that introduce a table in the spreadsheet: job texts, titles, column headings
 * and labels, flags and the information line. Each function takes what it needs from the Sheet,
 * builds quoted cells and hands them to the line writers. Lines with a cell per column pass a
 * callback to PR_CsvRow, and some of these callbacks keep a count or a letter between calls, so
 * the columns have to be visited once each, from left to right. The positions of the job texts
 * last written are kept in pr.csv, across tables.
 */
#include "print/spreadsheet/head_lines.h"

#include <algorithm>
#include <utility>

#include "framework/text/run_text.h"
#include "print/data_files.h"
#include "print/figures/cell_rules.h"
#include "print/spreadsheet/cell_text.h"
#include "print/text/labels.h"

namespace zq::print {
namespace {

constexpr std::size_t kMaxJobFooterText = 6044;

// Whether the special text is another than the one last written, which it then becomes.
bool IsNewText(const TablePart& part, SpecialText kind, std::optional<std::int64_t>& last) {
  const std::int64_t position = part.textPos[kind];
  // Positions are compared, not words, so the same wording at another position counts as new. An
  // empty `last` differs from any position. Since the call also updates `last`, it can be asked
  // only once per text and table.
  return std::exchange(last, position) != position;
}

std::u16string SpecialCellText(Sheet& sheet, SpecialText kind, std::size_t limit) {
  return JoinedText(*sheet.part, PR_LoadText(sheet.pr, *sheet.part, kind, kDataStyle), limit);
}

// Under the letter G it carries the one significance legend of the whole file.
std::u16string JobFooter(Sheet& sheet) {
  std::u16string footer = SpecialCellText(sheet, SpecialText::JF, kMaxJobFooterText);
  if (!sheet.pr.run.csvOpt.globalFooter) return footer;
  // Avoids a double blank before the bracket: "Source " and the legend "L" give "Source (L)".
  // Without a footer, the legend stands alone and unbracketed.
  if (footer.ends_with(u' ')) footer.pop_back();
  const std::u16string legend = SpecialCellText(sheet, SpecialText::FSL, kMaxCellText);
  return footer.empty() ? legend : footer + u" (" + legend + u")";
}

std::u16string ColumnText(Sheet& sheet, const ColLabelEntry& column) {
  const bool lettersApart = sheet.pr.run.csvOpt.labelledColumns;
  std::u16string text = JoinedText(
      *sheet.part, ColumnLabel(sheet.pr, column, kDataStyle, lettersApart), kMaxCellText);
  // The letter and the test letters after it go on the CM line instead.
  if (lettersApart && !column.letter.empty()) text = text.substr(0, text.rfind(u'('));
  return Quoted(text);
}

// A heading stands in the cell of the first column under it.
void AddHeadingLine(Sheet& sheet, std::u16string_view code, int level) {
  std::vector<std::u16string> cells(sheet.columns.size());
  // The number of printed columns passed so far, which is also the index of the next one's cell.
  // For a heading, two columns, a heading and a column, the headings land in cells 0 and 2. A
  // heading with no printed column after it is dropped.
  std::size_t next = 0;
  bool found = false;
  for (const ColLabelEntry& column : sheet.pr.unit.cols) {
    if (column.IsPrinted()) {
      ++next;
    } else if (column.hide == Hide::Shown && column.level == level && next < cells.size()) {
      cells[next] += ColumnText(sheet, column);
      found = true;
    }
  }
  if (!found) return;
  // Starts over, as the callback now hands out the cells in order. It has no bounds check, so it
  // must not be called more often than there are printed columns.
  next = 0;
  PR_CsvRow(sheet, code, {}, {.figure = [&](const ColLabelEntry&) { return cells[next++]; }});
}

void AddLettersLine(Sheet& sheet) {
  // A column that is tested against all that follow is named in their lists; that goes unsaid.
  char16_t testedAgainstAll = u' ';
  const auto letters = [&](const ColLabelEntry& column) {
    std::u16string text = column.letter.empty() ? u"" : u"(" + column.letter + u")";
    // If A has "?", it shows just "(A)". A later B tested against "A" alone shows "(B)", while C
    // tested against "AB" shows "(C) +AB", with the list in full.
    if (column.testLetters == u"?" && !column.letter.empty()) {
      testedAgainstAll = column.letter.front();
    } else if (column.testLetters.find_first_not_of(testedAgainstAll) != std::u16string::npos) {
      text += u" +" + column.testLetters;
    }
    return QuotedIfNeeded(sheet.pr, text);
  };
  PR_CsvRow(sheet, u"CM", {}, {.figure = letters});
}

std::u16string NumberCell(std::int64_t number) { return Utf8ToWide(std::to_string(number)); }

std::u16string OptionSetting(const COMPRI& pr, const OptionInfo& info, std::int16_t value) {
  const std::u16string code = Utf8ToWide(info.code);
  if (info.kind == OptionKind::Numeric) {
    // An undefined number is written as U after the code, so that it can't be mistaken for a
    // setting.
    return code + (value == kUndefinedOption ? u"U" : NumberCell(value));
  }
  if (info.kind == OptionKind::Character) return code + u'\'' + OptionChar(pr, value) + u'\'';
  // A switch that is off gets an N before its code, as in NPTC.
  return value == 0 ? u'N' + code : code;
}

// The options that are not at their defaults, such as /DPT1/NPTC/.
std::u16string ChangedOptions(const COMPRI& pr, const TablePart& part) {
  std::u16string list = u"/";
  for (const OptionInfo& info : kOptions) {
    const std::int16_t value = part.opt.Number(info.option);
    // UNC is listed only for a part with an unweighted column. If nothing has changed, the list is
    // a single slash.
    if (value == info.defaultValue || (info.option == Opt::UNC && !part.unweightedCol)) continue;
    list += OptionSetting(pr, info, value) + u'/';
  }
  return list;
}

std::int64_t ShownRowCount(const TablePart& part) {
  // Hidden rows and those numbered 0 or lower don't count. Statistics are added only for a
  // statistics table or one with scores.
  const std::int64_t rows = std::ranges::count_if(
      part.rows, [](const RowLabelEntry& row) { return row.hide == Hide::Shown && row.row > 0; });
  return rows + (part.IsStatisticsTable() || part.hasScores ? part.statsFeatures : 0);
}

}  // namespace

void AddJobLines(Sheet& sheet) {
  COMPRI& pr = sheet.pr;
  if (IsNewText(*sheet.part, SpecialText::JH, pr.csv.jobHeaderPos)) {
    PR_CsvTextLine(sheet, u"JH", PR_LoadText(pr, *sheet.part, SpecialText::JH, kDataStyle));
  }
  if (IsNewText(*sheet.part, SpecialText::JF, pr.csv.jobFooterPos)) {
    AddLine(sheet, u"JF", {{Quoted(JobFooter(sheet))}});
  }
}

void PR_CsvTitles(Sheet& sheet) {
  const TablePart& part = *sheet.part;
  std::vector<std::u16string> id;
  if (part.opt.IsOn(Opt::TID)) id.push_back(Quoted(TextToWide(sheet.pr.run, part.outputId)));
  // Added even without TID, then with no cells after the code.
  AddLine(sheet, u"TB", id);
  for (const auto& [code, text] : TableTitles(sheet.pr, part)) PR_CsvTextLine(sheet, code, text);
}

void AddColumnLines(Sheet& sheet) {
  const PrintUnit& unit = sheet.pr.unit;
  const FormatOptions& opt = sheet.part->opt;
  // Falls by one with each code, so CJ takes the top level and CH the lowest of the three.
  // Reordering the codes would put headings on the wrong lines.
  int level = kTopHeadingLevel;
  for (const std::u16string_view code : {u"CJ", u"CI", u"CH"}) AddHeadingLine(sheet, code, level--);
  PR_CsvRow(sheet, u"ZQ", {},
            {.figure = [&](const ColLabelEntry& column) { return ColumnText(sheet, column); }});
  if (sheet.pr.run.csvOpt.labelledColumns && unit.letterCase != LetterCase::NoLetters &&
      !opt.IsOn(Opt::SGP)) {
    AddLettersLine(sheet);
  }
  if (opt.Number(Opt::MCF) > 0) {
    AddFlagLine(sheet, u"CF", [&](const ColLabelEntry& column) {
      // A base equal to the limit is not small: with MCF 50, 49.5 is flagged and 50 is not.
      const bool small = unit.bases->row.weighted[column.Position()] < opt.Number(Opt::MCF);
      return std::u16string(small ? kSmallColumnFlag : u"");
    });
  }
}

void PR_CsvInfo(Sheet& sheet) {
  const COMPRI& pr = sheet.pr;
  const TablePart& part = *sheet.part;
  if (!pr.run.csvOpt.informationLines) return;
  const std::u16string before[] = {
      QuotedIfNeeded(pr, TextToWide(pr.run, part.hashName)),
      NumberCell(ShownRowCount(part)),
      NumberCell(std::ssize(sheet.columns)),
  };
  const std::u16string after[] = {
      Quoted(part.IsStatisticsTable() ? u"STA"
             : part.IsValueTable()    ? u"VDT"
                                      : u"DIS"),
      QuotedIfNeeded(pr, ChangedOptions(pr, part)),
  };
  AddLineWithPage(sheet, u"IN", before, after);
}

}  // namespace zq::print
