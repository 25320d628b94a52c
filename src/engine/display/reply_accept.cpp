/*
 * Asks at the terminal for the value of the variable or data location in tx.current and stores
 * what is given. AskReply puts a yes/no question, while AskAccept picks the dialogue that suits
 * the storage kind. Each dialogue leaves its value in list A or a register of tx and ends in
 * Stored, which takes it from there, so the value has to be in place first. The returned HoldState
 * tells the caller to go on, to ask again after a refused reply, or that the question was escaped.
 */
#include <algorithm>
#include <limits>
#include <string>

#include "engine/display/dialogue.h"
#include "engine/record/variables.h"
#include "engine/report/display_window.h"
#include "engine/report/label_texts.h"
#include "formats/raw_data/punch_codes.h"
#include "framework/messages/log.h"
#include "framework/text/numbers.h"
#include "framework/undefined.h"
#include "platform/code_page.h"

namespace zq::engine {
namespace {

constexpr std::u16string_view kCodeLetters = u"ABCDEFGHIJKLMNOPQRSTUVWXYZ";

// A location without a directory entry is named by its first column, so column 12 with "Give col
// codes for" gives "Give col codes for $12".
std::string Prompt(const COMTXI& tx, std::string_view words) {
  const VarDirEntry* const variable = tx.current.entry;
  return std::string(words) + " $" +
         (variable != nullptr ? variable->name : std::to_string(tx.current.first));
}

HoldState Stored(COMTXI& tx) {
  TXSTV(tx);
  return HoldState::Continue;
}

// Nothing is stored for a refused reply, though list A may already hold part of it.
HoldState Refused(COMTXI& tx, std::string_view reason) {
  TX_DisplayTextA(tx.run, tx.listings, reason);
  return HoldState::Repeat;
}

HoldState Cancelled(COMTXI& tx) {
  TX_DisplayTextA(tx.run, tx.listings, "ESC");
  return HoldState::Escape;
}

// Makes list A the places of the reply's characters among the choices. False for any other.
bool TakeCodes(COMTXI& tx, std::u16string_view reply, std::u16string_view choices) {
  // Codes count from 1: with choices ABCD the reply "CA" appends 3 and then 1. At a character that
  // is not a choice the list keeps what came before it, so callers must not store after false. An
  // empty reply succeeds with an empty list.
  CodeList& list = tx.lists.a;
  list.Clear();
  for (const char16_t c : reply) {
    const std::size_t place = choices.find(c);
    if (place == std::u16string_view::npos) return false;
    list.Append(static_cast<std::int64_t>(place) + 1);
  }
  list.Settle();
  return true;
}

void ShowChoices(COMTXI& tx, std::u16string_view letters) {
  const std::vector<Label> labels = CodeLabels(tx, *tx.current.entry);
  // The shorter of the two sets the number of lines, so a letter without a label is not shown,
  // although AcceptCodes still takes it.
  for (std::size_t i = 0; i < std::min(letters.size(), labels.size()); ++i) {
    const std::u16string line =
        std::u16string{u'[', letters[i], u']', u' '} + JoinedLabel(labels[i], u"*");
    TX_DisplayText(tx.run, tx.listings, line.substr(0, static_cast<std::size_t>(tx.run.cardCols)));
  }
}

HoldState AcceptCodes(COMTXI& tx) {
  const bool single = tx.current.kind == StorageKind::Single;
  // One letter for each code of the variable: length 4 offers ABCD. substr stops at the end of the
  // alphabet, so a longer variable offers A to Z.
  const std::u16string_view letters = kCodeLetters.substr(0, tx.current.entry->length);
  ShowChoices(tx, letters);
  const std::optional<std::u16string> reply = AskForCommand(
      tx.run, tx.listings,
      Prompt(tx, single ? "Give response letter for svar" : "Give response letter(s) for mvar"));
  if (!reply) return HoldState::Escape;
  if (single && reply->size() > 1) return Refused(tx, ">> E37 Only one letter please");
  if (!TakeCodes(tx, *reply, letters)) {
    return Refused(tx, single ? ">> E38 You must enter a valid letter"
                              : ">> E40 You must enter only valid letters");
  }
  // An empty reply is accepted as no code at all. It must be tested here, since codes[0] exists
  // only when a letter was given.
  tx.lists.runningCode = reply->empty() ? 0 : tx.lists.a.codes[0];
  return Stored(tx);
}

HoldState AcceptPunches(COMTXI& tx) {
  const std::optional<std::u16string> reply =
      AskForCommand(tx.run, tx.listings, Prompt(tx, "Give col codes for"));
  if (!reply) return HoldState::Escape;
  // A code is the place of its character in kRowCharacters, counted from 1, and not the digit
  // itself. An empty reply stores an empty list.
  if (TakeCodes(tx, *reply, AnsiToWide(kRowCharacters))) return Stored(tx);
  return Refused(tx, ">> E39 Enter only valid codes (&-0123456789)");
}

HoldState AcceptField(COMTXI& tx) {
  const std::optional<std::u16string> reply =
      AskForCommand(tx.run, tx.listings, Prompt(tx, "Give field values for"));
  if (!reply) return HoldState::Escape;
  // Both ends belong to the field: columns 11 to 15 take up to 5 characters. A shorter reply is
  // passed on without padding.
  if (reply->size() > tx.current.last - tx.current.first + 1) {
    RunMessageLog(tx.run, RunMessage::TooManyValues);
    return HoldState::Repeat;
  }
  tx.reg.textA = *reply;
  return Stored(tx);
}

HoldState AcceptText(COMTXI& tx) {
  const std::optional<std::u16string> reply =
      AskForText(tx.run, tx.listings, Prompt(tx, "Give text for cvar"), tx.current.entry->length);
  if (!reply) return HoldState::Escape;
  tx.reg.textA = *reply;
  return Stored(tx);
}

HoldState AcceptInteger(COMTXI& tx) {
  // A 32-bit variable takes at most 2147483647, so the dialogue is given the limit of the variable
  // and not that of the 64-bit register.
  const std::int64_t limit = tx.current.kind == StorageKind::Int32
                                 ? std::numeric_limits<std::int32_t>::max()
                                 : std::numeric_limits<std::int64_t>::max();
  const std::optional<std::int64_t> value =
      AskForInteger(tx.run, tx.listings, Prompt(tx, "Give value for ivar"), limit);
  if (!value) return Cancelled(tx);
  // The undefined value is an ordinary reply here: it is shown as "U" and stored like a number.
  // Only a missing value counts as escape.
  TX_DisplayTextA(tx.run, tx.listings, *value == kUndefinedInt64 ? "U" : std::to_string(*value));
  tx.reg.regA = *value;
  return Stored(tx);
}

HoldState AcceptReal(COMTXI& tx) {
  const std::optional<double> value =
      AskForReal(tx.run, tx.listings, Prompt(tx, "Give value for wvar"));
  if (!value) return Cancelled(tx);
  TX_DisplayTextA(tx.run, tx.listings, *value == kUndefinedReal ? "U" : DoubleToText(*value));
  tx.reg.value = *value;
  return Stored(tx);
}

}  // namespace

HoldState AskReply(COMTXI& tx) {
  const StorageKind kind = tx.current.kind;
  // Only kinds that can hold the answer 1 or 2 are asked. For others the error is logged and the
  // run goes on, with display and editing switched off.
  if (kind != StorageKind::Single && kind != StorageKind::Int32 && kind != StorageKind::Int64) {
    RunMessageLogText(tx.run, RunMessage::ProgramError, "HOLD");
    tx.run.noDisplay = true;
    tx.run.intEdit = false;
    return HoldState::Continue;
  }
  const std::optional<bool> yes = AskYesOrNo(tx.run, tx.listings, Prompt(tx, "Give reply for"));
  if (!yes) return HoldState::Escape;
  // Yes is 1 and no is 2. The answer goes both to regA, where AcceptInteger leaves its value, and
  // to runningCode, which AcceptCodes sets, so one path serves integer and single-coded variables.
  tx.reg.regA = tx.lists.runningCode = *yes ? 1 : 2;
  return Stored(tx);
}

HoldState AskAccept(COMTXI& tx) {
  switch (tx.current.kind) {
    case StorageKind::Single:
    case StorageKind::Multi:
      return AcceptCodes(tx);
    case StorageKind::Int32:
    case StorageKind::Int64:
      return AcceptInteger(tx);
    case StorageKind::Real:
      return AcceptReal(tx);
    case StorageKind::Text:
      return AcceptText(tx);
    case StorageKind::RawColumn:
      return AcceptPunches(tx);
    case StorageKind::RawField:
      return AcceptField(tx);
    case StorageKind::None:
      break;
  }
  // Reached for a location without a storage kind. No question is put and nothing is stored.
  RunMessageLogText(tx.run, RunMessage::ProgramError, "ACCEPT");
  return HoldState::Continue;
}

}  // namespace zq::engine
