#include <utility>

#include "framework/text/strings.h"
#include "preproc/arithmetic.h"
#include "preproc/commands/commands.h"
#include "preproc/database/database_commands.h"
#include "preproc/expansion.h"
#include "preproc/reader/reader.h"
#include "preproc/report.h"
#include "preproc/substitutions.h"

namespace zq::preproc {
namespace {

template <bool RunContext::*kSwitch, bool kValue>
int SetSwitch(ZQPPVARS& pp) {
  pp.run.*kSwitch = kValue;
  return 0;
}

// The script's own INFO, which shapes what the pre-processor reports.
template <bool kValue>
int SetInfo(ZQPPVARS& pp) {
  pp.run.zqvars.ppInfo = kValue;
  return 0;
}

// Makes the next line feed join two lines in place of ending one.
int Hold(ZQPPVARS& pp) {
  --pp.line.newLines;
  return 0;
}

struct Command {
  std::string_view keyword;
  int (*carryOut)(ZQPPVARS&);
};

constexpr Command kCommands[] = {
    {"ASK", PPAsk},
    {"BLOCK", PPBlock},
    {"DATA", PPData},
    {"DBCLOSE", PPDbClose},
    {"DBCOLUMN", PPDbColumn},
    {"DBEND", PPDbEnd},
    {"DBFINDROW", PPDbFindRow},
    {"DBLINES", PPDbLines},
    {"DBLOOP", PPDbLoop},
    {"DBOPEN", PPDbOpen},
    {"DO", PPDo},
    {"DSEP", PPDataSeparator},
    {"END", PPEnd},
    {"FOR", PPFor},
    {"HOLD", Hold},
    {"IN", PPInclude},
    {"INCLUDE", PPInclude},
    {"INSERT", PPInclude},
    {"LAST", PPLast},
    {"LINES", PPCountFileLines},
    {"NOHOLD", Hold},
    {"NOPPINCSV", SetSwitch<&RunContext::noPpInCsv, true>},
    {"NOPPINDB", SetSwitch<&RunContext::noPpInDb, true>},
    {"NOPPINFO", SetInfo<false>},
    {"POP", PPPop},
    {"PPINCSV", SetSwitch<&RunContext::noPpInCsv, false>},
    {"PPINDB", SetSwitch<&RunContext::noPpInDb, false>},
    {"PPINFO", SetInfo<true>},
    {"PUSH", PPPush},
    {"SBCALL", PPSubCall},
    {"SBDEF", PPSubDef},
    {"SBEND", PPSubEnd},
    {"SET", PPSet},
    {"SKIP", PPSkip},
    {"SLE", PPSkipOnLastRound},
};

// label := expression ["D"]
int PassLabel(ZQPPVARS& pp) {
  const std::optional<std::int32_t> number = PPArith(pp);
  if (!number) return -1;
  if (PPMatchChar(pp, 'D')) PPReport(pp, number);
  return 0;
}

// command := "*" (label | keyword arguments)
int InterpretCommand(ZQPPVARS& pp) {
  pp.sourcePos.quotes = false;
  if (PPGetChar(pp) != 0) return -1;
  if (IsDigit(Current(pp)) || AtOpenBracket(pp)) return PassLabel(pp);
  const Command* command = PPMatchKeyword(pp, kCommands);
  return command && !Stopped(pp.run) ? command->carryOut(pp) : PPErrorAtChar(pp);
}

// construct := "[" (command | substitution) "]"
int InterpretConstruct(ZQPPVARS& pp, std::string& expansion) {
  if (PPGetChar(pp) != 0 || PPExpandNested(pp) != 0) return -1;
  if ((At(pp, '*') ? InterpretCommand(pp) : PPSubstitute(pp, expansion)) != 0) return -1;
  return PPCheckClose(pp);
}

}  // namespace

int PPExpand(ZQPPVARS& pp, std::string& expansion) {
  // A loop that makes no lines must still give way to an interrupt.
  if (PumpMessages(pp.run)) return -1;
  ConstructState& construct = pp.construct;
  if (construct.depth == 0) construct.entryPosition = pp.sourcePos;
  construct.commandPosition = pp.sourcePos;
  if (construct.depth >= kMaxConstructDepth.most) return PPFailLimit(pp, kMaxConstructDepth);

  ++construct.depth;
  const bool enclosingQuotes = std::exchange(construct.outerQuotes, pp.sourcePos.quotes);
  const int result = InterpretConstruct(pp, expansion);
  pp.sourcePos.quotes = std::exchange(construct.outerQuotes, enclosingQuotes);
  --construct.depth;
  return result;
}

}  // namespace zq::preproc
