/*
 * Answers with one constant dialect, whatever the run's settings are.
 */
#include "framework/run_context.h"

namespace zq {

Dialect GetDialectCode() { return Dialect::Brivantel; }

}  // namespace zq
