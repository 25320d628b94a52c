// The errors and warnings of one stage.
#pragma once

#include <cstdint>

#include "framework/messages/catalogues.h"

namespace zq::compiler {

// Of one stage.
struct DiagnosticCounts {
  int errorCount = 0;
  int warningCount = 0;
  Severity level = Severity::None;
  std::int64_t lastErrorLine = 0;
};

}  // namespace zq::compiler
