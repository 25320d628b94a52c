#include "platform/database.h"

#include <sql.h>
#include <sqlext.h>

#include <algorithm>
#include <array>
#include <type_traits>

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

// Some drivers set only the low half of a length indicator.
std::int32_t LengthOf(std::intptr_t indicator) { return static_cast<std::int32_t>(indicator); }

}  // namespace

DbResult DbHandle::AllocateOn(const DbHandle* parent) {
  const DbResult result =
      ResultOf(SQLAllocHandle(type_, parent ? parent->handle_ : SQL_NULL_HANDLE, &handle_));
  return Succeeded(result) && !handle_ ? DbResult::Error : result;
}

std::u16string DbHandle::Diagnostic() const {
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

DbResult DbStatement::Bind(std::size_t column, std::size_t units) {
  static_assert(std::is_same_v<SQLLEN, std::intptr_t>);
  Binding& binding = bindings_[column];
  binding.buffer.assign(units + 1, u'\0');
  return ResultOf(SQLBindCol(
      handle_, static_cast<SQLUSMALLINT>(column), SQL_C_WCHAR, binding.buffer.data(),
      static_cast<SQLLEN>(binding.buffer.size() * sizeof(char16_t)), &binding.indicator));
}

DbResult DbStatement::Fetch() {
  // Not every driver ends its texts, or touches the buffer of a null.
  for (auto& [column, binding] : bindings_) {
    std::ranges::fill(binding.buffer, u'\0');
    binding.indicator = 0;
  }
  const DbResult result = ResultOf(SQLFetch(handle_));
  // Nor does every driver own up to having cut one.
  const bool cut = std::ranges::any_of(bindings_, [](const auto& entry) {
    const Binding& binding = entry.second;
    return LengthOf(binding.indicator) / std::ptrdiff_t{sizeof(char16_t)} >=
           std::ssize(binding.buffer);
  });
  return result == DbResult::Success && cut ? DbResult::SuccessWithInfo : result;
}

std::u16string_view DbStatement::Text(std::size_t column) const {
  const Binding& binding = bindings_.at(column);
  if (LengthOf(binding.indicator) == SQL_NULL_DATA) return {};
  const std::u16string_view text(binding.buffer.data(), binding.buffer.size() - 1);
  return text.substr(0, text.find(u'\0'));
}

}  // namespace zq::platform
