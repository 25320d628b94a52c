/*
 * Finds the stage's variables that bear built-in names, counts in them, and copies them to a save
 * area and back. MatchBuiltInVariables must run first, since the other functions find the
 * variables through the numbers and items it enters. The items point at entries of
 * tx.stage.variables, which must stay where they are as long as the items are in use.
 */
#include "engine/record/counters.h"

#include <algorithm>

#include "engine/core/rounding.h"
#include "engine/record/variables.h"
#include "framework/messages/log.h"
#include "framework/text/strings.h"

namespace zq::engine {
namespace {

// Null when the stage does not have it.
const VarDirEntry* VariableOf(const COMTXI& tx, BuiltIn which) {
  // Numbers start at 1, which leaves 0 to mean that there is no such variable.
  const int number = tx.preserved.NumberOf(which);
  return number == 0 ? nullptr : &tx.stage.variables[number - 1];
}

void Preserve(COMTXI& tx, std::size_t builtIn, int number) {
  const VarDirEntry& variable = tx.stage.variables[number - 1];
  // Relies on the order of the enumerators: every type before Real is refused.
  if (variable.type < VarType::Real) {
    RunMessageLogText(tx.run, RunMessage::PreservedVariableIsWrongType, variable.name);
    return;
  }
  // Leaves before a number is entered, so VariableOf gives null and the counter functions pass the
  // variable by.
  if (StorageKindOf(variable) == StorageKind::None) return;
  PreservedVariables& preserved = tx.preserved;
  preserved.numbers[builtIn] = number;
  preserved.items.push_back(&variable);
  // The save area grows by exactly this variable's words, in the order of the items.
  preserved.save.resize(preserved.save.size() + variable.StorageWords());
  if (tx.run.info) {
    ZQLog(tx.run, LogLevel::Info,
          Format("Preserve %d for %s", variable.StorageWords(), variable.name.c_str()));
  }
}

// Stays at INT32_MAX, where a further step would overflow.
std::int32_t Incremented(std::int32_t count) { return count + (count < INT32_MAX); }

}  // namespace

void MatchBuiltInVariables(COMTXI& tx) {
  for (std::size_t i = 0; i < tx.stage.variables.size(); ++i) {
    for (std::size_t builtIn = 0; builtIn < kBuiltInNames.size(); ++builtIn) {
      if (EqualsNoCase(tx.stage.variables[i].name, kBuiltInNames[builtIn])) {
        Preserve(tx, builtIn, static_cast<int>(i) + 1);
      }
    }
  }
}

std::optional<std::int32_t> CounterValue(const COMTXI& tx, BuiltIn which) {
  const VarDirEntry* variable = VariableOf(tx, which);
  if (variable == nullptr || variable->type == VarType::Character) return std::nullopt;
  const std::uint16_t* words = tx.records.At(variable->recordWord);
  if (variable->type == VarType::Integer) return GetNumber<std::int32_t>(words);
  // A 64-bit value is narrowed by way of Missing64To32, as the two widths have different undefined
  // values.
  if (variable->type == VarType::Long) return Missing64To32(GetNumber<std::int64_t>(words));
  const auto value = GetNumber<double>(words);
  // The limit is tested first because converting a double that an int32 cannot hold is undefined
  // behaviour. A fraction is cut off: 2.7 gives 2.
  return WithinLimit(value, INT32_MAX) ? static_cast<std::int32_t>(value) : kUndefinedInt32;
}

void SetCounter(COMTXI& tx, BuiltIn which, std::int32_t value) {
  const VarDirEntry* variable = VariableOf(tx, which);
  if (variable == nullptr) return;
  std::uint16_t* words = tx.records.At(variable->recordWord);
  if (variable->type == VarType::Integer) SetNumber(words, value);
  if (variable->type == VarType::Long) SetNumber<std::int64_t>(words, value);
  if (variable->type == VarType::Real) SetNumber<double>(words, value);
}

void TX_BumpCounter(COMTXI& tx, BuiltIn which) {
  if (const std::optional<std::int32_t> count = CounterValue(tx, which)) {
    // An undefined counter starts again at 1. Without a numeric variable of that name nothing
    // happens.
    SetCounter(tx, which, *count == kUndefinedInt32 ? 1 : Incremented(*count));
  }
}

std::int32_t RecordErrors(const COMTXI& tx) {
  // The stage's own XIERR variable goes before the internal count, which serves when there is
  // none.
  return CounterValue(tx, BuiltIn::XIERR).value_or(tx.errors.recordErrors);
}

// Both counts are raised, as ClearRecordErrors clears both, so RecordErrors can answer from
// either.
void CountRecordError(COMTXI& tx) {
  TX_BumpCounter(tx, BuiltIn::XIERR);
  tx.errors.recordErrors = Incremented(tx.errors.recordErrors);
}

void ClearRecordErrors(COMTXI& tx) {
  SetCounter(tx, BuiltIn::XIERR, 0);
  tx.errors.recordErrors = 0;
}

void TX_SavePreserved(COMTXI& tx) {
  std::uint16_t* saved = tx.preserved.save.data();
  for (const VarDirEntry* item : tx.preserved.items) {
    saved = std::copy_n(tx.records.At(item->recordWord), item->StorageWords(), saved);
  }
}

// Must walk the items in the order in which TX_SavePreserved did, because the save area holds only
// words, with no mark of whose they are.
void TX_RestorePreserved(COMTXI& tx) {
  const std::uint16_t* saved = tx.preserved.save.data();
  for (const VarDirEntry* item : tx.preserved.items) {
    std::copy_n(saved, item->StorageWords(), tx.records.At(item->recordWord));
    saved += item->StorageWords();
  }
}

}  // namespace zq::engine
