// Reading and writing whole variables of the current record.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/core/work_area.h"

namespace zq::engine {

StorageKind StorageKindOf(const VarDirEntry& variable);

// Makes the variable of that number, which the stage must have, the current one.
void SelectVariable(const Stage& stage, CurrentVariable& current, int number);

// Stores into `tx.current` from the register that fits its kind: integer register A, the running
// code, the value register, list A (settled) or text register A. The record must hold a current
// data location.
void TXSTV(COMTXI& tx);

// Gives the variable, if it has storage, the value that ZERO gives it.
void ZeroVariable(COMTXI& tx, const VarDirEntry& variable);

// The value of the I or J variable at that record word; undefined when there is none.
std::int64_t IntegerVariableAt(const Stage& stage, const Records& records, std::int64_t recordWord);

// The words of a character variable of `length` characters.
std::int64_t TextFieldWords(const RunContext& run, const DataFile& idf, std::int64_t length);

// Characters `from` to `to` (from 1) of a character variable.
struct TextField {
  std::uint32_t recordWord = 0;
  int length = 0;
  int from = 1;
  int to = length;
};

// The fetch gives exactly the characters asked for, blank where the text has ended. The store ends
// the variable's text behind what it stored.
void RecordTextFieldFetch(const COMTXI& tx, const TextField& field, std::u16string& text);
void RecordTextFieldStore(COMTXI& tx, const TextField& field, std::u16string_view text);

// Works out `Records::empty`.
void PrepareEmptyRecord(COMTXI& tx);

// Empties the current record's variables, except those that are kept from record to record.
void ClearVariables(COMTXI& tx);

}  // namespace zq::engine
