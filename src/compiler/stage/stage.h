// The two ends of a stage, the reports of statements that stand outside every stage or outside a
// DATA stage, and the compile's steps on the status line. Both files are marked as failed from the
// start of the compile until the end of its last stage, so a compile that stops anywhere leaves
// nothing that could be run.
#pragma once

#include <cstddef>
#include <string_view>

#include "framework/messages/catalogues.h"

namespace zq::compiler {

struct COMRTI;

// The words that a DATA stage keeps free at its start for reading the next record.
inline constexpr std::size_t kImplicitReadWords = 11;

// Compiles the START statement, and a DATA stage's header; leaves the next statement classified.
// When only misplaced statements follow, the statement code is EndOfScript and no stage is begun.
void rtstage(COMRTI& rt);

// Compiles the FINISH statement from after its keyword and completes the stage in the code file.
// The statement code is then Start when another stage follows; else it is EndOfScript, and both
// files are complete.
void rtstend(COMRTI& rt);

// Reports what stands outside every stage. It fails the compile, but leaves the stage that is
// current as sound as it was.
void ReportMisplaced(COMRTI& rt, RunMessage diagnostic);

// Fails the statement in any other stage.
[[nodiscard]] int RequireDataStage(COMRTI& rt);

// Names the compiler's progress on the status line. A step's text is what the run shows there, so
// it stays as it is. Its first digit says how far the compile has come (1 as it starts, 2 as a
// stage starts, 3 as a stage ends, 4 as the compile ends), and what follows it the place within
// that, "z" the last. The texts name places in the compile; they count nothing.
void ShowStep(COMRTI& rt, std::string_view step);

}  // namespace zq::compiler
