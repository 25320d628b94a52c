// Triple-s 1.0 and 1.1 in the text form. Version 1.0 gives sizes, from which the reader works out
// the positions; version 1.1 gives the positions.
#include "export/metadata/triple_s.h"
#include "export/metadata/writers.h"
#include "export/output_file.h"
#include "framework/text/strings.h"

namespace zq::exporter {
namespace {

// Decides between the two versions wherever they differ: the version line, the positions, the form
// of a range and codes without texts.
bool HasPositions(const ExportCtx& ex) { return ex.format.variant == kTripleSText11; }

// Leaves SURVEY and RECORD open; EX_WriteTripleSText closes them after the last variable. The date
// and time come from Now already escaped.
void WriteHead(const ExportCtx& ex, OutputFile& out) {
  const std::string origin(OriginName(ex.run.dialect));
  const Timestamp now = Now(ex.format);
  out.Line("SSS");
  out.Line(HasPositions(ex) ? "  VERSION 1.1" : "  VERSION 1.0");
  out.Line();
  out.Line("  DATE \"" + now.date + '"');
  out.Line("  TIME \"" + now.time + '"');
  out.Line("  ORIGIN \"" + origin + '"');
  out.Line("  USER \"unknown\"");
  out.Line();
  out.Line("  SURVEY ");
  out.Line("    TITLE \"From " + origin + '"');
  out.Line("    RECORD V");
}

void WritePosition(OutputFile& out, const ExportField& field) {
  std::string position = "        POSITION " + std::to_string(field.location);
  // A field of one column gives only its start, as in POSITION 12; one over columns 12 to 14 gives
  // POSITION 12 TO 14.
  if (field.Columns() > 1) position += " TO " + std::to_string(field.LastColumn());
  out.Line(position);
  if (field.spread) out.Line(Format("        SPREAD %d", field.repeats));
}

void WriteRange(const ExportCtx& ex, OutputFile& out, const ExportField& field) {
  const NumberRange range = RangeOf(field);
  // Version 1.0 takes only the upper end from RangeOf and starts at zero. An integer field of
  // width 3 gives SIZE 0 to 999 here, but -99 to 999 under VALUES in version 1.1.
  if (!HasPositions(ex)) {
    return out.Line("        SIZE " + std::string(ZeroOf(field)) + " to " + range.to);
  }
  out.Line("        VALUES");
  out.Line("          " + range.from + " to " + range.to);
  out.Line("        END VALUES");
}

void WriteValues(const ExportCtx& ex, OutputFile& out, const ExportField& field) {
  const VarDirEntry& var = *field.var;
  out.Line("        VALUES");
  if (var.textV != 0) {
    // Codes are numbered by their place in the list, from 1, so the order that TextsByCode returns
    // is what ties a text to its code.
    int code = 0;
    for (const CodeTexts& texts :
         TextsByCode(EX_ReadEntryText(ex, var.textV, var.name), field.Count())) {
      out.Line(Format("          %d \"", ++code) + ValueText(ex.format, texts) + '"');
    }
  } else if (HasPositions(ex)) {
    // Without texts there is nothing to list, so the codes are given as one range, such as 1 TO 5
    // for a Count of 5.
    out.Line(Format("        1 TO %d", field.Count()));
  }
  out.Line("        END VALUES");
}

void WriteVariable(const ExportCtx& ex, OutputFile& out, const ExportField& field, int ident) {
  const std::string_view type = TypeName(field);
  out.Line(Format("      VARIABLE %d", ident));
  out.Line("        NAME \"" + Escaped(ex.format, field.varName) + '"');
  out.Line("        LABEL \"" + VariableLabel(ex, field) + '"');
  // The type keywords are in capitals in this form, but the word for an unknown type stays in
  // lower case.
  out.Line("        TYPE " + (type == kUnknownType ? std::string(type) : ToUpper(type)));
  if (HasPositions(ex)) WritePosition(out, field);
  // The kinds are tested one by one because each has its own block: a range for numbers, a size
  // for characters, a list of values for codes.
  if (field.kind == VarType::Real || field.IsInteger()) WriteRange(ex, out, field);
  if (field.kind == VarType::Character) out.Line(Format("        SIZE %d", field.length));
  if (field.IsCoded()) WriteValues(ex, out, field);
  out.Line("      END VARIABLE");
}

}  // namespace

int EX_WriteTripleSText(ExportCtx& ex) {
  OutputFile out(ex.run);
  // Only creating and closing the file are tested. A line that fails in between is remembered by
  // the OutputFile and comes out in the result of Close.
  if (out.Create(ex.MetadataPath(), ex.FileEncoding()) != 0) return -1;
  WriteHead(ex, out);
  int ident = 0;
  // The number goes up only for a described field, so the idents run from 1 without gaps.
  for (const ExportField* field : DescribedFields(ex)) WriteVariable(ex, out, *field, ++ident);
  out.Line("    END RECORD");
  out.Line("  END SURVEY");
  out.Line("END SSS");
  return out.Close();
}

}  // namespace zq::exporter
