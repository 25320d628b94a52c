// The layout file for the sibling products: header lines, a question block for each field, and "Z".
// ZORVA's describes the columns of the data file; Sorvane's names the copied internal files.
#include <algorithm>
#include <array>

#include "export/metadata/entry_texts.h"
#include "export/metadata/writers.h"
#include "export/output_file.h"
#include "formats/code/limits.h"
#include "framework/messages/reports.h"
#include "framework/text/run_text.h"
#include "framework/text/strings.h"

namespace zq::exporter {
namespace {

// Labels beyond this number get no R line.
constexpr int kMostCodeLines = 29'999;
constexpr int kNestedRankLevels = 3;

// The order of the members matters: `out` and `describesColumns` are initialised from `ex`, which
// must be declared before them.
struct LayoutFile {
  const ExportCtx& ex;
  OutputFile out{ex.run};
  bool describesColumns = ex.format.type == ExportType::Zorva;
  // Whether the user still wants to hear of the variables that are left out.
  bool askNoTitle = true;
  // Kept apart from askNoTitle, so that a No to one kind of report does not silence the other.
  bool askNoResponse = true;
};

bool IsSerial(const ExportField& field) { return EqualsNoCase(field.var->name, kSerialName); }

// Nothing after a report.
std::optional<std::string> SurveyTitle(const ExportCtx& ex) {
  const LabelsFileHeader& header = ex.survey.labelsHeader;
  const auto specialTexts = ReadSpecialTexts(ex.run, FileUnit::Labels, header.specialTextsPos);
  // Without a title EX_WriteKvdFile returns -1 before it creates the file.
  if (!specialTexts) {
    ReportMessageWithPath(ex.run, Message::NoRecords, ex.run.scriptPath);
    return std::nullopt;
  }
  const TextItem heading = EX_ReadEntryText(ex, (*specialTexts)[SpecialText::JH], "JT");
  // The job heading that a script has not set is a blank.
  if (!heading.elements.empty() && !RTrim(heading.elements.front().lines.front()).empty()) {
    return heading.elements.front().lines.front();
  }
  // The heading comes converted from EX_ReadEntryText, but the run title is raw and still has to
  // be made UTF-8.
  return TextToUtf8(ex.run, RTrim(header.runTitle));
}

void WriteHeader(LayoutFile& file, const std::string& title) {
  constexpr std::size_t kDoubleByteColumn = 7;
  const ExportCtx& ex = file.ex;
  OutputFile& out = file.out;
  out.Line("C Q [" + ex.SurveyName() + "] " + title);
  out.Line("C V " + ex.run.version);
  out.Line("C O 1234567890");
  out.Line(file.describesColumns ? "C D " + FileNameOf(ex.DataPath())
                                 : "C F " + FileNameOf(ex.baseName));
  // The letters go by their place, so the blanks count. Place 7, from 0, is a blank in both
  // strings and becomes 'D' for a charset that is not single-byte: "C U DL D  AQ E S F".
  std::string units = file.describesColumns ? "C U DL    AQ E S F" : "C U   M      E   F";
  if (ex.run.zqvars.charset != Charset::Single) units[kDoubleByteColumn] = 'D';
  out.Line(units);
  if (file.describesColumns) out.Line("C L " + std::to_string(ex.recordLength));
  if (ex.run.zqvars.utf8Text) out.Line("C N (UNI)");
  if (const std::uint32_t minShow = ex.survey.codeHeader.minShow; minShow > 0) {
    out.Line("C M " + std::to_string(minShow));
  }
  out.Line("C P S");
  const auto serial = std::ranges::find_if(ex.fields, IsSerial);
  // The serial gets no question block in this form, so its place is given here: location 1 and
  // width 8 give "C S 1L8".
  if (file.describesColumns && serial != ex.fields.end()) {
    out.Line("C S " + std::to_string(serial->location) + Format("L%d", serial->width));
  }
}

// Joins elements into one line, with the script's usual delimiter between each two parts.
struct JoinedText {
  std::string text;
  std::string_view delimiter;

  // The delimiter goes before a line, so the first has none and none is left at the end. Lines of
  // one element are parted by '*', and the level of an element then picks what precedes the next
  // one. An overheader Age, a header with the lines Young and adults, and the label 18-24 give
  // "Age^Young*adults\18-24".
  void Add(const TextElement& element) {
    for (const std::string& line : element.lines) {
      text.append(delimiter).append(line);
      delimiter = "*";
    }
    if (element.level >= TextLevel::Item) delimiter = " ";
    if (element.level == TextLevel::Header) delimiter = "\\";
    if (element.level == TextLevel::Overheader) delimiter = "^";
  }
};

// Without columns the location is 0 and only character fields have a length, as in "L 0L20". With
// columns, a spread field at 11 with width 2 and 3 repeats gives "L 11L2R3", and a field that
// holds flags has length 0.
std::string LocationLine(const LayoutFile& file, const ExportField& field) {
  if (!file.describesColumns) {
    return Format("L 0L%d", field.kind == VarType::Character ? field.length : 0);
  }
  return "L " + std::to_string(field.location) +
         Format("L%d", field.HoldsFlags() ? 0 : field.width) +
         (field.spread ? Format("R%d", field.repeats) : "");
}

using OpenLevels = std::array<bool, kRankLevels + 1>;

// Each digit of the rank group, from the units, says what the code does at one level.
void WriteRanking(OutputFile& out, std::uint32_t rankGroup, OpenLevels& open) {
  constexpr unsigned kBegins = 1;
  constexpr unsigned kEnds = 2;
  // A rank group of 21 begins level 1, with "O L 1" and "O R", and ends level 2, with "O L 2" and
  // "O E".
  for (int level = 1; level <= kRankLevels; ++level, rankGroup /= 10) {
    const unsigned digit = rankGroup % 10;
    if (digit == kBegins || digit == kEnds) {
      open[level] = digit == kBegins;
      out.Line(Format("O L %d", level));
      out.Line(open[level] ? "O R" : "O E");
    } else if (digit != 0) {
      // Any other digit but 0 refers to the innermost level that is open, sought from 3 down.
      // Changes that lower digits of the same group made in `open` already count. With no level
      // open, nothing is written.
      int innermost = kNestedRankLevels;
      while (innermost > 0 && !open[innermost]) --innermost;
      if (innermost > 0) out.Line(Format("O L %d", innermost));
    }
  }
}

void WriteOptions(OutputFile& out, const TextElement& label, OpenLevels& open) {
  const auto writeFlags = [&](std::initializer_list<LabelControl> controls) {
    for (const LabelControl control : controls) {
      // The value of the enumerator is the option's letter in the file, so the values of
      // LabelControl cannot be changed freely.
      if (label.controls.Has(control)) out.Line(Format("O %c", static_cast<char>(control)));
    }
  };
  writeFlags({LabelControl::RebaseTable, LabelControl::PrintCumRow});
  WriteRanking(out, label.controls.rankGroup, open);
  writeFlags({LabelControl::PageThrow, LabelControl::Exclude, LabelControl::Hide});
  if (const auto score = ScoreOf(label)) out.Line(Format("O V %f", *score));
  writeFlags({LabelControl::PercentagesOnly, LabelControl::SuppressZero});
}

void WriteCodes(OutputFile& out, TextItem responses) {
  // The labels decide how many codes are written, not the field. They must be counted before the
  // item is moved into TextsByCode.
  const auto labelCount =
      static_cast<int>(std::ranges::count_if(responses.elements, &TextElement::IsCounted));
  // Kept for the whole question, as a group that begins at one code ends at a later one.
  OpenLevels open{};
  for (const CodeTexts& code :
       TextsByCode(std::move(responses), std::min(labelCount, kMostCodeLines))) {
    JoinedText joined;
    for (const TextElement& element : code.before) {
      // Uncounted rows, such as statistics, are skipped; only headings are joined to the label on
      // its R line.
      if (element.level != TextLevel::Item) joined.Add(element);
    }
    joined.Add(code.label);
    out.Line("R " + joined.text);
    WriteOptions(out, code.label, open);
  }
}

void ReportLeftOut(RunContext& run, Message message, const VarDirEntry& var, bool& ask) {
  if (!ask) return;
  // Any answer but Yes ends the reports of this kind, and later variables are then left out
  // silently.
  ask =
      ReportMessageWithWideText(run, message, Utf8ToWide(var.name), BoxType::YesNo) == Button::Yes;
}

void WriteQuestion(LayoutFile& file, const ExportField& field) {
  const ExportCtx& ex = file.ex;
  const VarDirEntry& var = *field.var;
  // Position 0 means that there is no such text, so the first one present is used.
  const std::uint32_t titlePos = var.textVT ? var.textVT : var.textHT ? var.textHT : var.textFT;
  const std::uint32_t responsesPos = var.textV ? var.textV : var.textH;
  // Both tests come before the first line of the block, so a variable that is left out leaves no
  // part of itself in the file. The serial may lack a title because it has a fixed one.
  if (titlePos == 0 && !IsSerial(field)) {
    return ReportLeftOut(ex.run, Message::NoTitleText, var, file.askNoTitle);
  }
  if (field.IsCoded() && responsesPos == 0) {
    return ReportLeftOut(ex.run, Message::NoResponseText, var, file.askNoResponse);
  }

  // With position 0 the loop below has no elements, and the fixed title stands alone.
  JoinedText title{titlePos == 0 ? "Serial number" : ""};
  for (const TextElement& element : EX_ReadEntryText(ex, titlePos, var.name).elements) {
    title.Add(element);
  }
  file.out.Line("Q B");
  file.out.Line("Q [" + var.name + "] " + title.text);
  // The kind is the index into the letters, from 0, so the string has to follow the order of
  // VarType: kind 1 gives S, kind 7 gives C.
  file.out.Line(Format("T %c", " SMWILFCI"[static_cast<int>(field.kind)]));
  file.out.Line(LocationLine(file, field));
  if (field.IsCoded()) WriteCodes(file.out, EX_ReadEntryText(ex, responsesPos, var.name));
  file.out.Line("Q E");
}

}  // namespace

int EX_WriteKvdFile(ExportCtx& ex) {
  const std::optional<std::string> title = SurveyTitle(ex);
  LayoutFile file{ex};
  if (!title || file.out.Create(ex.MetadataPath(), ex.FileEncoding()) != 0) return -1;
  WriteHeader(file, *title);
  for (const ExportField& field : ex.fields) {
    if (!file.describesColumns || !IsSerial(field)) WriteQuestion(file, field);
  }
  file.out.Line("Z");
  if (file.out.Close() != 0) return -1;
  // The notice appears only when the file has been closed without an error.
  if (!file.describesColumns) {
    ReportMessageWithPath(ex.run, Message::SorvaneVersionNeeded, ex.MetadataPath());
  }
  return 0;
}

}  // namespace zq::exporter
