/*
 * Gives versions their century: "26.2" becomes "2026.2", while "2026.2" stays.
 */
#include "formats/stored_fields.h"

#include "framework/run_context.h"

namespace zq {

std::string FileVersionText(const RunContext& run) {
  return run.versionShort.starts_with("20") ? run.versionShort : "20" + run.versionShort;
}

}  // namespace zq
