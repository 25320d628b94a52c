// What the pre-processor asks of the compiler's directories.
#pragma once

#include <cstdint>
#include <functional>
#include <string_view>

namespace zq::preproc {

struct DirectoryAnswer {
  enum class Status { Found, NotDefined, DirectoryEmpty };
  Status status = Status::DirectoryEmpty;
  std::int32_t value = 0;
};

// What %ITEMS, %ROWS and %COLS ask of the compiler's directories as they stand at that moment. The
// name comes in upper case, without its "$" or "#", and is not cut to any length. A look-up that is
// not given counts as an empty directory.
struct DirectoryLookups {
  using Lookup = std::function<DirectoryAnswer(std::string_view name)>;
  Lookup variableItems;
  Lookup tableRows;
  Lookup tableColumns;
};

}  // namespace zq::preproc
