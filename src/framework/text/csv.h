// The one CSV grammar. A NUL or the end of the view ends the text; CR is dropped everywhere; a line
// feed inside quotes becomes a blank; blanks around a field are dropped; quotes may open and close
// anywhere in a field, and a doubled quote inside them is one quote.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace zq {

enum class FieldEnd {
  Separator,  // More fields follow on the line.
  Line,       // More lines follow.
  Text,
};

// Reads the field at `position` into `field`, reusing its storage, and moves behind its end.
FieldEnd CsvNextField(std::string_view text, std::size_t& position, std::string& field,
                      char separator = ',');

// The fields of the line at `position`, which moves to the start of the next line.
std::vector<std::string> CsvLineFields(std::string_view text, std::size_t& position);

}  // namespace zq
