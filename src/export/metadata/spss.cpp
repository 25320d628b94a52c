// The SPSS syntax file. Only a command starts in the first column, so that no variable's name can
// be taken for one, and a command without lines is left out.
#include <algorithm>

#include "export/fields/legal_names.h"
#include "export/metadata/syntax_labels.h"
#include "export/metadata/writers.h"
#include "export/output_file.h"
#include "framework/messages/reports.h"
#include "framework/text/numbers.h"
#include "framework/text/strings.h"

namespace zq::exporter {
namespace {

// Versions 8 and 9 cannot take a larger file, so theirs goes on in another in good time.
constexpr std::int64_t kMostFileBytes = 32'000;
constexpr std::int64_t kSplitAfterBytes = 27'000;

using Lines = std::vector<std::string>;

struct SyntaxFile {
  ExportCtx& ex;
  OutputFile out{ex.run};
  int part = 1;
  bool commandOpen = false;  // The section's command has begun in this part.
  bool sectionHasLines = false;
};

void WarnIfTooBig(SyntaxFile& file) {
  if (file.ex.format.variant == kSpss8 && file.out.Bytes() > kMostFileBytes) {
    ReportMessageWithPath(file.ex.run, Message::MayNeedSplitting, file.out.Path());
  }
}

// Goes on in a continuation file when this one is full.
int EX_SplitSpssSyntax(SyntaxFile& file) {
  if (file.ex.format.variant != kSpss8 || file.out.Bytes() <= kSplitAfterBytes) return 0;
  WarnIfTooBig(file);
  file.out.Line(".");
  file.commandOpen = false;
  if (file.out.Close() != 0) return -1;

  const std::string path = file.ex.baseName + Format(" part %d.sps", ++file.part);
  ReportMessageWithPath(file.ex.run, Message::SyntaxFileSplit, path);
  return file.out.Create(path, Encoding::Ansi);
}

// The lines of one field, which stay together. `command` is empty when they are commands.
int PutField(SyntaxFile& file, std::string_view command, const Lines& lines) {
  if (lines.empty()) return 0;
  if (EX_SplitSpssSyntax(file) != 0) return -1;
  if (!file.commandOpen && !command.empty()) file.out.Line(command);
  file.commandOpen = file.sectionHasLines = true;
  for (const std::string& line : lines) file.out.Line(line);
  return 0;
}

// `linesOf` gives the lines of a field.
template <typename LinesOf>
int WriteSection(SyntaxFile& file, std::string_view command, const std::vector<FieldLabels>& fields,
                 LinesOf linesOf) {
  file.commandOpen = file.sectionHasLines = false;
  for (const FieldLabels& field : fields) {
    if (PutField(file, command, linesOf(field)) != 0) return -1;
  }
  if (file.sectionHasLines) {
    file.out.Line(command.empty() ? "" : ".");
    file.out.Line("EXECUTE.");
  }
  return 0;
}

// As wide as the data file's values and with their decimals, within what SPSS can show.
std::string RealFormat(const ExportField& field) {
  constexpr int kMostWidth = 40;
  constexpr int kMostDecimals = 16;
  const int decimals = std::min(field.decimals, kMostDecimals);
  const int width = std::clamp(field.width, decimals + 1, kMostWidth);
  return Format("(f%d.%d)", width, decimals);
}

std::string InputFormat(const ExportField& field) {
  if (field.HoldsFlags()) return "(n1)";
  if (field.kind == VarType::Real) return RealFormat(field);
  return field.kind == VarType::Character ? Format("(a%d)", field.length) : "(f10.0)";
}

void WriteDataList(SyntaxFile& file) {
  const ExportCtx& ex = file.ex;
  if (ex.fields.empty()) return;
  file.out.Line("DATA LIST FILE=" + Quoted(ex.DataPath(), '\'') + " FREE /");
  for (const ExportField& field : ex.fields) {
    file.out.Line(' ' + field.outName + ' ' + InputFormat(field));
  }
  file.out.Line(".");
  file.out.Line("EXECUTE.");
  WarnIfTooBig(file);
}

Lines VariableLabelLines(const FieldLabels& labels) {
  if (!labels.label) return {};
  return {' ' + labels.field->outName + ' ' + Quoted(*labels.label, '"')};
}

Lines ValueLabelLines(const FieldLabels& labels) {
  if (labels.values.empty()) return {};
  Lines lines = {" /" + labels.field->outName};
  for (const auto& [value, text] : labels.values) {
    lines.push_back(Format("   %d ", value) + Quoted(text, '"'));
  }
  return lines;
}

// `scoreName` carries the name of a variable's score from one of its fields to the next.
Lines ScoreLines(ExportCtx& ex, const FieldLabels& labels, std::string& scoreName) {
  const ExportField& field = *labels.field;
  if (field.slot == 1) scoreName.clear();
  if (labels.scores.empty()) return {};
  Lines lines;
  if (scoreName.empty()) {
    scoreName = ScoreName(ex, field.varName);
    lines.emplace_back();
  }
  if (field.split) {
    for (const auto& [value, score] : labels.scores) {
      lines.push_back(Format("IF (%s = %d) %s = %s .", field.outName.c_str(), value,
                             scoreName.c_str(), DoubleToText(score).c_str()));
    }
    return lines;
  }
  std::string recode = "RECODE " + field.outName + ' ';
  for (const auto& [value, score] : labels.scores) {
    recode += Format("(%d=%s) ", value, DoubleToText(score).c_str());
  }
  lines.push_back(recode + "(ELSE = SYSMIS) INTO " + scoreName + '.');
  return lines;
}

}  // namespace

int EX_WriteSpss(ExportCtx& ex) {
  SyntaxFile file{ex};
  if (file.out.Create(ex.MetadataPath(), Encoding::Ansi) != 0) return -1;
  if (ex.format.variant == kSpss8) file.out.Line("SET MXMEMORY=64000.");
  file.out.Line("TITLE " + Quoted(ex.SurveyName(), '\'') + '.');
  WriteDataList(file);

  const std::vector<FieldLabels> fields = CollectLabels(ex);
  std::string scoreName;
  const auto scoreLines = [&](const FieldLabels& field) {
    return ScoreLines(ex, field, scoreName);
  };
  if (WriteSection(file, "VARIABLE LABELS", fields, VariableLabelLines) != 0 ||
      WriteSection(file, "VALUE LABELS", fields, ValueLabelLines) != 0 ||
      WriteSection(file, "", fields, scoreLines) != 0) {
    return -1;
  }
  return file.out.Close();
}

}  // namespace zq::exporter
