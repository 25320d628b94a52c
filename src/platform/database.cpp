#include "platform/database.h"

#include <sql.h>
#include <sqlext.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <type_traits>

#include "platform/code_page.h"
#include "platform/system_locale.h"

namespace zq::platform {
namespace {

static_assert(sizeof(SQLWCHAR) == sizeof(char16_t));

// The driver manager converts texts for 8-bit drivers by the locale in force when a connection is
// allocated, and in the "C" locale garbles all but ASCII; drivers look at it when they connect.
// This puts UTF-8 in force, for the calling thread alone.
class Utf8Locale {
 public:
  Utf8Locale() : previous_(uselocale(locale_.get())) {}
  ~Utf8Locale() { uselocale(previous_); }

 private:
  SystemLocale locale_{LC_CTYPE_MASK, "C.UTF-8"};
  locale_t previous_;
};

DbResult ResultOf(SQLRETURN code) {
  switch (code) {
    case SQL_SUCCESS:
      return DbResult::Success;
    case SQL_SUCCESS_WITH_INFO:
      return DbResult::SuccessWithInfo;
    case SQL_NO_DATA:
      return DbResult::NoData;
    case SQL_INVALID_HANDLE:
      return DbResult::InvalidHandle;
    default:
      return DbResult::Error;
  }
}

SQLWCHAR* Wide(std::u16string& text) { return reinterpret_cast<SQLWCHAR*>(text.data()); }

// Goes by the name of the type, because mdbtools' driver gives its bytes the number of a text. That
// driver crashes when it is asked to widen them.
bool HoldsBytes(SQLHSTMT statement, std::size_t column) {
  std::array<char, 32> name{};
  SQLSMALLINT length = 0;
  SQLLEN unused = 0;
  SQLColAttribute(statement, static_cast<SQLUSMALLINT>(column), SQL_DESC_TYPE_NAME, name.data(),
                  name.size() - 1, &length, &unused);
  return std::string_view(name.data()) == "BINARY";
}

// Reads a cell of the current row as 8-bit or as wide text. One that holds nothing is a success.
template <typename Unit>
DbResult ReadCell(SQLHSTMT statement, std::size_t column, std::size_t units, std::u16string& text) {
  constexpr bool kWide = std::is_same_v<Unit, char16_t>;
  // Not every driver ends its texts, or touches the buffer of a null.
  std::basic_string<Unit> buffer(units + 1, Unit{});
  SQLLEN indicator = 0;
  const DbResult result = ResultOf(
      SQLGetData(statement, static_cast<SQLUSMALLINT>(column), kWide ? SQL_C_WCHAR : SQL_C_CHAR,
                 buffer.data(), static_cast<SQLLEN>(buffer.size() * sizeof(Unit)), &indicator));
  // Some set only the low half of the indicator.
  const auto bytes = static_cast<std::int32_t>(indicator);
  text.clear();
  if (result == DbResult::NoData) return DbResult::Success;
  if (!Succeeded(result) || bytes == SQL_NULL_DATA) return result;

  buffer.resize(std::min(buffer.find(Unit{}), units));
  if constexpr (kWide) {
    text = buffer;
  } else {
    text = AnsiToWide(buffer);
  }
  // Nor does every driver own up to having cut a text.
  const bool cut = bytes > 0 && static_cast<std::size_t>(bytes) / sizeof(Unit) > units;
  return cut ? DbResult::SuccessWithInfo : result;
}

}  // namespace

DbResult DbHandle::AllocateOn(const DbHandle* parent) {
  const DbResult result =
      ResultOf(SQLAllocHandle(type_, parent ? parent->handle_ : SQL_NULL_HANDLE, &handle_));
  return Succeeded(result) && !handle_ ? DbResult::Error : result;
}

std::u16string DbHandle::Diagnostic() const {
  if (!heldMessage_.empty()) return heldMessage_;
  // Room enough for a driver that takes the length for a count of units.
  constexpr SQLSMALLINT kMessageBytes = 1024;
  std::array<char16_t, kMessageBytes + 1> message{};
  SQLSMALLINT length = 0;
  SQLGetDiagFieldW(type_, handle_, 1, SQL_DIAG_MESSAGE_TEXT, message.data(), kMessageBytes,
                   &length);
  return message.data();
}

DbResult DbHandle::Free() {
  if (!handle_) return DbResult::Success;
  heldMessage_.clear();
  const DbResult result = ResultOf(SQLFreeHandle(type_, handle_));
  // After an error the handle still exists, and holds the message.
  if (result != DbResult::Error) handle_ = nullptr;
  return result;
}

DbEnvironment::DbEnvironment() : DbHandle(SQL_HANDLE_ENV) {}

DbResult DbEnvironment::UseVersion3() {
  return ResultOf(
      SQLSetEnvAttr(handle_, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0));
}

DbConnection::DbConnection() : DbHandle(SQL_HANDLE_DBC) {}

DbResult DbConnection::Allocate(const DbEnvironment& environment) {
  const Utf8Locale locale;
  return AllocateOn(&environment);
}

DbResult DbConnection::SetReadOnly() {
  return ResultOf(SQLSetConnectAttrW(handle_, SQL_ATTR_ACCESS_MODE,
                                     reinterpret_cast<SQLPOINTER>(SQL_MODE_READ_ONLY), 0));
}

// The one 8-bit call. Its wide form keeps only the low byte of each unit, which garbles a path and
// can turn a harmless letter into the ";" that begins another attribute.
DbResult DbConnection::Connect(std::string connectionString) {
  const Utf8Locale locale;
  std::array<SQLCHAR, 1024> completed{};
  SQLSMALLINT length = 0;
  const DbResult result = ResultOf(
      SQLDriverConnect(handle_, nullptr, reinterpret_cast<SQLCHAR*>(connectionString.data()),
                       SQL_NTS, completed.data(), completed.size(), &length, SQL_DRIVER_NOPROMPT));
  connected_ = Succeeded(result);
  return result;
}

DbResult DbConnection::Disconnect() {
  if (!connected_) return DbResult::Success;
  connected_ = false;
  return ResultOf(SQLDisconnect(handle_));
}

DbStatement::DbStatement() : DbHandle(SQL_HANDLE_STMT) {}

DbResult DbStatement::ListTables() {
  std::u16string everyTable = u"%";
  return ResultOf(
      SQLTablesW(handle_, nullptr, 0, nullptr, 0, Wide(everyTable), SQL_NTS, nullptr, 0));
}

DbResult DbStatement::ListColumns(std::u16string table) {
  return ResultOf(SQLColumnsW(handle_, nullptr, 0, nullptr, 0, Wide(table), SQL_NTS, nullptr, 0));
}

DbResult DbStatement::Execute(std::u16string query) {
  return ResultOf(SQLExecDirectW(handle_, Wide(query), SQL_NTS));
}

void DbStatement::AddColumn(std::size_t column, std::size_t units) {
  cells_[column] = {.units = units, .binary = HoldsBytes(handle_, column)};
}

// Cells are asked for one by one, not bound: given a bound cell with nothing to show, such as a
// picture, mdbtools' driver answers the fetch as if the table had ended.
DbResult DbStatement::Fetch() {
  heldMessage_.clear();
  DbResult result = ResultOf(SQLFetch(handle_));
  if (!Succeeded(result)) return result;
  if (result == DbResult::SuccessWithInfo) heldMessage_ = Diagnostic();

  for (auto& [column, cell] : cells_) {
    const auto read = cell.binary ? ReadCell<char> : ReadCell<char16_t>;
    const DbResult cellResult = read(handle_, column, cell.units, cell.text);
    if (cellResult == DbResult::Success) continue;
    if (!Succeeded(cellResult)) {
      heldMessage_.clear();
      return cellResult;
    }
    heldMessage_ = Diagnostic();
    result = cellResult;
  }
  return result;
}

}  // namespace zq::platform
