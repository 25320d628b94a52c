// *ASK. A question that is cancelled leaves its target as it was.

#include <utility>
#include <vector>

#include "framework/text/strings.h"
#include "preproc/arithmetic.h"
#include "preproc/ask_dialog.h"
#include "preproc/commands/commands.h"
#include "preproc/data_items.h"
#include "preproc/indexes.h"
#include "preproc/loops.h"
#include "preproc/reader/reader.h"

namespace zq::preproc {
namespace {

// data-set := name | expression
const PPIndex* ReadDataSet(ZQPPVARS& pp) {
  if (PPAtLetter(pp)) return PPFindName(pp);
  // Data sets are found by name even when given as a number: 2+1 looks up the name "3".
  const std::optional<std::int32_t> number = PPArith(pp);
  return number ? PPFindNameText(pp, std::to_string(*number)) : nullptr;
}

// offer := "=" data-set
int ReadOffer(ZQPPVARS& pp, std::vector<std::string>& items) {
  if (PPMatchWord(pp, "=") != 0) return -1;
  const PPIndex* dataSet = ReadDataSet(pp);
  if (!dataSet) return -1;
  if (dataSet->purpose != Purpose::DataSet) return PPFailPurpose(pp, *dataSet);
  // Items count from 1, and a count of 0 leaves the offer empty without an error.
  for (std::int32_t n = 1; n <= dataSet->count; ++n) {
    std::optional<std::string> text = PPGetItemText(pp, *dataSet, n);
    if (!text) return -1;
    items.push_back(std::move(*text));
  }
  return 0;
}

int AskForSeveral(ZQPPVARS& pp) {
  PPIndex* result = PPReadTarget(pp, Purpose::DataSet);
  std::vector<std::string> items;
  if (!result || ReadOffer(pp, items) != 0) return -1;
  const std::optional<std::vector<bool>> choice = PPAskSeveralItems(pp.run, *result, items);
  if (!choice) return 0;

  // Must wait for the answer, because a cancelled question has to leave the target alone.
  PPStartDataSet(pp, *result);
  // The target gets one item for each one offered, not for each one chosen: choosing the first and
  // third of three stores "1", "0", "1".
  for (const bool chosen : *choice) {
    if (PPAppendItem(pp, *result, {.text = chosen ? "1" : "0"}) != 0) return -1;
  }
  return 0;
}

}  // namespace

// *ASK (name [offer] | "(M)" name offer)
int PPAsk(ZQPPVARS& pp) {
  if (PPMatchChar(pp, '(')) return PPMatchWord(pp, "M)") == 0 ? AskForSeveral(pp) : -1;

  PPIndex* target = PPReadTarget(pp, Purpose::Plain);
  if (!target) return -1;
  // Noted before ReadOffer moves past the "=", and kept apart from the list, which may be empty
  // although an offer was made.
  const bool offered = At(pp, '=');
  std::vector<std::string> items;
  if (offered && ReadOffer(pp, items) != 0) return -1;
  const std::optional<std::int32_t> answer =
      offered ? PPAskOneItem(pp.run, *target, items) : PPAskNumber(pp.run, *target);
  // After an offer this is the place of the item, counted from 1, not its text. Without an answer
  // the command still succeeds.
  if (answer) PPSetIndexNumber(*target, answer);
  return 0;
}

}  // namespace zq::preproc
