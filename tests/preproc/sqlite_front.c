/* Lets the SQLite ODBC driver stand in for the Excel and Access drivers. It is linked to that
 * driver, which supplies every other call, and only renames the attribute that names the file. */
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
