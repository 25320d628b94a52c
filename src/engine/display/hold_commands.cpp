// The commands of HOLD, carried out from left to right:
//
//   n=      go to location n             C [n]   show the punches of a column
//   codes   set columns from there       D [n]   show a card, or the record from a column
//   A text  put text there               $name   show a variable
//   I       go on                        E       go on, and reject the record
//   G       back to the last CHECKPOINT  F       go on, and ask no more     Q   end the stage
#include <algorithm>
#include <optional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "engine/display/dialogue.h"
#include "engine/display/items.h"
#include "engine/record/raw_columns.h"
#include "engine/record/variables.h"
#include "engine/report/display_window.h"
#include "engine/report/listing.h"
#include "engine/report/record_print.h"
#include "framework/messages/log.h"
#include "framework/text/run_text.h"
#include "framework/text/strings.h"

namespace zq::engine {
namespace {

// Each function that carries out a command returns false after reporting a fault, which ends the
// reply.
struct Reply {
  COMTXI& tx;
  // A view of the text that AskHoldCommands owns; each command removes from the front what it has
  // used.
  std::u16string_view rest;
  // AskAgain also means that no decision has been taken yet.
  HoldState state = HoldState::AskAgain;
  // Cleared by codes, by a number after C or D, and by I, E and G; only `n=` sets it again.
  bool codesAllowed = true;
  bool needsConfirming = false;
  bool endsQuestions = false;
};

// The log keeps the fault, and the user must see why the command did nothing.
bool Refuse(Reply& reply, RunMessage message, std::u16string_view text = {}) {
  if (text.empty()) {
    RunMessageLog(reply.tx.run, message);
  } else {
    RunMessageLogW(reply.tx.run, message, text);
  }
  platform::ShowLine(RunMessageText(message));
  return false;
}

bool FaultyCommand(Reply& reply) {
  constexpr std::size_t kCharactersQuoted = 9;
  return Refuse(reply, RunMessage::FaultyCommand, reply.rest.substr(0, kCharactersQuoted));
}

bool IsCardJob(const COMTXI& tx) { return tx.stage.header.recordMode == RecordMode::Cards; }

std::uint32_t LastColumn(const COMTXI& tx) {
  return static_cast<std::uint32_t>(tx.stage.recordColumns);
}

bool HoldsCard(const COMTXI& tx, std::int64_t card) {
  return tx.raw.Holds(card * std::int64_t{kCardStride} + 1, LastColumn(tx));
}

// Card 0 counts as a card only where the record has no others.
bool IsAtColumn(const COMTXI& tx) {
  const Display& at = tx.display;
  const bool hasCard = !IsCardJob(tx) || at.card > 0 || !HoldsCard(tx, 1);
  return hasCard && at.column >= 1 && at.column <= LastColumn(tx) && HoldsCard(tx, at.card);
}

std::size_t CountDigits(std::u16string_view text) {
  return static_cast<std::size_t>(std::ranges::find_if_not(text, IsDigit) - text.begin());
}

std::optional<std::uint32_t> TakeNumber(Reply& reply) {
  constexpr std::uint32_t kBeyondAnyLocation = 10'000'000;
  const std::size_t digits = CountDigits(reply.rest);
  if (digits == 0) return std::nullopt;
  std::uint32_t number = 0;
  for (const char16_t c : reply.rest.substr(0, digits)) {
    // Held at the limit so that a long number cannot wrap round: 4294967297 would otherwise become
    // 1 in 32 bits.
    number = std::min(number * 10 + static_cast<std::uint32_t>(c - u'0'), kBeyondAnyLocation);
  }
  reply.rest.remove_prefix(digits);
  return number;
}

bool GoToLocation(Reply& reply, std::uint32_t number) {
  Display& at = reply.tx.display;
  const std::pair former(at.card, at.column);
  // In a card job a number below kCardStride names a column on the current card, so the card then
  // stays as it was.
  const std::uint32_t card = IsCardJob(reply.tx) ? number / kCardStride : 0;
  if (card > 0) at.card = card;
  at.column = static_cast<std::uint32_t>(number - card * kCardStride);
  // IsAtColumn tests the location in the display, so the new one is set first and the former is
  // put back on failure.
  if (IsAtColumn(reply.tx)) return true;
  std::tie(at.card, at.column) = former;
  return Refuse(reply, RunMessage::FaultyDataLocation);
}

// Nothing for a character that is no punch code.
std::optional<PunchWord> PunchOfCode(char16_t code) {
  // Zero is a valid result, a blank column; a character that is no code gives nullopt instead.
  if (code == u'B' || code == u' ') return 0;
  if (code == u'V' || code == u'Y') return RowBit(0);
  if (code == u'X') return RowBit(1);
  if (code == u'&' || code == u'-' || IsDigit(code)) return CharToPunch(static_cast<char>(code));
  return std::nullopt;
}

bool SetColumns(Reply& reply, const std::vector<PunchWord>& columns) {
  COMTXI& tx = reply.tx;
  Display& at = tx.display;
  if (!IsAtColumn(tx)) return Refuse(reply, RunMessage::FaultyDataLocation);
  // IsAtColumn has made sure of a column of at least 1, so the subtraction cannot wrap. With 80
  // columns, 2 codes fit from column 79 (78 + 2 = 80) and 3 do not. Testing the whole set first
  // means that a set too long changes no column at all.
  if (at.column - 1 + columns.size() > LastColumn(tx)) {
    return Refuse(reply, RunMessage::TooManyDataLocations);
  }
  for (const PunchWord punches : columns) {
    SetColumnPunches(tx.raw, CurrentLocation(at), punches);
    ++at.column;
  }
  // Column 0 is no position: further codes are refused until another command names a column.
  if (at.column > LastColumn(tx)) at.column = 0;
  return true;
}

// codes: { code | "/" { code } "/" }, up to a comma
bool SetCodes(Reply& reply) {
  // `12=5,6` fails at the 6, because the 5 has used up the permission; `12=56` sets columns 12 and
  // 13.
  if (!std::exchange(reply.codesAllowed, false)) return FaultyCommand(reply);
  const std::u16string_view codes = reply.rest.substr(0, reply.rest.find(u','));
  std::vector<PunchWord> columns;
  bool inGroup = false;
  for (const char16_t code : codes) {
    // `1/23/4` makes three columns: 1, then 2 and 3 punched together, then 4. The opening slash
    // adds the column for its group, and the closing one, still inside the group, adds none.
    if (!inGroup) columns.push_back(0);
    if (code == u'/') {
      inGroup = !inGroup;
    } else if (const std::optional<PunchWord> punch = PunchOfCode(code)) {
      columns.back() |= *punch;
    } else {
      return FaultyCommand(reply);
    }
  }
  if (inGroup) return FaultyCommand(reply);
  reply.rest.remove_prefix(codes.size());
  return SetColumns(reply, columns);
}

bool SetText(Reply& reply) {
  // Takes all that is left, commas included, so A can only be the last command of a reply. Each
  // byte of the converted text fills one column.
  const std::string text = WideToAnsi(std::exchange(reply.rest, {}));
  std::vector<PunchWord> columns(text.size());
  TextToPunch(text, columns);
  return SetColumns(reply, columns);
}

// The number that may follow C or D.
std::optional<std::uint32_t> TakeArgument(Reply& reply) {
  while (reply.rest.starts_with(u' ')) reply.rest.remove_prefix(1);
  const std::optional<std::uint32_t> number = TakeNumber(reply);
  // `C12=5` is therefore refused: the = after the number is skipped as a separator, and the 5
  // finds codes forbidden.
  if (number) reply.codesAllowed = false;
  return number;
}

bool ShowColumn(Reply& reply) {
  COMTXI& tx = reply.tx;
  const std::optional<std::uint32_t> number = TakeArgument(reply);
  if (!GoToLocation(reply, number.value_or(CurrentLocation(tx.display)))) return false;
  const std::uint32_t location = CurrentLocation(tx.display);
  const PunchWord punches = ColumnPunches(tx.raw, location);
  TX_DisplayTextA(
      tx.run, tx.listings,
      Format("$%u=", location) + (punches == 0 ? "EMPTY" : GroupedPunchedRows(punches)));
  return true;
}

bool ShowCard(Reply& reply) {
  COMTXI& tx = reply.tx;
  const std::uint32_t card = TakeArgument(reply).value_or(tx.display.card);
  if (!HoldsCard(tx, card)) return Refuse(reply, RunMessage::FaultyDataLocation);
  std::string ruler(kColumnRuler.substr(0, kCardStride - 1));
  const auto mark = [&](const std::vector<std::uint16_t>& columns, char letter) {
    for (const std::size_t column : columns) {
      if (column >= 1 && column <= ruler.size()) ruler[column - 1] = letter;
    }
  };
  // Column numbers count from 1 and the ruler from 0; columns beyond the ruler are left unmarked.
  // Where both lists name a column, the C replaces the R.
  mark(tx.input.serialColumns, 'R');
  mark(tx.input.cardNumberColumns, 'C');
  TX_DisplayTextA(tx.run, tx.listings, ruler);

  const std::u16string text = ColumnsText(tx.raw, card * kCardStride + 1, LastColumn(tx));
  TX_DisplayText(tx.run, tx.listings, RTrimW(text).empty() ? u"EMPTY" : text);
  tx.display.card = card;
  // No column is current after a card is shown, so codes need `n=` first.
  tx.display.column = 0;
  return true;
}

bool ShowRecordPart(Reply& reply) {
  COMTXI& tx = reply.tx;
  const std::uint32_t first = TakeArgument(reply).value_or(std::max(tx.display.column, 1U));
  if (!GoToLocation(reply, first)) return false;
  // After GoToLocation `first` lies within the record, so the subtraction cannot wrap; from column
  // 90 of 100 at most 11 columns are left.
  const auto width =
      std::min(static_cast<std::uint32_t>(tx.run.cardCols), LastColumn(tx) - first + 1);
  TX_DisplayText(tx.run, tx.listings, ColumnsText(tx.raw, first, width));
  return true;
}

bool ShowVariable(Reply& reply) {
  constexpr std::size_t kLongestName = 100;
  COMTXI& tx = reply.tx;
  const std::u16string_view wanted = reply.rest.substr(0, reply.rest.find_first_of(u"=,"));
  if (wanted.size() > kLongestName) return FaultyCommand(reply);
  reply.rest.remove_prefix(wanted.size());

  const std::string name = WideToText(tx.run, wanted);
  const std::vector<VarDirEntry>& variables = tx.stage.variables;
  const auto found = std::ranges::find_if(
      variables, [&](const VarDirEntry& variable) { return EqualsNoCase(variable.name, name); });
  if (found == variables.end()) return Refuse(reply, RunMessage::EntryNotFound, wanted);
  SelectVariable(tx.stage, tx.current, static_cast<int>(found - variables.begin()) + 1);
  TX_ShowItem(tx, {});
  ListDataRecord(tx);
  return true;
}

// One of I, E, G, F and Q.
bool Decide(Reply& reply) {
  // One decision per reply: `I,E` fails at the E. The decision takes effect after the rest of the
  // line has been carried out, and a fault there discards it.
  if (reply.state != HoldState::AskAgain) return FaultyCommand(reply);
  const RunContext& run = reply.tx.run;
  const char16_t letter = reply.rest.front();
  reply.rest.remove_prefix(1);
  reply.endsQuestions = letter == u'F';
  reply.needsConfirming = letter == u'F' || letter == u'Q';
  if (!reply.needsConfirming) reply.codesAllowed = false;

  // F ends the stage when neither input A nor B has files, and G without a checkpoint goes on like
  // I.
  const bool hasData = !DataInputOf(run, 'A').files.empty() || !DataInputOf(run, 'B').files.empty();
  if (letter == u'Q' || (letter == u'F' && !hasData)) {
    reply.state = HoldState::EndStage;
  } else if (letter == u'G' && reply.tx.control.checkpoint != 0) {
    reply.state = HoldState::BackToCheckpoint;
  } else {
    reply.state = letter == u'E' ? HoldState::CountError : HoldState::Continue;
  }
  return true;
}

bool CarryOutCommand(Reply& reply) {
  const auto accept = [&](char16_t letter) {
    const bool found = reply.rest.starts_with(letter);
    if (found) reply.rest.remove_prefix(1);
    return found;
  };
  // The order of the tests settles what a character means: command letters come before codes, and
  // digits are a location only if = follows. `12=` goes to location 12, while `12` sets two
  // columns to 1 and 2.
  if (accept(u',') || accept(u'=')) return true;
  if (accept(u'A')) return SetText(reply);
  if (accept(u'C')) return ShowColumn(reply);
  if (accept(u'D')) return IsCardJob(reply.tx) ? ShowCard(reply) : ShowRecordPart(reply);
  if (accept(u'$')) return ShowVariable(reply);
  if (std::u16string_view(u"IEGFQ").find(reply.rest.front()) != std::u16string_view::npos) {
    return Decide(reply);
  }
  if (reply.rest.substr(CountDigits(reply.rest)).starts_with(u'=')) {
    reply.codesAllowed = true;
    // A leading = was accepted above as a separator, so at least one digit stands here and
    // TakeNumber has a value to give.
    return GoToLocation(reply, *TakeNumber(reply));
  }
  return SetCodes(reply);
}

}  // namespace

HoldState AskHoldCommands(COMTXI& tx) {
  const std::optional<std::u16string> text = AskForCommand(
      tx.run, tx.listings,
      Format("Enter hold command, current data location is $%u", CurrentLocation(tx.display)));
  if (!text) return HoldState::Escape;
  if (text->empty()) return HoldState::Repeat;

  Reply reply{tx, *text};
  while (!reply.rest.empty()) {
    // A fault drops the rest of the reply, but what earlier commands changed stays changed.
    if (!CarryOutCommand(reply)) return HoldState::AskAgain;
  }
  if (reply.needsConfirming &&
      AskYesOrNo(tx.run, tx.listings, "Proceed with requested action?") != true) {
    return HoldState::AskAgain;
  }
  if (reply.endsQuestions) {
    // Setting noDisplay alone would not do: AdjustedKind turns Hold into ErrorList for it, but
    // intEdit would turn it back into Hold.
    tx.run.noDisplay = true;
    tx.run.intEdit = false;
  }
  return reply.state;
}

}  // namespace zq::engine
