/*
 * Copies labels-file positions into variable and table entries by walking the kind-to-field
 * tables, so a kind without a row there is passed over.
 */
#include "compiler/labels/text_fields.h"

#include "compiler/work_area.h"

namespace zq::compiler {

using enum TextKind;

void TakeGlobalTexts(const COMRTI& rt, VarDirEntry& variable) {
  for (const auto& [kind, position] : kVariableTexts) {
    const TextSlot& global = rt.texts.forVariables[kind];
    // Item texts fit only when their item count equals the length; a position already set is kept.
    const bool fits = !kItemTexts.Has(kind) || global.items == variable.length;
    if (fits && variable.*position == 0) variable.*position = global.position;
  }
}

void TakeGlobalTexts(const COMRTI& rt, TableDirEntry& table) {
  for (const auto& [kind, position] : kTableTexts) {
    const TextSlot& global = rt.texts.forTables[kind];
    // One row or column is left out: 5 columns take a global text of 4 items.
    const int size = (kind == V ? table.rows : table.columns) - 1;
    if (!kItemTexts.Has(kind) || global.items == size) table.*position = global.position;
  }
}

void SetTexts(VarDirEntry& variable, TextKinds kinds, std::uint32_t position) {
  for (const auto& field : kVariableTexts) {
    if (kinds.Has(field.kind)) variable.*field.position = position;
  }
}

}  // namespace zq::compiler
