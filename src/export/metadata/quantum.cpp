// The Quantum run file: the record, the numeric variables, and for each coded variable an axis and
// a table of it against a dummy axis.
#include <algorithm>

#include "export/metadata/entry_texts.h"
#include "export/metadata/writers.h"
#include "export/output_file.h"
#include "framework/text/strings.h"

namespace zq::exporter {
namespace {

// Counts the text, the semicolon and the options of an N01 line.
constexpr std::size_t kLongestLine = 180;

constexpr struct {
  std::string_view name, text;
} kIncludeFiles[] = {
    {"base.run", "N10Base\r\n"},
    {"mean.run", "N12Mean;dec=1\r\n"},
    {"acard.run",
     "A;decp=0;flush;op=12;nopc;spechar=-*;side=29;pagwid=80;\r\n+nopage;topc;nsw;clevel=95\r\n"},
};

// A semicolon would end the text and begin its options.
std::string Plain(std::string text) {
  std::ranges::replace(text, ';', '/');
  return text;
}

std::string ColumnRange(std::int64_t first, std::int64_t last) {
  return '(' + std::to_string(first) + ',' + std::to_string(last) + ')';
}

std::string ColumnsOf(const ExportField& field) {
  if (field.width == 1) return '(' + std::to_string(field.location) + ')';
  return ColumnRange(field.location, field.LastColumn());
}

void WriteEdit(const ExportCtx& ex, OutputFile& out) {
  // All numeric variables are declared before "ED", since the assignments that follow use them. A
  // real field x in columns 11 to 16 gives "real x 1" and later "x=cx(11,16)"; an integer is read
  // with "c" instead.
  for (const ExportField& field : ex.fields) {
    if (field.kind == VarType::Real) out.Line("real " + field.outName + " 1");
    if (field.IsInteger()) out.Line("int " + field.outName + " 1");
  }
  out.Line("ED");
  for (const ExportField& field : ex.fields) {
    if (field.kind == VarType::Real) out.Line(field.outName + "=cx" + ColumnsOf(field));
    if (field.IsInteger()) out.Line(field.outName + "=c" + ColumnsOf(field));
  }
  out.Line("END");
  out.Line();
}

void WriteWeighting(const ExportCtx& ex, OutputFile& out) {
  // The search runs from the back, so the last field of that name is the weight.
  const auto weight = std::find_if(ex.fields.rbegin(), ex.fields.rend(), [](const auto& field) {
    return EqualsNoCase(field.outName, kWeightName);
  });
  if (weight == ex.fields.rend()) return out.Line();
  out.Line(";wm=1");
  // A weight at location 21 with width 8 is read from "cx(21,28)".
  out.Line("WM1 axdum; PRE=cx" +
           ColumnRange(weight->location, weight->location + weight->width - 1) + ";factor;1");
}

std::string Condition(const ExportField& field, int code) {
  // Flags have one column for each code: with location 11, code 3 is tested as "C=c13'1'".
  if (field.HoldsFlags()) return "C=c" + std::to_string(field.location + code - 1) + "'1'";
  // A single column is compared with the digit itself: code 3 in column 11 gives "C=c11'3'".
  if (!field.spread && field.width == 1) {
    return "C=c" + std::to_string(field.location) + Format("'%d'", code);
  }
  std::string condition = "C=";
  // A spread field matches when any of its places holds the code. Columns 11 to 14 with width 2
  // and code 5 give "C=c(11,12).eq.5.or.c(13,14).eq.5"; a field that is not spread passes once.
  for (std::int64_t first = field.location; first <= field.LastColumn(); first += field.width) {
    if (first != field.location) condition += ".or.";
    condition += 'c' + ColumnRange(first, first + field.width - 1) + Format(".eq.%d", code);
  }
  return condition;
}

// Writes all the lines of the element but the last, which it returns.
std::string WriteLeadingLines(OutputFile& out, const TextElement& element) {
  // The element must have at least one line, as the count less one and back() both rely on it.
  for (const std::string& line : std::span(element.lines).first(element.lines.size() - 1)) {
    out.Line("N03" + Plain(line));
  }
  return Plain(element.lines.back());
}

void WriteCode(OutputFile& out, const ExportField& field, int code, const CodeTexts& texts) {
  for (const TextElement& heading : texts.before) {
    if (!IsStatistic(heading)) out.Line("N23" + WriteLeadingLines(out, heading) + ";UNL1");
  }
  // The leading lines are written while this text is being built, so they stand above the N01 line
  // that carries the condition.
  const std::string text = "N01" + WriteLeadingLines(out, texts.label);
  std::string options = Condition(field, code);
  if (const auto score = ScoreOf(texts.label)) options += Format(";FAC=%f", *score);
  if (texts.label.controls.Has(LabelControl::SuppressZero)) options += ";nz";

  // The 1 is for the semicolon. A text of 170 bytes still takes options of 9 on its line; with 10
  // they move to a continuation line, where '+' replaces the semicolon.
  if (text.size() + 1 + options.size() <= kLongestLine) return out.Line(text + ';' + options);
  out.Line(text);
  out.Line('+' + options);
}

void WriteAxis(const ExportCtx& ex, OutputFile& out, const ExportField& field) {
  const VarDirEntry& var = *field.var;
  out.Line("L " + field.outName);
  // A variable without a title has no elements for the loop below, so its axis gets one empty
  // title line here.
  if (var.textVT == 0) out.Line("TTC");
  for (const TextElement& title : EX_ReadEntryText(ex, var.textVT, var.name).elements) {
    for (const std::string& line : title.lines) out.Line("TTC" + Plain(line));
  }
  out.Line("*include base.run");

  // Codes count from 1, and Condition relies on that for the column of a flag.
  int code = 0;
  bool scored = false;
  for (const CodeTexts& texts :
       TextsByCode(EX_ReadEntryText(ex, var.textV, var.name), field.Count())) {
    WriteCode(out, field, ++code, texts);
    scored |= ScoreOf(texts.label).has_value();
  }
  // Scores are known only after all codes have been written, and the include belongs behind them.
  if (scored) out.Line("*include mean.run");
  out.Line();
}

int WriteIncludeFiles(const ExportCtx& ex) {
  const std::string folder = SplitPath(ex.MetadataPath()).folder;
  for (const auto& [name, text] : kIncludeFiles) {
    const std::string path = JoinPath(folder, name);
    // The first failure ends the loop; files written before it stay.
    if (ZQWriteWholeFile(ex.run, path, Encoding::Ansi, Encoding::Ansi, text) != 0) return -1;
  }
  return 0;
}

}  // namespace

int EX_WriteQuantum(ExportCtx& ex) {
  OutputFile out(ex.run);
  if (out.Create(ex.MetadataPath(), Encoding::Ansi) != 0) return -1;
  out.Line("C " + std::string(OriginName(ex.run.dialect)) + " export");
  out.Line();
  out.Line("struct;read=0;reclen=" + std::to_string(ex.recordLength));
  out.Line("data c 2000s");
  out.Line();
  WriteEdit(ex, out);
  out.Line("*include acard.run");
  WriteWeighting(ex, out);
  for (const ExportField& field : ex.fields) {
    if (field.IsCoded()) out.Line("TAB " + field.outName + " axdum");
  }
  // The dummy axis that the TAB lines and the WM1 line name. One call writes three lines, the
  // first of them empty.
  out.Line("\nL axdum\nN01");
  for (const ExportField& field : ex.fields) {
    if (field.IsCoded()) WriteAxis(ex, out, field);
  }
  // The include files are written only after the run file has been closed without an error.
  return out.Close() == 0 ? WriteIncludeFiles(ex) : -1;
}

}  // namespace zq::exporter
