/*
 * Makes the ExportField records that the later steps work on, in the order of the survey or of the
 * entry list. A variable passes through FieldOf for its storage, through UnlistedField or
 * ListedField for its size, and through AddFields, which names it and splits it where FieldCount
 * asks for several. Fields point to their variables, which must therefore outlast them.
 */
#include "export/fields/field_list.h"

#include <algorithm>

#include "export/fields/entry_list.h"
#include "export/fields/legal_names.h"
#include "formats/data_file/record_fields.h"
#include "framework/text/strings.h"

namespace zq::exporter {
namespace {

constexpr int kRealWidth = 20;
constexpr int kIntegerWidth = 10;
constexpr int kLongWidth = 15;

bool HasStorage(const ExportCtx& ex, const VarDirEntry& var) {
  if (var.bitCount == 0) return false;
  if (var.type != VarType::Character) return true;
  const TextForm form = TextFormOf(kIdfVersion, ex.run.zqvars.utf8Text);
  // The text must end within the record. `recordWord` counts from 1, so a text of 4 words at word
  // 10 ends at word 13 and needs a record of at least 13 words. In a shorter one the field counts
  // as not stored.
  return var.recordWord - 1 + WordsForText(form, var.length) <= ex.survey.dataHeader.recordWords;
}

// With no size yet.
ExportField FieldOf(const ExportCtx& ex, const VarDirEntry& var) {
  const bool stored = HasStorage(ex, var);
  return {.var = &var,
          .kind = var.type,
          .stored = stored,
          .word = stored ? static_cast<std::uint32_t>(var.recordWord - 1) : 0,
          .bitOffset = var.bitOffset,
          .bits = var.bitCount,
          .length = var.length};
}

int UnlistedWidth(const ExportCtx& ex, const VarDirEntry& var) {
  const bool measuring = ex.choices.dtvMode == DtvMode::Measure;
  switch (var.type) {
    case VarType::Single:
    case VarType::Multi:
      // The digits of the highest code: 9 codes need 1 column, 12 codes need 2.
      return static_cast<int>(std::to_string(var.length).size());
    case VarType::Real:
      return measuring ? 1 : kRealWidth;
    case VarType::Integer:
      return measuring ? 1 : kIntegerWidth;
    case VarType::Long:
      return measuring ? 1 : kLongWidth;
    case VarType::Character:
      return var.length + (ex.format.IsDelimited() ? kQuotesWidth : 0);
    default:
      return 1;
  }
}

ExportField UnlistedField(const ExportCtx& ex, const VarDirEntry& var) {
  ExportField field = FieldOf(ex, var);
  field.width = UnlistedWidth(ex, var);
  if (var.type == VarType::Real) field.decimals = kDefaultDecimals;
  if (var.type == VarType::Multi) {
    field.spread = ex.choices.spread;
    field.repeats = ex.choices.dtvMode == DtvMode::Measure ? 1 : std::max(field.length, 1);
  }
  return field;
}

ExportField ListedField(const ExportCtx& ex, const ListedEntry& entry) {
  ExportField field = FieldOf(ex, *entry.var);
  field.width = entry.width;
  field.spread = entry.spread;
  if (field.kind == VarType::Real) field.decimals = entry.repeatsOrDecimals;
  // A listed 0 becomes 1, as a spread field without repeats would take no columns.
  if (entry.spread) field.repeats = std::max(entry.repeatsOrDecimals, 1);
  if (ex.choices.dtvMode == DtvMode::Locations) field.location = entry.location;
  return field;
}

int FieldCount(const ExportCtx& ex, const ExportField& field) {
  if (field.kind == VarType::Character) return field.length > 0 ? 1 : 0;
  if (field.kind != VarType::Multi || !ex.format.IsDelimited() || ex.choices.oneColumn) return 1;
  // In a delimited format a variable of 5 codes gives 5 fields; spread by a list with 3 repeats,
  // it gives 3.
  return field.spread && ex.choices.UsesEntryList() ? field.repeats : field.length;
}

// Names the field and adds it, split if need be.
void AddFields(ExportCtx& ex, ExportField field) {
  const int count = FieldCount(ex, field);
  if (count == 0) return;
  const std::string& name = field.var->name;
  field.varName = EX_LegaliseName(ex, ex.choices.lowerCase ? ToLower(name) : name, field, count);
  field.split = count > 1;
  if (field.kind == VarType::Multi) {
    // In a fixed format 5 codes stay in one field with `allCodes` set. A variable of a single code
    // is slot 1 alone.
    field.allCodes = !field.split && field.length > 1;
    if (!field.split && !field.allCodes) field.repeats = 1;
  }
  // The slot is counted in the field itself, so each copy carries its own: Q5 with a count of 3
  // adds Q5_1, Q5_2 and Q5_3.
  for (field.slot = 1; field.slot <= count; ++field.slot) {
    field.outName = SlotName(field.varName, field.slot, count);
    ex.fields.push_back(field);
  }
}

}  // namespace

int EX_BuildFieldList(ExportCtx& ex) {
  if (!ex.choices.UsesEntryList()) {
    for (const VarDirEntry& var : ex.survey.variables) AddFields(ex, UnlistedField(ex, var));
    return 0;
  }
  const std::optional<std::vector<ListedEntry>> entries = ReadEntryList(ex);
  if (!entries) return -1;
  for (const ListedEntry& entry : *entries) AddFields(ex, ListedField(ex, entry));
  return 0;
}

}  // namespace zq::exporter
