// Triple-s 1.1, 1.2 and 2.0 in XML, and RVQM, which extends version 1.2.
#include "export/metadata/rvqm.h"
#include "export/metadata/triple_s.h"
#include "export/metadata/writers.h"
#include "framework/text/numbers.h"
#include "framework/text/run_text.h"
#include "framework/text/strings.h"
#include "framework/text/xml.h"

namespace zq::exporter {
namespace {

// What differs between the XML forms. FormOf fills the members by position, so their order here
// must match its lists.
struct XmlForm {
  const char* root;
  const char* version;
  const char* dtd;  // The system identifier; null when there is no DOCTYPE.
  bool marksUse;    // Of the serial and the weight.
  bool hasScores;
};

// The type is tested before the variants, so RVQM never depends on its variant number. A triple-s
// variant that is neither 1.1 nor 1.2 is written as 2.0.
XmlForm FormOf(const ExportFormat& format) {
  if (format.type == ExportType::Rvqm) return {"RVQM", "1.2", nullptr, true, false};
  if (format.variant == kTripleSXml11) return {"sss", "1.1", nullptr, false, false};
  if (format.variant == kTripleSXml12) {
    return {"sss", "1.2", "http://www.triple-s.org/dtd/sss_v12.dtd", true, false};
  }
  return {"sss", "2.0", "http://www.triple-s.org/dtd/sss_v20.dtd", true, true};
}

// Opens the root, survey and record elements, which EX_WriteTripleSXml closes in reverse order
// after the last variable.
void WriteHead(const ExportCtx& ex, OutputFile& out) {
  const XmlForm form = FormOf(ex.format);
  const Timestamp now = Now(ex.format);
  out.Line("<?xml version=\"1.0\"?>");
  if (form.dtd != nullptr) {
    // The document type is named sss outright; this holds because the forms with a DTD all have
    // that root.
    out.Line(Format("<!DOCTYPE sss PUBLIC \"-//triple-s//DTD Survey Interchange v%s//EN\" \"%s\">",
                    form.version, form.dtd));
  }
  out.Line(Format("<%s version=\"%s\">", form.root, form.version));
  out.Line("  <date>" + now.date + "</date>");
  out.Line("  <time>" + now.time + "</time>");
  out.Line("  <origin>" + std::string(OriginName(ex.run.dialect)) + "</origin>");
  out.Line("  <user>unknown</user>");
  out.Line();
  out.Line("  <survey>");
  // The run title is converted to UTF-8 before it is escaped, as OutputFile::Line takes UTF-8.
  out.Line("    <title>" + XmlEscaped(TextToUtf8(ex.run, ex.run.runTitle)) + "</title>");
  out.Line("    <record ident=\"A\">");
}

// The attribute brings its own leading space, so the caller can put it straight after the type,
// and an empty result leaves no stray space in the tag.
const char* UseAttribute(const ExportCtx& ex, const ExportField& field) {
  if (!FormOf(ex.format).marksUse) return "";
  if (EqualsNoCase(field.varName, kSerialName)) return " use=\"serial\"";
  return EqualsNoCase(field.varName, kWeightName) ? " use=\"weight\"" : "";
}

void WritePosition(OutputFile& out, const ExportField& field) {
  // Both ends are given even for a single column: a field in column 12 has start 12 and finish 12,
  // where the text form would leave out the end.
  out.Line("        <position start=\"" + std::to_string(field.location) + "\" finish=\"" +
           std::to_string(field.LastColumn()) + "\" />");
  if (field.spread) out.Line(Format("        <spread subfields=\"%d\" />", field.repeats));
}

void WriteCodes(const ExportCtx& ex, OutputFile& out, const ExportField& field) {
  const VarDirEntry& var = *field.var;
  if (var.textV == 0) {
    // Codes without texts become a single range from 1 to the number of codes.
    return out.Line(Format("        <range from=\"1\" to=\"%d\" />", field.Count()));
  }
  // Not const, because the item is moved into one of the two readers below; the RVQM branch
  // returns before the other could use it.
  TextItem responses = EX_ReadEntryText(ex, var.textV, var.name);
  if (ex.format.type == ExportType::Rvqm) {
    // RVQM writes its codes in its own way. WriteValues still opens and closes the element around
    // them.
    return WriteRvqmValues(ex, out, std::move(responses), field.Count());
  }
  int code = 0;
  for (const CodeTexts& texts : TextsByCode(std::move(responses), field.Count())) {
    std::string line = Format("          <value code=\"%d\"", ++code);
    // A score is added only when the label has one and the form knows scores, which among these is
    // 2.0 alone. The other forms write the code and its text without it.
    if (const auto score = ScoreOf(texts.label); score && FormOf(ex.format).hasScores) {
      line += " score=\"" + DoubleToText(*score) + '"';
    }
    out.Line(line + '>' + ValueText(ex.format, texts) + "</value>");
  }
}

// Opens and closes the values element itself, so WriteCodes may return early from any of its
// branches. What is not coded is taken for a number and goes to RangeOf.
void WriteValues(const ExportCtx& ex, OutputFile& out, const ExportField& field) {
  out.Line("        <values>");
  if (field.IsCoded()) {
    WriteCodes(ex, out, field);
  } else {
    const NumberRange range = RangeOf(field);
    out.Line("          <range from=\"" + range.from + "\" to=\"" + range.to + "\" />");
  }
  out.Line("        </values>");
}

void WriteVariable(const ExportCtx& ex, OutputFile& out, const ExportField& field, int ident) {
  const bool rvqm = ex.format.type == ExportType::Rvqm;
  // The type name is a view, which need not end in a null, so it is copied to a string for %s. The
  // copy lives until the line has been composed.
  out.Line(Format("      <variable ident=\"%d\" type=\"%s\"%s>", ident,
                  std::string(TypeName(field)).c_str(), UseAttribute(ex, field)));
  out.Line("        <name>" + XmlEscaped(field.varName) + "</name>");
  if (rvqm) WriteRvqmLevels(out, *field.var);
  out.Line("        <label>" + VariableLabel(ex, field) + "</label>");
  if (rvqm) WriteRvqmTitles(ex, out, field);
  WritePosition(out, field);
  // A character field has a size in place of values, so it takes this branch and not the next.
  if (field.kind == VarType::Character) out.Line(Format("        <size>%d</size>", field.length));
  // Keeps fields of other kinds away from WriteValues, which would give them a range of numbers.
  if (field.IsCoded() || field.kind == VarType::Real || field.IsInteger()) {
    WriteValues(ex, out, field);
  }
  out.Line("      </variable>");
}

}  // namespace

int EX_WriteTripleSXml(ExportCtx& ex) {
  OutputFile out(ex.run);
  if (out.Create(ex.MetadataPath(), ex.FileEncoding()) != 0) return -1;
  WriteHead(ex, out);
  int ident = 0;
  for (const ExportField* field : DescribedFields(ex)) WriteVariable(ex, out, *field, ++ident);
  out.Line("    </record>");
  out.Line("  </survey>");
  // The root comes from the same FormOf as in WriteHead, so the closing tag matches the opening
  // one.
  out.Line(Format("</%s>", FormOf(ex.format).root));
  return out.Close();
}

}  // namespace zq::exporter
