#include "engine/tables/value_lists.h"

#include <algorithm>

#include "engine/core/work_area.h"
#include "engine/faults.h"
#include "framework/messages/reports.h"
#include "platform/code_page.h"

namespace zq::engine {
namespace {

constexpr std::int32_t kMaxOverflowsCounted = 10'001;

// The values of the option ICT; any above 0 ignores case.
constexpr int kStoreUpperCase = 2;
constexpr int kStoreLowerCase = 3;

struct ValueList {
  std::int64_t offset;
  TableKind kind;
  std::int32_t capacity;
  int caseRule;
  bool definedOnly;

  std::int64_t EntryOffset(std::int32_t entriesBefore) const {
    return offset +
           static_cast<std::int64_t>(kValueListHeadBytes + entriesBefore * ValueBytes(kind));
  }
  bool IgnoresCase() const { return caseRule > 0 && ValueTextLength(kind) > 0; }
};

// The instruction names a numeric list by the type of its variable.
TableKind ListKind(std::uint16_t operand) {
  if (VarType{operand} == VarType::Real) return TableKind::RealValues;
  return VarType{operand} == VarType::Integer ? TableKind::IntegerValues : TableKind{operand};
}

ValueList ListOf(const Instruction& in) {
  return {TableOffset(in.U32(1)), ListKind(in.Word(3)), in.Word(4), in.I16(5), in.I16(6) > 0};
}

bool IsUndefined(const Registers& reg, TableKind kind) {
  return (kind == TableKind::RealValues && reg.value == kUndefinedReal) ||
         (kind == TableKind::IntegerValues && reg.regA == kUndefinedInt64);
}

// The current value as an entry holds it.
void MakeEntry(const Registers& reg, const ValueList& list, std::u16string& entry) {
  entry.assign(ValueBytes(list.kind) / sizeof(char16_t), u' ');
  if (list.kind == TableKind::RealValues) return SetNumber(entry.data(), reg.value);
  if (list.kind == TableKind::IntegerValues) return SetNumber(entry.data(), reg.regA);
  reg.textA.copy(entry.data(), entry.size());
  if (list.caseRule == kStoreUpperCase) std::ranges::transform(entry, entry.begin(), WideToUpper);
  if (list.caseRule == kStoreLowerCase) std::ranges::transform(entry, entry.begin(), WideToLower);
}

// Turns an entry into the form that all entries for the same value share.
void MakeKey(const ValueList& list, std::u16string& entry) {
  if (list.IgnoresCase()) std::ranges::transform(entry, entry.begin(), WideToUpper);
  if (list.kind == TableKind::RealValues && GetNumber<double>(entry.data()) == 0) {
    SetNumber(entry.data(), 0.0);
  }
}

// The list's index, brought up to date with its first `count` entries.
const TablesStore::ValueIndex& IndexOf(TablesStore& tables, const ValueList& list,
                                       std::int32_t count) {
  TablesStore::ValueIndex& index = tables.valueIndexes[list.offset];
  if (index.ignoresCase != list.IgnoresCase()) index = {.ignoresCase = list.IgnoresCase()};
  for (; index.indexed < count; ++index.indexed) {
    std::u16string entry(ValueBytes(list.kind) / sizeof(char16_t), 0);
    std::memcpy(entry.data(), tables.At(list.EntryOffset(index.indexed)), ValueBytes(list.kind));
    MakeKey(list, entry);
    index.entries.emplace(std::move(entry), index.indexed + 1);
  }
  return index;
}

void CountOverflow(COMTXI& tx, const ValueList& list) {
  std::uint8_t* const counter = tx.tables.At(list.offset) + sizeof(std::int32_t);
  const std::int32_t overflows = std::max(GetNumber<std::int32_t>(counter), 0);
  if (overflows == 0) {
    CountFault(tx.run, tx.errors);
    bool& quiet = tx.tables.quietAboutMissingRows;
    quiet = quiet || ReportMessage(tx.run, Message::RowsMissing, BoxType::YesNo) == Button::No;
  }
  if (overflows < kMaxOverflowsCounted) SetNumber(counter, overflows + 1);
}

// The value's row, from 1; nothing when it is new and the list is full.
std::optional<std::int32_t> RowOfValue(COMTXI& tx, const ValueList& list) {
  TablesStore& tables = tx.tables;
  const std::int32_t count =
      std::clamp(GetNumber<std::int32_t>(tables.At(list.offset)), 0, list.capacity);
  const auto& entries = IndexOf(tables, list, count).entries;
  std::u16string& value = tables.valueKey;
  MakeEntry(tx.reg, list, value);
  MakeKey(list, value);
  if (const auto found = entries.find(value); found != entries.end()) return found->second;
  if (count == list.capacity) return std::nullopt;

  MakeEntry(tx.reg, list, value);
  std::memcpy(tables.At(list.EntryOffset(count)), value.data(), ValueBytes(list.kind));
  SetNumber(tables.At(list.offset), count + 1);
  return count + 1;
}

}  // namespace

bool HoldsValueList(const TablesStore& tables, const Instruction& in) {
  const ValueList list = ListOf(in);
  return IsValueTable(list.kind) &&
         tables.Holds(list.offset, list.EntryOffset(list.capacity) - list.offset);
}

Flow TX_AutoValueList(COMTXI& tx, const Instruction& in) {
  const ValueList list = ListOf(in);
  tx.reg.countSkip = list.definedOnly && IsUndefined(tx.reg, list.kind);
  if (tx.reg.countSkip) return Flow::Next;

  if (const std::optional<std::int32_t> row = RowOfValue(tx, list)) {
    tx.lists.runningCode += list.capacity;
    tx.lists.a.Append(*row);
  } else {
    CountOverflow(tx, list);
  }
  return Flow::Next;
}

}  // namespace zq::engine
