// The constructs that expand to a text: numbers, letters, stored texts, items and column values.
#pragma once

#include <optional>
#include <string>

#include "preproc/state.h"

namespace zq::preproc {

// Reads the segments of a substitution, up to its "]", and appends their texts.
[[nodiscard]] int PPSubstitute(ZQPPVARS& pp, std::string& expansion);

// What a substitution or *SET refers to.
struct Value {
  enum class Kind {
    Number,        // An expression.
    Text,          // An item or item count of a named data set, or a column's value.
    NumberedItem,  // The same of a data set whose name an expression gave.
  };
  Kind kind = Kind::Text;
  std::int32_t number = 0;
  std::string text;
};

// Reads the rest of a value whose first name, `first`, has been read; null when it has none.
//
// value := data-set "." item | table-loop "." column | expression ["." item]
std::optional<Value> PPReadValue(ZQPPVARS& pp, const PPIndex* first);

}  // namespace zq::preproc
