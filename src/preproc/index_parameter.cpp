/*
 * Splits an assignment at its first "=", finds or adds the plain index of that name, and sets its
 * number from the value or, for "<>", from the user's answer.
 */
#include "preproc/index_parameter.h"

#include "framework/messages/log.h"
#include "framework/text/numbers.h"
#include "framework/undefined.h"
#include "preproc/ask_dialog.h"
#include "preproc/indexes.h"

namespace zq::preproc {
namespace {

int AskForValue(RunContext& run, PPIndex& index) {
  ZQLog(run, LogLevel::Info,
        "RCP PP index=<> is deprecated. Please use PP command [*ASK] after control stage instead");
  // Asks even if the index already has a number. An answer without one is logged and fails.
  PPSetIndexNumber(index, PPAskNumber(run, index));
  if (index.number) return 0;
  RunMessageLog(run, RunMessage::UnsetPPIndex);
  return -1;
}

void SetValue(RunContext& run, PPIndex& index, std::string_view value) {
  if (index.number) return;  // The first setting wins.
  ZQLog(run, LogLevel::Info,
        "RCP PP index=value is deprecated. Please use PP command [*SET] after control stage "
        "instead");
  const std::int32_t number = LeadingInteger(value);
  // A value without a leading integer leaves the index unset, yet the assignment still succeeds.
  if (number != kUndefinedInt32) PPSetIndexNumber(index, number);
}

}  // namespace

int PPAssignIndexParameter(RunContext& run, std::string_view assignment) {
  const std::size_t equals = assignment.find('=');
  if (equals == std::string_view::npos) return -1;
  // The position of "=" is also the name's length, so an empty name and one that is too long share
  // a message.
  if (equals == 0 || equals > kMaxIndexNameLength) {
    RunMessageLog(run, RunMessage::PPIndexNameTooLong);
    return -1;
  }
  PPIndex* index = PPAddNameText(PPAllocState(run), assignment.substr(0, equals), Purpose::Plain);
  if (!index) return -1;

  const std::string_view value = assignment.substr(equals + 1);
  if (value == "<>") return AskForValue(run, *index);
  SetValue(run, *index, value);
  return 0;
}

}  // namespace zq::preproc
