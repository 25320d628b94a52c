// Run control parameters (RCPs) as they were written, one record for each. Nothing here acts on
// them, except that a pre-processor index is set as soon as its statement is read.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "framework/run_context.h"

namespace zq {

enum class StartupPass {
  Selection,  // Before the log is open: the phases, the encodings and the log's name.
  Control,    // With the log open: everything else.
};

// clang-format off
enum class Rcp {
  AddIni, AddTab, AddWrt, Ascii, Big, BinaryData, Bom, Bra, Brp, CardCols, CarriageControl, Charset,
  Csv, CsvData, DataA, DataB, DataC, DataD, Dis, Export, FirstPage, FixedRead, Frame, Here, Ic, Idf,
  Info, IntEd, Interactive, IntPrt, Inx, Itf, Loop, Lst, Lsum, MarkerSep, MaxIdf, MaxPPOut, MaxRec,
  MinShow, NewTab, OldJy, OldNames, Output, PPInCsv, PPInDb, PPOnly, PrintItf, RoundToEven, Rpt,
  RptLpp, RptSpl, ShortCharTest, Steps, StripLst, StripRpt, Tab, Terse, Tidy, Toc, Undefined,
  Unicode, UniText, Upc, Write, XNotTemp, Xref, Xtabml,
  PunchA,  // The other punch files follow it.
};
// clang-format on

constexpr Rcp PunchRcp(std::size_t index) {
  return static_cast<Rcp>(static_cast<std::size_t>(Rcp::PunchA) + index);
}

struct RunParameterRecord {
  enum class State { Absent, Given, Negated };  // Negated: written with NO in front.
  State state = State::Absent;
  // UTF-8. What follows the '='; without one, the statement in upper case, less its NO.
  std::string text;
};

struct ParameterBuffer {
  std::array<RunParameterRecord, static_cast<std::size_t>(PunchRcp(kPunchFileCount))> records;

  const RunParameterRecord& operator[](Rcp rcp) const {
    return records[static_cast<std::size_t>(rcp)];
  }
  // In either form.
  bool Given(Rcp rcp) const { return (*this)[rcp].state != RunParameterRecord::State::Absent; }
  bool Negated(Rcp rcp) const { return (*this)[rcp].state == RunParameterRecord::State::Negated; }
  const std::string& Text(Rcp rcp) const { return (*this)[rcp].text; }
};

// The value that asks for a name to be chosen in a dialog.
inline constexpr std::string_view kAskUser = "<>";

// Stores one statement, unless its parameter is set already. A faulty one is logged and skipped.
void ParseRunParameter(RunContext& run, StartupPass pass, ParameterBuffer& parameters,
                       std::string_view statement);

bool IsPPOnlyStatement(std::string_view statement);

// Logs the parameter, when it was given, behind the prefix. Returns whether it was.
bool LogRunParameterSetting(RunContext& run, const ParameterBuffer& parameters,
                            std::string_view prefix, Rcp rcp);

// Logs nothing for an empty text, which is UTF-8.
void LogTextWithPrefix(RunContext& run, std::string_view prefix, std::string_view text);

}  // namespace zq
