// Opening and closing database files, and reporting what ODBC refuses.
#pragma once

#include <string_view>

#include "platform/database.h"
#include "preproc/state.h"

namespace zq::preproc {

// Reports the step that failed and the message that its handle holds, stops the run, and returns
// -1. The step is named even when the run is stopping already.
int PPOdbcFailure(ZQPPVARS& pp, const platform::DbHandle& handle, std::string_view step);

// The same report as a warning: the run goes on.
void PPReportOdbcError(ZQPPVARS& pp, const platform::DbHandle& handle, std::string_view step);

// The names under which giving something up is reported to have failed.
struct ReleaseSteps {
  std::string_view invalidHandle;
  std::string_view error;
};
int PPDbFree(ZQPPVARS& pp, platform::DbHandle& handle, const ReleaseSteps& steps);

// Ends every query and connection that the script left open, whatever the ones before reported.
void PPDbCloseAll(ZQPPVARS& pp);

}  // namespace zq::preproc
