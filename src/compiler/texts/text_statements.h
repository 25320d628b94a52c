// The statements that give texts to variables, tables and special texts, and the global texts that
// new variables and tables start with.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

#include "compiler/texts/text_compiler.h"
#include "formats/code/table_directory.h"
#include "formats/code/variable_directory.h"

namespace zq::compiler {

struct COMRTI;

// Compiles one text statement.
[[nodiscard]] int rttext(COMRTI& rt);

// Gives a new variable or table, whose size is known, the global texts that fit it.
void TakeGlobalTexts(const COMRTI& rt, VarDirEntry& variable);
void TakeGlobalTexts(const COMRTI& rt, TableDirEntry& table);

// Sets those of the variable's texts that are of these kinds.
void SetTexts(VarDirEntry& variable, TextKinds kinds, std::uint32_t position);

}  // namespace zq::compiler
