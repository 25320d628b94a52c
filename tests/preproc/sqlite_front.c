/* Lets the SQLite ODBC driver stand in for the Excel and Access drivers. It is linked to that
 * driver, which supplies every other call. It renames the attribute that names the file, and
 * copies one habit of mdbtools' driver. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <sql.h>
#include <sqlext.h>
#include <stdio.h>
#include <string.h>

SQLRETURN SQLDriverConnect(SQLHDBC connection, SQLHWND window, SQLCHAR* in, SQLSMALLINT inLength,
                           SQLCHAR* out, SQLSMALLINT outSize, SQLSMALLINT* outLength,
                           SQLUSMALLINT completion) {
  (void)inLength;
  const char* path = strstr((const char*)in, "DBQ=");
  if (!path) return SQL_ERROR;
  path += strlen("DBQ=");

  char translated[2048];
  snprintf(translated, sizeof translated, "NoCreat=1;Database=%.*s", (int)strcspn(path, ";"), path);
  __typeof__(SQLDriverConnect)* next = dlsym(RTLD_NEXT, "SQLDriverConnect");
  return next(connection, window, (SQLCHAR*)translated, SQL_NTS, out, outSize, outLength,
              completion);
}

/* An empty cell that is not null has "no data". */
SQLRETURN SQLGetData(SQLHSTMT statement, SQLUSMALLINT column, SQLSMALLINT type, SQLPOINTER value,
                     SQLLEN size, SQLLEN* indicator) {
  __typeof__(SQLGetData)* next = dlsym(RTLD_NEXT, "SQLGetData");
  const SQLRETURN result = next(statement, column, type, value, size, indicator);
  return result == SQL_SUCCESS && *indicator == 0 ? SQL_NO_DATA : result;
}
