/*
 * Reads a table's cells and, for a value table, its list of values, from positions given by the
 * directory entry. Both reads go through ReadBytes, which checks the range before it allocates and
 * reports a failure. ReadTableCells has to come first, as it validates the entry that
 * ReadValueList then relies on.
 */
#include "print/table_data.h"

#include <algorithm>

#include "formats/tables_file/tables_file.h"
#include "framework/messages/reports.h"
#include "print/model/cells.h"

namespace zq::print {
namespace {

// Stored counts are checked against the file before they are used to allocate.
int ReadBytes(COMPRI& pr, std::int64_t offset, std::int64_t count,
              std::vector<std::uint8_t>& bytes) {
  platform::SetLastErrorText("The file is too short.");
  if (offset >= kItfDataOffset && offset + count <= pr.itfHandle->Size()) {
    bytes.resize(count);
    if (pr.itfHandle->ReadAt(offset, bytes) == count) return 0;
  }
  ReportFileMessage(pr.run, Message::UnableToRead, pr.itfName);
  return FailPrinting(pr);
}

// An undefined number gives a default ListedValue. In a text value, units below a blank are raised
// to one, so a NUL fill becomes blanks and the text keeps its full length.
ListedValue DecodeValue(TableKind kind, FieldReader in) {
  if (kind == TableKind::RealValues) {
    const auto real = in.At<double>(0);
    return IsNumber(real) ? ListedValue(real) : ListedValue();
  }
  if (kind == TableKind::IntegerValues) {
    const auto whole = in.At<std::int64_t>(0);
    return whole != kUndefinedInt64 ? ListedValue(whole) : ListedValue();
  }
  std::u16string text;
  for (std::size_t i = 0; i < ValueTextLength(kind); ++i) {
    text += std::max(in.At<char16_t>(i * sizeof(char16_t)), u' ');
  }
  return text;
}

}  // namespace

int ReadTableCells(COMPRI& pr, TablePart& part) {
  const TableDirEntry& entry = part.entry;
  if (!IsValid(entry.cellKind) || entry.rows < 1 || entry.columns < 1 ||
      entry.sigColumns > entry.columns) {
    ReportMessageWithText(pr.run, Message::FaultyTableEntry, part.hashName);
    return FailPrinting(pr);
  }
  if (ReadBytes(pr, ItfFileOffset(entry.itfPosition), TableBytes(part), part.cells) != 0) return -1;
  ClassifyCells(part, pr.run.zqvars.minShow);
  return 0;
}

std::optional<std::vector<ListedValue>> ReadValueList(COMPRI& pr, const TablePart& part) {
  const std::size_t valueSize = ValueBytes(part.entry.kind);
  // The list ends where the cells begin, so its start is found by going back its whole size, head
  // included.
  const auto size = static_cast<std::int64_t>(kValueListHeadBytes + part.entry.values * valueSize);
  std::vector<std::uint8_t> bytes;
  if (ReadBytes(pr, ItfFileOffset(part.entry.itfPosition) - size, size, bytes) != 0) {
    return std::nullopt;
  }

  const FieldReader list{bytes};
  if (list.At<std::uint32_t>(sizeof(std::uint32_t)) > 0) {
    LogTableName(pr, part);
    CountError(pr);
    AskUnlessSilenced(pr, Message::RowsMissing, part.logText);
  }
  // The smallest count wins: a list of 12 in an entry for 10 values and 9 rows gives 8. Rows must
  // be at least 1, or the unsigned subtraction would wrap.
  const auto count = std::min<std::size_t>(
      {list.At<std::uint32_t>(0), part.entry.values, part.entry.rows - std::size_t{1}});
  std::vector<ListedValue> values;
  for (std::size_t i = 0; i < count; ++i) {
    values.push_back(
        DecodeValue(part.entry.kind, {list.bytes.subspan(kValueListHeadBytes + i * valueSize)}));
  }
  return values;
}

}  // namespace zq::print
