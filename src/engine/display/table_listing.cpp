/*
 * Writes a table to the report as a bracketed list of constants, five to a line. TX_ListTable
 * chooses by table kind between the cells of a counted table and the value list of a value table.
 * Both paths work out where the bytes lie, check that the table store holds them, and hand
 * WriteValues a function that turns an index into text. The check must come before WriteValues,
 * because those functions read table memory directly.
 */
#include "engine/display/table_listing.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <utility>

#include "engine/core/rounding.h"
#include "engine/report/data_report.h"
#include "engine/report/listing.h"
#include "engine/report/number_text.h"
#include "engine/tables/cell_values.h"
#include "formats/code/table_directory.h"
#include "framework/text/run_text.h"
#include "framework/text/strings.h"

namespace zq::engine {
namespace {

constexpr std::int64_t kValuesPerLine = 5;
constexpr std::size_t kValueWidth = 14;

std::u16string NumberField(const COMTXI& tx, double value) {
  return TX_FormatNumber(tx.run.opt, value, kValueWidth, 3, {.undefined = u'U'});
}

std::u16string ListedValue(const COMTXI& tx, TableKind kind, const std::uint8_t* place) {
  if (kind == TableKind::RealValues) return NumberField(tx, GetNumber<double>(place));
  if (kind == TableKind::IntegerValues) {
    return NumberField(tx, IntegerToReal(GetNumber<std::int64_t>(place)));
  }
  // The copy fills the string's own buffer, so ValueTextLength(kind) characters must take up at
  // least ValueBytes(kind) bytes. Trailing blanks are dropped before the quote closes.
  std::u16string text(ValueTextLength(kind), u' ');
  std::memcpy(text.data(), place, ValueBytes(kind));
  return u" '" + std::u16string(RTrimW(text)) + u'\'';
}

template <typename ValueText>
void WriteValues(COMTXI& tx, const Instruction& in, std::int64_t count, ValueText valueText) {
  const auto write = [&](std::u16string_view line) {
    TX_ReportPage(tx);
    TX_WriteReportLine(tx.run, tx.report, line);
  };
  if (!tx.display.line.empty()) ListDataRecord(tx);
  if (!tx.run.stripReport) {
    const std::string_view name(reinterpret_cast<const char*>(in.WordsFrom(5).data()),
                                kTableNameBytes);
    write(u"");
    write(u"  #" + TextToWide(tx.run, CopyTrimmed(name, kTableNameBytes)));
  }
  std::u16string line = u" (";
  for (std::int64_t i = 0; i < count; ++i) {
    // The break comes before a value and not after it, so the last line is not left empty: 12
    // values give lines of 5, 5 and 2. The comma stays at the end of the full line. With no values
    // the list reads " (),".
    if (i > 0 && i % kValuesPerLine == 0) write(std::exchange(line, u"  "));
    line += valueText(i);
    if (i + 1 < count) line += u',';
  }
  write(line + u"),");
}

Flow ListCells(COMTXI& tx, const Instruction& in) {
  const CellKind kind{in.Word(9)};
  const std::int64_t first = TableOffset(in.U32(1));
  // Widened before multiplying, so that the product of two 32-bit words cannot overflow. With
  // words 3 and 4 and cells of 8 bytes, 12 cells or 96 bytes must be in the store.
  const std::int64_t count = std::int64_t{in.Word(3)} * in.Word(4);
  const auto bytes = static_cast<std::int64_t>(CellBytes(kind));
  if (!IsValid(kind) || !tx.tables.Holds(first, count * bytes)) return Flow::Fault;
  WriteValues(tx, in, count, [&](std::int64_t i) {
    return NumberField(tx, TableCellValue(tx.tables, first + i * bytes, kind));
  });
  return Flow::Next;
}

Flow ListValues(COMTXI& tx, const Instruction& in, TableKind kind) {
  const std::int64_t capacity = std::max(in.Word(4) - 1, 0);
  const auto bytes = static_cast<std::int64_t>(ValueBytes(kind));
  const std::int64_t listBytes = std::int64_t{kValueListHeadBytes} + capacity * bytes;
  // The instruction gives the place just behind the list, so its start is found by going back over
  // head and values. If word 4 is 11 and a value takes 8 bytes, the capacity is 10 and the start
  // lies 80 bytes plus the head before that place.
  const std::int64_t offset = TableOffset(in.U32(1)) - listBytes;
  if (!tx.tables.Holds(offset, listBytes)) return Flow::Fault;

  const std::uint8_t* const list = tx.tables.At(offset);
  // The stored count is capped at the capacity, which keeps reading within the bytes just checked.
  const std::int64_t count = std::min<std::int64_t>(GetNumber<std::int32_t>(list), capacity);
  WriteValues(tx, in, count, [&](std::int64_t i) {
    return ListedValue(tx, kind, list + kValueListHeadBytes + i * bytes);
  });
  // The second number of the head tells of values that found no room. The listing is written all
  // the same, and the data error follows it.
  const auto overflows = GetNumber<std::int32_t>(list + sizeof(std::int32_t));
  if (overflows > 0) ReportDataError(tx, RunMessage::TooManyValues);
  return Flow::Next;
}

}  // namespace

Flow TX_ListTable(COMTXI& tx, const Instruction& in) {
  // With display off or reports suppressed the instruction does nothing, and its operands are not
  // checked.
  if (!tx.display.mode || tx.run.noReport) return Flow::Next;
  const TableKind kind{in.Word(10)};
  return IsValueTable(kind) ? ListValues(tx, in, kind) : ListCells(tx, in);
}

}  // namespace zq::engine
