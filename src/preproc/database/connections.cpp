/*
 * Opens and closes the Access and Excel files that scripts read through ODBC. PPDbOpen prepares
 * the environment shared by all connections, then attaches an OpenDatabase to the handle's index
 * and connects it; PPDbClose and PPDbCloseAll both release it through CloseFile. Handles must go
 * in the order statement, connection, so cursors are dealt with before their file. Failures are
 * reported as the step that failed, followed by the driver's own diagnostic.
 */
#include "preproc/database/connections.h"

#include <algorithm>
#include <utility>

#include "framework/files/paths.h"
#include "framework/messages/reports.h"
#include "framework/text/strings.h"
#include "platform/code_page.h"
#include "preproc/database/database_commands.h"
#include "preproc/indexes.h"
#include "preproc/reader/reader.h"
#include "preproc/reader/sources.h"
#include "preproc/report.h"

namespace zq::preproc {
namespace {

using platform::DbResult;

constexpr std::string_view kAccessExtension = ".mdb";
constexpr std::string_view kAccessDriver = ";DRIVER={Microsoft Access Driver (*.mdb)}";
constexpr std::string_view kExcelDriver =
    ";DRIVER={Microsoft Excel Driver (*.xls, *.xlsx, *.xlsm, *.xlsb)}";

int CheckRelease(ZQPPVARS& pp, const platform::DbHandle& handle, DbResult result,
                 const ReleaseSteps& steps) {
  // An invalid handle has no diagnostic to fetch, so only the step is named.
  if (result == DbResult::InvalidHandle) {
    return PPFail(pp, ScriptError::UnableToFree, steps.invalidHandle);
  }
  return result == DbResult::Error ? PPOdbcFailure(pp, handle, steps.error) : 0;
}

int CloseFile(ZQPPVARS& pp, PPIndex& file, const ReleaseSteps& disconnecting,
              const ReleaseSteps& freeing) {
  // Taking the database out of the index first marks the file as closed even if a step below
  // fails; the object itself is destroyed on return.
  const std::unique_ptr<OpenDatabase> database = std::move(file.database);
  platform::DbConnection& connection = database->connection;
  // ODBC refuses to free a connection that is still connected, so disconnecting comes first.
  if (CheckRelease(pp, connection, connection.Disconnect(), disconnecting) != 0) return -1;
  return PPDbFree(pp, connection, freeing);
}

int PrepareEnvironment(ZQPPVARS& pp) {
  if (pp.odbcEnv.IsAllocated()) return 0;
  if (!Succeeded(pp.odbcEnv.Allocate())) {
    return PPFail(pp, ScriptError::UnableToAllocate, "SQLAllocHandle(ENV)");
  }
  // ODBC wants the version set before any connection is allocated from the environment.
  if (Succeeded(pp.odbcEnv.UseVersion3())) return 0;
  return PPOdbcFailure(pp, pp.odbcEnv, "Setting attributes");
}

// Left bare, a ";" would let a path add attributes of its own, such as the library to load.
std::string AttributeValue(const std::string& path) {
  if (path.find(';') == std::string::npos) return path;
  std::string braced = "{";
  // Inside braces a "}" is doubled so that it does not end the value: a;b}.xls becomes
  // {a;b}}.xls}.
  for (const char c : path) braced.append(c == '}' ? 2 : 1, c);
  return braced + '}';
}

std::string ConnectionString(const std::string& path) {
  const std::string file = "DBQ=" + AttributeValue(platform::NativePath(path));
  if (EndsWithNoCase(path, kAccessExtension)) return file + std::string(kAccessDriver);

  const auto workbook = [&](const std::string& version) {
    return file + std::string(kExcelDriver) + ";Extended Properties='" + version +
           ";HDR=Yes;IMEX=1;MAXSCANROWS=16'";
  };
  for (const std::string_view extension : {".xlsx", ".xlsm", ".xlsb"}) {
    if (EndsWithNoCase(path, extension)) {
      return "Provider=Microsoft.ACE.OLEDB.12.0;" + workbook("Excel 12.0 Xml");
    }
  }
  // Reached by .xls and by every extension not matched above.
  return workbook("Excel 8.0");
}

int Connect(ZQPPVARS& pp, platform::DbConnection& connection, const std::string& path) {
  if (!Succeeded(connection.Allocate(pp.odbcEnv))) {
    // There is no connection handle yet, so the diagnostic is read from the environment.
    return PPOdbcFailure(pp, pp.odbcEnv, "DBOPEN allocate");
  }
  if (!Succeeded(connection.SetReadOnly())) {
    return PPOdbcFailure(pp, connection, "DBOPEN set connection attributes");
  }
  const std::string connectionString = ConnectionString(path);
  const DbResult result = connection.Connect(connectionString);
  if (Succeeded(result)) return 0;
  // The full connection string is reported ahead of the driver's message, to show which file and
  // driver were tried.
  ZQError(pp.run, result == DbResult::NoData ? ScriptError::NotEnoughRows : ScriptError::OdbcError,
          Utf8ToWide(connectionString));
  return PPOdbcFailure(pp, connection, "DBOPEN driver connect");
}

}  // namespace

int PPOdbcFailure(ZQPPVARS& pp, const platform::DbHandle& handle, std::string_view step) {
  ZQErrorA(pp.run, ScriptError::OdbcError, step);
  return PPFailW(pp, ScriptError::OdbcMessage, handle.Diagnostic());
}

void PPReportOdbcError(ZQPPVARS& pp, const platform::DbHandle& handle, std::string_view step) {
  ZQErrorA(pp.run, ScriptError::OdbcError, step);
  // The first message may already have stopped the run, in which case the diagnostic is left out.
  if (Stopped(pp.run)) return;
  ZQError(pp.run, ScriptError::OdbcMessage, handle.Diagnostic());
  PPReport(pp);
}

int PPDbFree(ZQPPVARS& pp, platform::DbHandle& handle, const ReleaseSteps& steps) {
  // A handle that could not be freed remains valid in ODBC, so CheckRelease can still read its
  // diagnostic.
  return CheckRelease(pp, handle, handle.Free(), steps);
}

// *DBOPEN handle "=" file
int PPDbOpen(ZQPPVARS& pp) {
  if (PrepareEnvironment(pp) != 0) return -1;
  PPIndex* file = PPAddName(pp, Purpose::FileHandle);
  if (!file || PPMatchWord(pp, "=") != 0) return -1;
  const std::optional<std::string> name = PPGetText(pp, kMaxFileNameLength);
  if (!name) return -1;
  // Opening over a database that is still attached would drop its connection without the steps of
  // CloseFile.
  if (file->database) return PPFail(pp, ScriptError::IndexNotSet, "The table file");

  // A bare name such as prices becomes prices.xls and is therefore treated as a workbook.
  const std::string path = AddDefaultExt(PathInScriptFolder(pp, *name), ".xls");
  // Checked before the database is attached, so a missing file leaves the handle closed and free
  // to be used again.
  if (!PPAddSource(pp, SourceUse::MustExist, path)) return -1;
  file->database = std::make_unique<OpenDatabase>();
  file->database->isWorkbook = !EndsWithNoCase(path, kAccessExtension);
  return Connect(pp, file->database->connection, path);
}

// *DBCLOSE handle
int PPDbClose(ZQPPVARS& pp) {
  PPIndex* file = PPAddName(pp, Purpose::FileHandle);
  if (!file) return -1;
  // A table loop's statement lives on this connection, so closing the file under an open loop
  // would leave its cursor with nothing to read from.
  const auto readsFile = [&](const PPLoop& loop) {
    return loop.cursor && loop.cursor->file == file;
  };
  if (!file->database || std::ranges::any_of(pp.loops, readsFile)) {
    return PPFail(pp, ScriptError::FaultyLoop, "*DBCLOSE");
  }
  return CloseFile(pp, *file, {"DBCLOSE 1", "DBCLOSE disconnect"}, {"DBCLOSE 2", "DBCLOSE free"});
}

// Results are ignored on purpose of completeness: one handle that fails to close does not keep the
// others open. Statements are freed and the loops dropped before any connection is closed.
void PPDbCloseAll(ZQPPVARS& pp) {
  for (const PPLoop& loop : pp.loops) {
    if (loop.cursor) PPDbFree(pp, loop.cursor->statement, {"DBLOOP close", "Closing tables"});
  }
  pp.loops.clear();
  for (PPIndex& index : pp.indexes.entries) {
    if (!index.database) continue;
    CloseFile(pp, index, {"DBOPEN close 1", "Disconnecting files"},
              {"DBOPEN close 2", "Closing files"});
  }
}

}  // namespace zq::preproc
