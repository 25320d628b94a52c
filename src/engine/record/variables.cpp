/*
 * Moves values between the registers and the current record, and empties the record's variables.
 * StorageKindOf turns a directory entry into a storage kind, SelectVariable makes that variable
 * current, and TXSTV stores into it by kind. PrepareEmptyRecord must have built the image
 * `Records::empty` before ClearVariables copies it over the record. Character variables go through
 * one fetch and one store, which handle the text forms.
 */
#include "engine/record/variables.h"

#include <algorithm>

#include "engine/faults.h"
#include "engine/record/code_stores.h"
#include "engine/record/counters.h"
#include "engine/record/raw_columns.h"
#include "framework/undefined.h"

namespace zq::engine {
namespace {

using Characters = TextCharacters<std::uint16_t>;

TextForm TextFormOf(const RunContext& run, const DataFile& idf) {
  return zq::TextFormOf(idf.version, run.zqvars.utf8Text);
}

// A variable that the record does not hold whole, which only a damaged file can bring about, has
// no characters.
Characters CharactersOf(const COMTXI& tx, const TextField& field) {
  if (!tx.records.Holds(field.recordWord, TextFieldWords(tx.run, tx.idf, field.length))) {
    // With length 0, the store turns any range away before it touches the null pointer.
    return {nullptr, 0, TextForm::Wide};
  }
  return {tx.records.At(field.recordWord), field.length, TextFormOf(tx.run, tx.idf)};
}

// The bit offset counts from the high end of the word, and the field must lie within that word.
// With 16-bit words, offset 4 and 3 bits give a shift of 9, a field mask of 0x0E00 and a keep mask
// of 0xF1FF, so neighbouring variables in the word survive.
void StoreSingle(std::uint16_t& word, const VarDirEntry& variable, Code code) {
  const unsigned shift = kWordBits - variable.bitOffset - variable.bitCount;
  const auto keepMask = static_cast<std::uint16_t>(~(((1U << variable.bitCount) - 1) << shift));
  StoreCode(word, shift, keepMask, code);
}

void StorePunches(COMTXI& tx) {
  PunchWord& column = tx.raw.codes[tx.current.first];
  column = 0;
  for (const Code code : tx.lists.a.Settled()) {
    // Code 1 is row 0. Codes outside 1 to kPunchRows have no row and are dropped.
    if (code >= 1 && code <= kPunchRows) column |= RowBit(code - 1);
  }
}

// Does nothing for kinds that are not numbers, which PrepareEmptyRecord relies on when it passes
// every stored variable.
void ZeroNumber(std::uint16_t* words, StorageKind kind, bool undefined) {
  if (kind == StorageKind::Int32) SetNumber(words, undefined ? kUndefinedInt32 : 0);
  if (kind == StorageKind::Int64) SetNumber(words, undefined ? kUndefinedInt64 : 0);
  if (kind == StorageKind::Real) SetNumber(words, undefined ? kUndefinedReal : 0);
}

}  // namespace

StorageKind StorageKindOf(const VarDirEntry& variable) {
  // Record word 0 means no storage, as record words count from 1. RawField and RawColumn are never
  // returned here, since they are not directory variables.
  if (variable.recordWord == 0 || variable.bitCount == 0) return StorageKind::None;
  switch (variable.type) {
    case VarType::Single:
      return StorageKind::Single;
    case VarType::Multi:
      return StorageKind::Multi;
    case VarType::Real:
      return StorageKind::Real;
    case VarType::Integer:
      return StorageKind::Int32;
    case VarType::Long:
      return StorageKind::Int64;
    case VarType::Character:
      return StorageKind::Text;
    default:
      return StorageKind::None;
  }
}

void SelectVariable(const Stage& stage, CurrentVariable& current, int number) {
  // `number` counts from 1. `current` keeps a pointer into the stage's variables, so it holds good
  // only as long as they stay in place.
  const VarDirEntry& variable = stage.variables[number - 1];
  current = {&variable, StorageKindOf(variable), static_cast<std::uint32_t>(variable.recordWord)};
}

void TXSTV(COMTXI& tx) {
  const auto& [variable, kind, first, last] = tx.current;
  const Registers& reg = tx.reg;
  switch (kind) {
    case StorageKind::Int32:
      // The undefined value differs between the two widths, so it is translated and not just cut
      // to 32 bits.
      return SetNumber(tx.records.At(first), Missing64To32(reg.regA));
    case StorageKind::Int64:
      return SetNumber(tx.records.At(first), reg.regA);
    case StorageKind::Real:
      return SetNumber(tx.records.At(first), reg.value);
    case StorageKind::Single:
      return StoreSingle(*tx.records.At(first), *variable, tx.lists.runningCode);
    case StorageKind::Multi:
      return StoreCodes(tx.records.At(first), variable->bitOffset, variable->length,
                        tx.lists.a.Settled());
    case StorageKind::Text:
      return RecordTextFieldStore(tx, {first, variable->length}, reg.textA);
    case StorageKind::RawField:
      // `last` is inclusive: columns 5 to 8 give a width of 4.
      return StoreColumnsText(tx.raw, first, last + 1 - first, reg.textA);
    case StorageKind::RawColumn:
      // Punches can be stored in a binary record alone; in the other forms this leads to the
      // program error below.
      if (tx.raw.mode == RawMode::Binary) return StorePunches(tx);
      break;
    case StorageKind::None:
      break;
  }
  ProgramError(tx.run, "TXSTV");
}

void ZeroVariable(COMTXI& tx, const VarDirEntry& variable) {
  const StorageKind kind = StorageKindOf(variable);
  if (kind == StorageKind::None) return;
  const auto first = static_cast<std::uint32_t>(variable.recordWord);
  if (kind == StorageKind::Single || kind == StorageKind::Multi) {
    ClearBits(tx.records.At(first), variable.bitOffset, variable.bitCount);
  } else if (kind == StorageKind::Text) {
    RecordTextFieldStore(tx, {first, variable.length}, u"");
  } else {
    ZeroNumber(tx.records.At(first), kind, tx.run.undefinedOk);
  }
}

std::int64_t IntegerVariableAt(const Stage& stage, const Records& records,
                               std::int64_t recordWord) {
  const auto found = stage.integers.find(recordWord);
  if (found == stage.integers.end()) return kUndefinedInt64;
  const std::uint16_t* words = records.At(found->second->recordWord);
  // A 32-bit undefined value must become the 64-bit one, or callers would take it for an ordinary
  // number.
  return found->second->type == VarType::Long ? GetNumber<std::int64_t>(words)
                                              : Missing32To64(GetNumber<std::int32_t>(words));
}

std::int64_t TextFieldWords(const RunContext& run, const DataFile& idf, std::int64_t length) {
  return WordsForText(TextFormOf(run, idf), length);
}

void RecordTextFieldFetch(const COMTXI& tx, const TextField& field, std::u16string& text) {
  const Characters characters = CharactersOf(tx, field);
  const int first = field.from - 1;
  // Starting from blanks covers what lies past the text's end. Characters 3 to 6 of "ABCD" make
  // `first` 2 and the length 4, so C and D are copied and two blanks remain.
  text.assign(std::max(field.to - first, 0), u' ');
  const int end = std::min(field.to, characters.TextLength());
  for (int i = first; i < end; ++i) {
    if (const char16_t c = characters.Get(i); c != 0) text[i - first] = c;
  }
}

void RecordTextFieldStore(COMTXI& tx, const TextField& field, std::u16string_view text) {
  const Characters characters = CharactersOf(tx, field);
  const int first = field.from - 1;
  if (field.to <= first || field.to > characters.length) return;
  // The swapped form is padded with blanks and gets no zero to end it.
  if (characters.form == TextForm::Swapped) return characters.Put(first, text, field.to, u' ');
  if (field.to - first == field.length) return characters.Put(first, text, field.to, 0);

  const int oldEnd = characters.TextLength();
  const int textEnd = first + static_cast<int>(text.size());
  // With length 10 and "ABC" stored, putting "XY" at 6 to 8 gives `first` 5, `oldEnd` 3 and
  // `newEnd` 7: the gap at 3 and 4 is blanked and the zero goes to 7. If the old text ran past
  // `to`, the new one is padded up to `to` and ends there.
  const int newEnd = oldEnd > field.to ? field.to : std::min(field.to, textEnd);
  characters.Put(oldEnd, u"", first, u' ');
  characters.Put(first, text, newEnd, u' ');
  if (newEnd < field.length) characters.Set(newEnd, 0);
}

void PrepareEmptyRecord(COMTXI& tx) {
  Records& records = tx.records;
  records.empty.assign(records.stride, 0);
  for (const VarDirEntry& variable : tx.stage.variables) {
    const StorageKind kind = StorageKindOf(variable);
    if (kind == StorageKind::None) continue;
    const auto offset = static_cast<std::uint32_t>(variable.recordWord - 1);
    ZeroNumber(&records.empty[offset], kind, tx.run.undefinedOk);
    // Temporary variables lie at the front of the record. The highest word in use is kept, so that
    // ClearVariables need not copy the whole temporary area: offset 10 with 4 words gives 14.
    if (offset < records.temporaryWords) {
      records.temporariesUsed = std::max(records.temporariesUsed, offset + variable.StorageWords());
    }
  }
}

void ClearVariables(COMTXI& tx) {
  const Records& records = tx.records;
  // The copies below overwrite the built-in variables too, so they are saved first and put back
  // last.
  TX_SavePreserved(tx);
  if (!tx.stage.header.preserveTemporary) {
    std::copy_n(records.empty.begin(), records.temporariesUsed, records.words);
  }
  std::copy(records.empty.begin() + records.temporaryWords, records.empty.end(),
            records.Stored().begin());
  TX_RestorePreserved(tx);
}

}  // namespace zq::engine
