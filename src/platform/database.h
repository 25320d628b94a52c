// Read-only access to databases through the ODBC driver manager. Nothing here reports: a call
// returns its result, and the handle it was made on can then give the driver's message.
//
// Every handle is released when it is destroyed. A statement must go before its connection, and a
// connection before its environment.
#pragma once

#include <cstddef>
#include <map>
#include <string>
#include <string_view>

namespace zq::platform {

enum class DbResult { Success, SuccessWithInfo, NoData, Error, InvalidHandle };

constexpr bool Succeeded(DbResult result) {
  return result == DbResult::Success || result == DbResult::SuccessWithInfo;
}

class DbHandle {
 public:
  DbHandle(const DbHandle&) = delete;
  DbHandle& operator=(const DbHandle&) = delete;

  bool IsAllocated() const { return handle_ != nullptr; }
  // The driver's first message about the latest call; empty when it has none.
  std::u16string Diagnostic() const;
  // Releases the handle now, for a caller that wants to know how that went.
  DbResult Free();

 protected:
  explicit DbHandle(short type) : type_(type) {}
  ~DbHandle() { Free(); }
  DbResult AllocateOn(const DbHandle* parent);

  short type_;
  void* handle_ = nullptr;
  std::u16string heldMessage_;  // A warning that the later steps of one call would have erased.
};

class DbEnvironment : public DbHandle {
 public:
  DbEnvironment();
  [[nodiscard]] DbResult Allocate() { return AllocateOn(nullptr); }
  [[nodiscard]] DbResult UseVersion3();
};

class DbConnection : public DbHandle {
 public:
  DbConnection();
  ~DbConnection() { Disconnect(); }
  [[nodiscard]] DbResult Allocate(const DbEnvironment& environment);
  [[nodiscard]] DbResult SetReadOnly();
  // The string is UTF-8. Never prompts.
  [[nodiscard]] DbResult Connect(std::string connectionString);
  DbResult Disconnect();

 private:
  bool connected_ = false;
};

// Good for one result set only: some drivers cannot run a second on the same handle.
class DbStatement : public DbHandle {
 public:
  // Columns of the catalogue's result sets.
  static constexpr std::size_t kTableNameColumn = 3;
  static constexpr std::size_t kColumnNameColumn = 4;

  DbStatement();
  [[nodiscard]] DbResult Allocate(const DbConnection& connection) {
    return AllocateOn(&connection);
  }

  [[nodiscard]] DbResult ListTables();
  // The name is a pattern, in which "_" and "%" match the names of other tables too.
  [[nodiscard]] DbResult ListColumns(std::u16string table);
  [[nodiscard]] DbResult Execute(std::u16string query);

  // Has each fetch deliver this result column (from 1) as a text of at most `units`.
  void AddColumn(std::size_t column, std::size_t units);
  // SuccessWithInfo when a text had to be cut.
  [[nodiscard]] DbResult Fetch();
  // Of an added column in the latest row; empty for a null.
  std::u16string_view Text(std::size_t column) const { return cells_.at(column).text; }

 private:
  struct Cell {
    std::size_t units = 0;
    bool binary = false;
    std::u16string text;
  };
  std::map<std::size_t, Cell> cells_;  // Drivers want them read in the order of their columns.
};

}  // namespace zq::platform
