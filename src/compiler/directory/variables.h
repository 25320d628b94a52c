// The stage's variables and their places in the record. Variables are numbered from 1 in order of
// definition, and their names are compared without regard to case. The temporaries take the first
// words of a record; the words that go to the internal data file follow the temporary limit.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "compiler/work_area/variable_state.h"

namespace zq::compiler {

struct COMRTI;

enum class Use { Definition, Update };

// Stores the entry under its number; an entry without one is new and receives the next. A
// definition counts as a use for the cross reference. Returns -1 after aborting the compile.
[[nodiscard]] int rtvarf(COMRTI& rt, Variable& entry, Use use);

// Empties the directory for a new stage.
void ClearVariables(VariableDirectory& directory);

// The variable of that name, which this marks as used.
std::optional<Variable> rtvarfind(COMRTI& rt, std::string_view name);

// The number must be that of a variable.
const Variable& VariableByNumber(const COMRTI& rt, int number);

// Gives the entry storage for its type and stores it. `size` is the number of codes or characters:
// an M or C variable of size 0 is still without storage. S and M variables take the global texts.
[[nodiscard]] int rtvspace(COMRTI& rt, Variable& entry, int size);

// Whether it names one of the variables that the system keeps, such as XIERR.
bool IsReservedName(std::string_view name);

// Makes the reserved variable of that name, a temporary.
std::optional<Variable> MakeReservedVariable(COMRTI& rt, std::string_view name);

}  // namespace zq::compiler
