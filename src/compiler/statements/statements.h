// The statement compilers. Each compiles the one statement that `statementCode` names, from after
// its keyword up to and including its comma; the statement loop classifies the next.
#pragma once

namespace zq::compiler {

struct COMRTI;

// The codes from Accept to Ignore.
[[nodiscard]] int rtsimple(COMRTI& rt);
// Conditions and definitions: the codes from Define to ArrayTemp.
[[nodiscard]] int rtcond(COMRTI& rt);
// PRINTTABLE.
[[nodiscard]] int rtptab(COMRTI& rt);
// DECK, SLIDE and SH.
[[nodiscard]] int rtdeck(COMRTI& rt);

}  // namespace zq::compiler
