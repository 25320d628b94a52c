// The four internal files, through which the phases and later runs hand on their results, as the
// run holds them.
#pragma once

#include <array>
#include <cstddef>
#include <memory>
#include <string>

#include "platform/file_system.h"

namespace zq {

enum class InternalUnit {
  ICF,  // The code file.
  ILF,  // The labels file.
  IDF,  // The internal data file.
  ITF,  // The internal tables file.
};

struct InternalFile {
  std::unique_ptr<platform::File> handle;  // Null while closed.
  std::string name;
  bool temporary = false;
  // A temporary file while its unit is closed: letting go of it would destroy it.
  std::unique_ptr<platform::File> kept;
};

struct InternalFiles {
  std::array<InternalFile, 4> units;

  InternalFile& operator[](InternalUnit unit) { return units[static_cast<std::size_t>(unit)]; }
};

}  // namespace zq
