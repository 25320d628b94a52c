/*
 * Turns parsed run control parameters into settings of the run, in two steps. CheckRunParameters
 * picks the phases, encodings and kinds of output; ApplyRunParameters then logs those choices and
 * works through the remaining parameters, so it relies on the first having filled the same run.
 * Tables drive much of the work: their rows pair a letter or a parameter with a member of the
 * settings, and a loop applies them. A step that refuses the run returns -1 and ends
 * ApplyRunParameters at once, while some faulty values are only reported.
 */
#include "driver/settings.h"

#include <limits>

#include "driver/data_files.h"
#include "driver/export_requests.h"
#include "driver/run_files.h"
#include "framework/code_frames.h"
#include "framework/messages/log.h"
#include "framework/messages/reports.h"
#include "framework/text/numbers.h"
#include "framework/text/run_text.h"
#include "framework/text/strings.h"

namespace zq {
namespace {

constexpr std::int32_t kUnlimited = std::numeric_limits<std::int32_t>::max();
constexpr std::size_t kLongestIcPattern = 100;
constexpr int kMostCsvDecimals = 15;

constexpr std::pair<char, bool RunContext::*> kStepLetters[] = {
    {'C', &RunContext::runCompile},
    {'E', &RunContext::runExecute},
    {'P', &RunContext::runPrint},
    {'X', &RunContext::runExport},
};

// One letter of the CSV parameter, the option that it sets and the words that the log adds for it.
// Value is bool for a plain switch and an optional int for a letter followed by a number of
// decimals.
template <typename Value>
struct CsvLetter {
  char letter;
  Value SpreadsheetOptions::*setting;
  std::string_view description;
};

constexpr CsvLetter<bool> kCsvSwitches[] = {
    {'G', &SpreadsheetOptions::globalFooter, " + Global footer sig level"},
    {'I', &SpreadsheetOptions::informationLines, " + Information lines"},
    {'L', &SpreadsheetOptions::labelledColumns, " + Labelled columns"},
    {'M', &SpreadsheetOptions::markersAlongside, " + Markers alongside"},
    {'R', &SpreadsheetOptions::roundedAsFormats, " + Rounded as formats"},
    {'Z', &SpreadsheetOptions::zeroAsFormats, " + Zero as formats"},
    {'E', &SpreadsheetOptions::blankEmptyMarkers, " + Blank text for empty markers"},
};

constexpr CsvLetter<std::optional<int>> kCsvDecimals[] = {
    {'F', &SpreadsheetOptions::csvDpFig, " + Round figure DPs to "},
    {'P', &SpreadsheetOptions::csvDpPct, " + Round percentage DPs to "},
    {'O', &SpreadsheetOptions::csvDpOther, " + Round other DPs to "},
};

bool Holds(std::string_view text, char wanted) { return text.find(wanted) != text.npos; }

// Later lines override earlier ones. The default is every phase but export, which joins only when
// EXPORT is given. Explicit steps replace that default whole, so CE beside EXPORT leaves export
// out, and PPONLY leaves just the compile, whatever the steps say.
void SelectPhases(RunContext& run, const ParameterBuffer& parameters) {
  std::string_view steps = parameters.Given(Rcp::Export) ? "CEPX" : "CEP";
  if (parameters.Given(Rcp::Steps)) steps = parameters.Text(Rcp::Steps);
  if (parameters.Given(Rcp::PPOnly)) steps = "C";
  for (const auto& [letter, selected] : kStepLetters) run.*selected = Holds(steps, letter);
  // Needs firstStage to be set by now. A script that starts with a print stage has no execution,
  // even when E was asked for, and this can leave no phase at all.
  if (run.firstStage == StageType::Print) run.runExecute = false;
}

std::string StepLetters(const RunContext& run) {
  std::string steps;
  for (const auto& [letter, selected] : kStepLetters) {
    if (run.*selected) steps += letter;
  }
  return steps;
}

void SelectSpreadsheet(RunContext& run, std::string_view text) {
  if (!Holds(text, '2')) {
    ZQErrorA(run, ScriptError::FeatureDiscontinued, "RCPs CSV[PMTF] and MAT are discontinued");
  }
  run.spreadsheet = true;
  for (const auto& option : kCsvSwitches) run.csvOpt.*option.setting = Holds(text, option.letter);
  for (const auto& option : kCsvDecimals) {
    if (!Holds(text, option.letter)) continue;
    // The number is read from just behind the first such letter: 2F1P0 gives 1 decimal for figures
    // and 0 for percentages. A number outside 0 to 15 leaves the option as it was.
    const int decimals = LeadingInteger(text.substr(text.find(option.letter) + 1));
    if (decimals >= 0 && decimals <= kMostCsvDecimals) run.csvOpt.*option.setting = decimals;
  }
}

std::string DescribeSpreadsheet(const SpreadsheetOptions& options) {
  std::string line = "CSV 2002 style";
  for (const auto& option : kCsvSwitches) {
    if (options.*option.setting) line += option.description;
  }
  for (const auto& option : kCsvDecimals) {
    // Tests for a value, not for a nonzero one, so 0 decimals is still named in the line.
    if (const std::optional<int> decimals = options.*option.setting) {
      line.append(option.description).append(std::to_string(*decimals));
    }
  }
  return line;
}

void LogSelection(RunContext& run) {
  LogTextWithPrefix(run, "", StepLetters(run));
  if (run.info) ZQLog(run, LogLevel::Info, "INFO");
  if (run.spreadsheet) ZQLog(run, LogLevel::Info, DescribeSpreadsheet(run.csvOpt));
  if (run.xtabml) {
    ZQLog(run, LogLevel::Info, run.xtabmlRounded ? "XTABML + Rounded numbers" : "XTABML");
  }
}

void NoteStartTime(RunContext& run) {
  // The clock is read once, so that runStart, runDate and runTime agree even around midnight.
  const platform::CalendarTime now = platform::LocalTime();
  run.zqvars.runStart = now;
  run.runDate = Format("%04d:%02d:%02d", now.year, now.month, now.day);
  run.runTime = Format("%02d:%02d:%02d", now.hour, now.minute, now.second);
}

// A value with anything but its digits is faulty: MAXREC=1O00 must not read a single record.
int ApplyNumbers(RunContext& run, const ParameterBuffer& parameters) {
  // Rows without limits of their own take 1 to the largest 32-bit integer. A null setting marks a
  // number that is checked but not stored.
  const struct {
    Rcp rcp;
    std::string name;
    std::int32_t* setting;
    std::int32_t lowest = 1;
    std::int32_t highest = kUnlimited;
  } numbers[] = {
      {Rcp::CardCols, "CARDCOLS", &run.cardCols, 10, 99},
      {Rcp::MaxIdf, "MAXIDF", &run.maxIdf},
      {Rcp::MaxRec, "MAXREC", &run.maxRec},
      {Rcp::RptLpp, "RPTLPP", &run.rptLpp},
      {Rcp::RptSpl, "RPTSPL", &run.rptSpl},
      {Rcp::MaxPPOut, "MAXPPOUT", nullptr},
      {Rcp::MinShow, "MINSHOW", &run.zqvars.minShow, 0},
  };
  for (const auto& number : numbers) {
    if (!LogRunParameterSetting(run, parameters, number.name + '=', number.rcp)) continue;
    const std::string& text = parameters.Text(number.rcp);
    const std::int32_t value = LeadingInteger(text);
    // LeadingInteger yields the number, while ParseInt64 has to accept the text as a whole.
    // CARDCOLS takes 10 to 99, so 100 is refused; MINSHOW accepts 0, which MAXREC refuses. Rows
    // before the faulty one have already been stored.
    if (!ParseInt64(text) || value < number.lowest || value > number.highest) {
      ReportRunMessageWithText(run, RunMessage::FaultyRcp, number.name);
      return -1;
    }
    if (number.setting) *number.setting = value;
  }
  return 0;
}

void ApplyIcPattern(RunContext& run, const ParameterBuffer& parameters) {
  if (!LogRunParameterSetting(run, parameters, "IC=", Rcp::Ic)) return;
  std::string pattern = Utf8ToText(run, parameters.Text(Rcp::Ic));
  // The suffix is looked for before the cut to 100, so a long pattern cannot lose its (LIST) to
  // the cut.
  run.icList = StripSuffix(pattern, "(LIST)");
  run.icPattern = pattern.substr(0, kLongestIcPattern);
}

// The spelling of a parameter that turns its switch on: ADDTAB turns on `addTab`, NODIS turns on
// `noDisplay`. The other spelling turns it off.
enum class On { Plain, WithNo };

struct Switch {
  Rcp rcp;
  bool RunContext::*setting = nullptr;  // None for a parameter that is only logged.
  On on = On::Plain;
};

// In the order in which they are logged. Some are accepted only so that older scripts still run.
constexpr Switch kSwitches[] = {
    {Rcp::AddTab, &RunContext::addTab},
    {Rcp::Big},
    {Rcp::Bra, &RunContext::bra},
    {Rcp::Brp, &RunContext::brp},
    {Rcp::FixedRead, &RunContext::fixedRead},
    {Rcp::BinaryData, &RunContext::binaryData},
    {Rcp::CsvData, &RunContext::csvData},
    {Rcp::Inx, &RunContext::indexFile},
    {Rcp::Dis, &RunContext::noDisplay, On::WithNo},
    {Rcp::Write, &RunContext::noWrite, On::WithNo},
    {Rcp::Toc},
    {Rcp::AddWrt},
    {Rcp::IntEd, &RunContext::intEdit},
    {Rcp::Interactive},
    {Rcp::Loop, &RunContext::noLoop, On::WithNo},
    {Rcp::Lsum, &RunContext::noLsum, On::WithNo},
    {Rcp::Lst, &RunContext::noListing, On::WithNo},
    {Rcp::PrintItf, &RunContext::noPrintItf, On::WithNo},
    {Rcp::Rpt, &RunContext::noReport, On::WithNo},
    {Rcp::Bom, &RunContext::noBom, On::WithNo},
    {Rcp::OldNames},
    {Rcp::OldJy, &RunContext::oldJy},
    {Rcp::XNotTemp, &RunContext::xNotTemp},
    {Rcp::AddIni},
    {Rcp::ShortCharTest, &RunContext::shortCharTest},
    {Rcp::Tidy, &RunContext::tidy},
    {Rcp::FirstPage, &RunContext::firstPage},
    {Rcp::PPInDb, &RunContext::noPpInDb, On::WithNo},
    {Rcp::PPInCsv, &RunContext::noPpInCsv, On::WithNo},
    {Rcp::Tab, &RunContext::noTables, On::WithNo},
    {Rcp::RoundToEven},
    {Rcp::MarkerSep},
    {Rcp::PPOnly},
    {Rcp::StripRpt, &RunContext::stripReport},
    {Rcp::Terse, &RunContext::terse},
    {Rcp::Upc},
    {Rcp::Undefined, &RunContext::undefinedOk},
    {Rcp::NewTab},
    {Rcp::Xref, &RunContext::xref},
    {Rcp::Here},
};

void ApplySwitches(RunContext& run, const ParameterBuffer& parameters) {
  for (const auto& [rcp, setting, on] : kSwitches) {
    // The logging call comes before the null test, so that rows without a setting still reach it.
    if (!LogRunParameterSetting(run, parameters, "", rcp) || !setting) continue;
    const bool writtenWithNo = parameters.Negated(rcp);
    // DIS is listed WithNo: NODIS makes noDisplay true and DIS makes it false. ADDTAB is Plain, so
    // NOADDTAB makes addTab false.
    run.*setting = on == On::WithNo ? writtenWithNo : !writtenWithNo;
  }
  run.newIdf = !parameters.Given(Rcp::AddWrt);
  if (parameters.Given(Rcp::PPOnly)) {
    run.ppOnly = parameters.Text(Rcp::PPOnly) == "PPONLY(STRIP)" ? PPOnly::Strip : PPOnly::Keep;
  }
  if (parameters.Given(Rcp::IntPrt)) {
    ReportRunMessageWithText(run, RunMessage::UnwantedRcpIgnored, "Interactive input");
  }
}

void ApplyMarkerSeparator(RunContext& run, const ParameterBuffer& parameters) {
  if (!parameters.Given(Rcp::MarkerSep)) return;
  // The first digit in this order that the text holds wins, wherever it stands: 23 gives 3.
  // Without one of the four, markerSep keeps its value. A result of 0 counts as not set.
  for (const char digit : {'4', '3', '2', '0'}) {
    if (Holds(parameters.Text(Rcp::MarkerSep), digit)) {
      run.markerSep = digit - '0';
      break;
    }
  }
  run.markerSepSet = run.markerSep != 0;
}

void ApplyCarriageControl(RunContext& run, const ParameterBuffer& parameters) {
  const std::string& text = parameters.Text(Rcp::CarriageControl);
  // STANDARD changes nothing and is not logged. A text that is none of the three is reported, and
  // the run goes on with the setting it had.
  if (text == "FORTRAN" || text == "NONE") {
    run.carriageControl = text == "NONE" ? CarriageControl::None : CarriageControl::Fortran;
    LogTextWithPrefix(run, "CC=", text);
  } else if (parameters.Given(Rcp::CarriageControl) && text != "STANDARD") {
    ReportRunMessageWithText(run, RunMessage::FaultyPrinterControl, Utf8ToText(run, text));
  }
}

void ApplyCharset(RunContext& run, const ParameterBuffer& parameters) {
  const std::string& text = parameters.Text(Rcp::Charset);
  if (text == "DOUBLE" || text == "JAPAN") {
    run.zqvars.charset = text == "JAPAN" ? Charset::Japan : Charset::Double;
    LogTextWithPrefix(run, "CHARSET=", text);
  } else if (parameters.Given(Rcp::Charset) && text != "SINGLE") {
    ReportRunMessageWithText(run, RunMessage::FaultyCharacterSet, Utf8ToText(run, text));
  }
}

int ApplyCodeFrame(RunContext& run, const ParameterBuffer& parameters) {
  const std::string& name = parameters.Text(Rcp::Frame);
  LogTextWithPrefix(run, "Frame=", name);
  return name.empty() ? 0 : ReadCodeFrameFile(run, name);
}

// The order matters. What the compile read is protected before exports, data files and outputs are
// dealt with, and skipped phases are checked after the export requests are added. The first step
// that fails ends the rest.
int SettleFiles(RunContext& run, const ParameterBuffer& parameters) {
  if (ProtectWhatTheCompileRead(run) != 0) return -1;
  if (LogRunParameterSetting(run, parameters, "EXPORT=", Rcp::Export) &&
      AddExportRequests(run, parameters.Text(Rcp::Export)) != 0) {
    return -1;
  }
  if (CheckSkippedPhases(run) != 0 || SettleDataFiles(run, parameters) != 0) return -1;
  // A run that is refused for what it carries on from has deleted none of its own files.
  if (SettleEarlierRuns(run, parameters) != 0) return -1;
  return SettleOutputBase(run, parameters);
}

}  // namespace

void CheckRunParameters(RunContext& run, const ParameterBuffer& parameters) {
  ZQVars& vars = run.zqvars;
  run.oldNames = parameters.Given(Rcp::OldNames);
  vars.utf8Text = !parameters.Given(Rcp::Ascii);
  if (parameters.Text(Rcp::Unicode) == "UNICODE16") {
    vars.outEncoding = Encoding::Utf16;
    vars.fieldSep = '\t';
  }
  SelectPhases(run, parameters);
  run.info = vars.ppInfo = parameters.Given(Rcp::Info);
  if (parameters.Given(Rcp::Csv)) SelectSpreadsheet(run, parameters.Text(Rcp::Csv));
  run.xtabml = parameters.Given(Rcp::Xtabml);
  run.xtabmlRounded = Holds(parameters.Text(Rcp::Xtabml), 'R');
}

int ApplyRunParameters(RunContext& run, const ParameterBuffer& parameters) {
  // Logs what CheckRunParameters stored, so that function must have worked on this run before.
  LogSelection(run);
  NoteStartTime(run);
  if (ApplyNumbers(run, parameters) != 0) return -1;
  ApplyIcPattern(run, parameters);
  ApplySwitches(run, parameters);
  ApplyMarkerSeparator(run, parameters);
  // Both flags come from ApplySwitches, so the test has to follow it. NOCSVDATA beside BINARYDATA
  // passes, because it leaves csvData false.
  if (run.csvData && run.binaryData) {
    constexpr std::string_view kConflict = "You cannot use both CSVDATA and BINARYDATA RCPs";
    ZQLog(run, LogLevel::Error, kConflict);
    ZQMessageBox(kConflict, "ZQ");
    return -1;
  }
  if (SettleFiles(run, parameters) != 0) return -1;
  ApplyCarriageControl(run, parameters);
  ApplyCharset(run, parameters);
  if (ApplyCodeFrame(run, parameters) != 0) return -1;

  // Tests the phases as selected, not the text: steps E with a print stage first leaves none,
  // because SelectPhases has dropped execution.
  if (StepLetters(run).empty()) {
    ReportRunMessage(run, RunMessage::FaultyRunSteps);
    return -1;
  }
  // Comes last because it deletes internal files: the refusals above return before it can do so.
  return SettleOwnFiles(run);
}

}  // namespace zq
