// Under ADDTAB a run adds its counts to the cells of the tables file. A table that a MANIP stage
// rewrites holds what the stage made of the counts, not the counts, so the new wave would be added
// to a result and the stage would then work on that sum.
#pragma once

namespace zq {
struct RunContext;
}

namespace zq::engine {

struct CompiledFiles;

// Refuses ADDTAB, naming the table, when a MANIP stage writes into a table that a TABLES stage
// counts. -1 after the report.
[[nodiscard]] int CheckCountsCanBeAdded(RunContext& run, const CompiledFiles& compiled);

}  // namespace zq::engine
