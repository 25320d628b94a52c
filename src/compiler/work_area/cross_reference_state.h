// The lines on which each variable and table is used, kept under XREF. Lines are numbered as in
// the listing.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

namespace zq::compiler {

// No line follows itself.
using LineList = std::vector<std::int64_t>;

struct CrossReference {
  // By upper-case name, because a variable's number changes from stage to stage.
  std::unordered_map<std::string, LineList> variables;
  std::unordered_map<int, LineList> tables;  // By number.
};

}  // namespace zq::compiler
