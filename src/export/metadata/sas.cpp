// The SAS program: a value format for each labelled field, then the data step that reads the data.
#include <algorithm>

#include "export/fields/legal_names.h"
#include "export/metadata/syntax_labels.h"
#include "export/metadata/writers.h"
#include "export/output_file.h"
#include "framework/text/strings.h"

namespace zq::exporter {
namespace {

std::string QuotedLabel(std::string text) {
  // A double quote inside the text would end the SAS string early.
  std::ranges::replace(text, '"', '\'');
  return '"' + text + '"';
}

bool HasFormat(const FieldLabels& labels) { return !labels.values.empty(); }

std::string FormatName(const ExportCtx& ex, const ExportField& field) {
  // The number is the field's place in ex.fields, from 1, so `field` must be an element of that
  // vector and not a copy. The third field gives "ff0003f" both where the format is defined and
  // where it is used. SAS does not allow a format name to end in a digit, hence the last letter.
  return Format("ff%04tdf", &field - ex.fields.data() + 1);
}

void WriteValueFormats(const ExportCtx& ex, OutputFile& out,
                       const std::vector<FieldLabels>& fields) {
  // With no labelled field the whole procedure is left out, since it would define nothing.
  if (std::ranges::none_of(fields, HasFormat)) return;
  out.Line("PROC FORMAT;");
  for (const FieldLabels& labels : fields) {
    if (!HasFormat(labels)) continue;
    out.Line("  VALUE " + FormatName(ex, *labels.field));
    for (const auto& [value, text] : labels.values) {
      out.Line(Format("   %d= ", value) + QuotedLabel(text));
    }
    out.Line("   ;");
  }
  out.Line("run;");
}

void WriteInput(const ExportCtx& ex, OutputFile& out, const std::vector<FieldLabels>& fields) {
  out.Line("DATA " + SasDataSetName(ex.format, ex.SurveyName()) + ';');
  out.Line(
      "INFILE " + Quoted(FileNameOf(ex.DataPath()), '\'') +
      Format(" lrecl=%zu dlm='%c';", std::max(ex.format.MaxLine(), ex.longestLine), ex.separator));
  out.Line("  FORMAT");
  for (const FieldLabels& labels : fields) {
    if (!HasFormat(labels)) continue;
    out.Line("   " + labels.field->outName + ' ' + FormatName(ex, *labels.field) + '.');
  }
  out.Line("  ;");
  out.Line("INPUT");
  // Goes through all fields, labelled or not, because SAS assigns the values of a line to these
  // names in order.
  for (const ExportField& field : ex.fields) {
    // Without the colon SAS would read the full width, past the separator and into the next field.
    const bool text = field.kind == VarType::Character;
    out.Line("   " + field.outName + ' ' +
             (text ? Format(":$%03d.", field.length + kQuotesWidth) : ""));
  }
  out.Line(";");
}

void WriteVariableLabels(OutputFile& out, const std::vector<FieldLabels>& fields) {
  const auto hasLabel = [](const FieldLabels& labels) { return labels.label.has_value(); };
  if (std::ranges::none_of(fields, hasLabel)) return;
  out.Line("LABEL");
  for (const FieldLabels& labels : fields) {
    if (labels.label) out.Line("   " + labels.field->outName + '=' + QuotedLabel(*labels.label));
  }
  out.Line(";");
}

}  // namespace

int EX_WriteSas(ExportCtx& ex) {
  OutputFile out(ex.run);
  if (out.Create(ex.MetadataPath(), Encoding::Ansi) != 0) return -1;
  const std::vector<FieldLabels> fields = CollectLabels(ex);
  // The formats have to be defined before the data step that refers to them.
  WriteValueFormats(ex, out, fields);
  WriteInput(ex, out, fields);
  WriteVariableLabels(out, fields);
  return out.Close();
}

}  // namespace zq::exporter
