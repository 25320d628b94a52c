// The pieces of a script that tests put together.
#pragma once

#include <string>
#include <string_view>

namespace zq::test {

// The statements as a stage of that name, on lines of their own.
inline std::string StageOf(std::string_view name, std::string_view statements) {
  return "START " + std::string(name) + ",\n" + std::string(statements) + "\nFINISH " +
         std::string(name) + ",\n";
}

}  // namespace zq::test
