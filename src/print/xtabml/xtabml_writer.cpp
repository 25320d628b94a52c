/*
 * Each table is built as one string and written with a single call, the first together with the
 * document head. Whether pr.xmlFile is open is the only record that the head has been written, and
 * the head leaves the xtab element open until XT_Close ends it. Within a table the order is title,
 * controls, row edge, column edge, data. The row edge and the data blocks are gathered in the same
 * walk over the shown rows, because the data is matched to the edge by position alone.
 */
#include "print/xtabml/xtabml_writer.h"

#include <algorithm>

#include "framework/files/output_names.h"
#include "framework/text/run_text.h"
#include "framework/text/xml.h"
#include "print/data_files.h"
#include "print/text/labels.h"
#include "print/xtabml/edge.h"
#include "print/xtabml/row_blocks.h"

namespace zq::print {
namespace {

constexpr std::u16string_view kNamespace = u"http://www.XtabML.org/2005/xtab";
constexpr std::size_t kMaxText = 1010;
constexpr ValueFormat kValueFormat{.decimals = 5};

constexpr struct {
  std::u16string_view name, caption;
} kControlTypes[] = {{u"jh", u"Job header"}, {u"jf", u"Job footer"},   {u"it", u"Table title"},
                     {u"vt", u"Row title"},  {u"ht", u"Column title"}, {u"bt", u"Base title"}};

// The result is plain text; DocumentHead escapes it for XML.
std::string Origin(const RunContext& run) {
  if (run.dialect == Dialect::Poldex) return "Poldex " + run.version;
  return (run.dialect == Dialect::Tamblex ? "TamblexZQ " : "ZORVA ZQ ") + run.version;
}

std::u16string DocumentHead(const RunContext& run) {
  std::u16string text = u"<?xml version=\"1.0\" encoding=\"";
  text += run.zqvars.outEncoding == Encoding::Utf16 ? u"UTF-16" : u"UTF-8";
  text += u"\" standalone=\"yes\" ?>\r\n<xtab version=\"1.1\" xmlns=\"";
  text.append(kNamespace).append(u"\" xmlns:xt=\"").append(kNamespace).append(u"\">\r\n");
  text += Utf8ToWide(" <date>" + run.runDate + "</date>\r\n <time>" + run.runTime + "</time>\r\n");
  text += Utf8ToWide(" <origin>" + XmlEscaped(Origin(run)) + "</origin>\r\n\r\n");
  for (const auto& [name, caption] : kControlTypes) {
    text.append(u" <controltype name=\"").append(name);
    text += u"\" status=\"primary\">" + TextTag(caption) + u"</controltype>\r\n";
  }
  text += u"\r\n";
  for (const StatisticType& type : kStatisticTypes) {
    text.append(u" <statistictype name=\"").append(type.name);
    text += u"\">" + TextTag(type.caption) + u"</statistictype>\r\n";
  }
  return text;
}

// The composition is taken by value, so blanking its first line does not touch the caller's copy.
// A leading line of one space becomes empty but stays in the list, so the number of lines does not
// change.
std::u16string XT_LineText(const TablePart& part, Composition text) {
  if (text.lines.size() > 1 && text.lines.front().text == u" ") text.lines.front().text.clear();
  return OutputText(part, JoinedText(part, text, kMaxText));
}

std::u16string Controls(COMPRI& pr, const TablePart& part) {
  std::u16string text;
  const auto add = [&text](std::u16string_view type, std::u16string_view content) {
    text += u" <control type=\"";
    // Lower case makes the type match the names that DocumentHead declares from kControlTypes.
    for (const char16_t letter : type) text += WideToLower(letter);
    text += u"\">" + TextTag(content) + u"</control>\r\n";
  };
  for (const auto& [type, kind] : {std::pair{u"jh", SpecialText::JH}, {u"jf", SpecialText::JF}}) {
    const std::u16string content = XT_LineText(part, PR_LoadText(pr, part, kind, kDataStyle));
    // A header or footer of no more than one character is left out, while the titles below are
    // added whatever their length.
    if (content.size() > 1) add(type, content);
  }
  for (const auto& [code, title] : TableTitles(pr, part)) add(code, XT_LineText(part, title));
  return text;
}

// Levels rise with the heading, so RowsOf can find the top of the edge with a plain maximum.
int LevelOf(const RowLabelEntry& row) {
  if (row.kind == RowKind::UpperHeading) return kHeaderLevel + 1;
  return row.kind == RowKind::Heading ? kHeaderLevel : kLabelLevel;
}

std::u16string_view SummaryType(RowKind kind) {
  if (kind == RowKind::UnweightedBase) return u"unweighted";
  return kind == RowKind::EffectiveBase ? u"ess" : u"total";
}

// The row edge and the data, which must have a block for each of its elements and summaries.
struct Rows {
  Edge edge;
  std::vector<RowBlock> blocks;
};

void AddStatistics(COMPRI& pr, const TablePart& part, const RowLabelEntry& entry, Rows& rows) {
  // One statistics entry can give many rows, or none. Distribution rows come before moment rows,
  // and each adds its edge element and its block together to keep the two lists in step.
  for (const auto& statistics : {DistributionRows(pr, part), MomentRows(pr, part, entry)}) {
    for (const StatisticRow& statistic : statistics) {
      AddStatisticElement(rows.edge,
                          XT_LineText(part, StatisticLabel(pr, part, statistic, kDataStyle)));
      rows.blocks.push_back(StatisticBlock(pr, part, entry, statistic));
    }
  }
}

void AddRow(COMPRI& pr, const TablePart& part, const RowLabelEntry& row, Rows& rows) {
  if (row.IsStats()) return AddStatistics(pr, part, row, rows);
  const std::u16string label = XT_LineText(part, RowLabel(pr, part, row, kDataStyle, kValueFormat));
  // A heading returns before the push below: it groups elements and has no data of its own, so a
  // block for it would shift the data of the rows after it.
  if (row.IsHeading()) return AddHeading(rows.edge, LevelOf(row), label);
  if (row.IsData()) {
    XT_WriteElement(rows.edge, label + ScoreSuffix(part, row.value));
  } else {
    AddSummary(rows.edge, SummaryType(row.kind), label);
  }
  rows.blocks.push_back(CountBlock(pr, part, row));
}

template <typename Visit>
void ForEachShownRow(const PrintUnit& unit, Visit visit) {
  // Both walks of RowsOf go through here, so they agree on which rows count.
  for (const TablePart& part : unit.parts) {
    if (part.IsSuppressed()) continue;
    for (const RowLabelEntry& row : part.rows) {
      if (row.hide == Hide::Shown) visit(part, row);
    }
  }
}

Rows RowsOf(COMPRI& pr) {
  // BeginEdge needs the top level before the first element is added, hence a walk for the levels
  // and a second one for the rows. Without headings the level stays at kLabelLevel.
  int topLevel = kLabelLevel;
  ForEachShownRow(pr.unit, [&](const TablePart&, const RowLabelEntry& row) {
    topLevel = std::max(topLevel, LevelOf(row));
  });
  Rows rows{BeginEdge(u'r', topLevel)};
  ForEachShownRow(pr.unit, [&](const TablePart& part, const RowLabelEntry& row) {
    AddRow(pr, part, row, rows);
  });
  return rows;
}

std::u16string ColumnEdge(COMPRI& pr) {
  // The first part serves only for the texts; the columns belong to the whole unit.
  const TablePart& part = pr.unit.First();
  int topLevel = kLabelLevel;
  for (const ColLabelEntry& column : pr.unit.cols) {
    if (column.hide == Hide::Shown) topLevel = std::max(topLevel, column.level);
  }
  Edge edge = BeginEdge(u'c', topLevel);
  for (const ColLabelEntry& column : pr.unit.cols) {
    if (column.hide != Hide::Shown) continue;
    const std::u16string label =
        XT_LineText(part, ColumnLabel(pr, column, kDataStyle, /*keepTestMark=*/true));
    if (column.kind == ColumnKind::Heading) {
      AddHeading(edge, column.level, label);
    } else if (column.IsData()) {
      XT_WriteElement(edge, label + ScoreSuffix(part, column.score));
    } else {
      AddSummary(edge, column.column == kTotalColumn ? u"total" : u"unweighted", label);
    }
  }
  return EndEdge(edge);
}

}  // namespace

void XT_WriteTable(COMPRI& pr) {
  RunContext& run = pr.run;
  std::u16string text;
  if (!pr.xmlFile.IsOpen()) {
    if (BeginDataFile(pr, MakeTablesXmlName(run.outputBase, run.oldNames), pr.xmlFile) != 0) return;
    text = DocumentHead(run);
  }
  const TablePart& first = pr.unit.First();
  text += u"\r\n <table>\r\n  " + TextTag(TextToWide(run, first.outputId)) + u"\r\n";
  text += Controls(pr, first);
  Rows rows = RowsOf(pr);
  // The row edge is ended only here, after the rows of all shown parts have gone into it.
  text += EndEdge(rows.edge);
  text += ColumnEdge(pr);
  text += DataText(rows.blocks, !run.xtabmlRounded);
  text += u" </table>\r\n";
  if (ZQWriteText(run, pr.xmlFile, text) != 0) FailPrinting(pr);
}

void XT_Close(COMPRI& pr) { EndDataFile(pr, pr.xmlFile, u"</xtab>\r\n"); }

}  // namespace zq::print
