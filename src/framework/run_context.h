// The state of one run, built by the entry point and passed to every phase. All it holds is
// released when it is destroyed. File names are UTF-8; other 8-bit texts are UTF-8 or ANSI as
// `zqvars.utf8Text` says.
#pragma once

#include <array>
#include <cassert>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "framework/format_options.h"
#include "framework/state/code_frame.h"
#include "framework/state/internal_files.h"
#include "framework/state/paged_files.h"
#include "framework/state/text_file.h"
#include "platform/clock.h"
#include "platform/interrupt.h"
#include "platform/user_interface.h"
#include "zq/zq.h"

namespace zq {

namespace preproc {
struct ZQPPVARS;
}

// The product the library presents itself as. Codes compare by size: some rules hold "below 72".
enum class Dialect : int { Brivantel = 70, Zorva = 71, Poldex = 72, Tamblex = 73 };

// The dialect this library was built as.
Dialect GetDialectCode();

enum class StopFlag {
  Running,
  UserStop,  // Cancel in an error box, or an interrupt.
  Abort,     // A fatal failure, already reported.
};

enum class RunResult {
  Stopped = -1,
  Success,
  StartupFailed,
  CompileFailed,
  ExecuteFailed,
  PrintFailed,
  ExportFailed,
  CloseDownFailed,  // The log or an internal file could not be completed.
};

enum class StageType { None, Data, Tables, Manip, Print, Sheets, Deck };
enum class PPOnly { Off, Keep, Strip };
enum class Charset { Single, Double, Japan };
enum class CarriageControl { Standard, Fortran, None };

enum class ExportType {
  Ask = 0,
  Fixed80 = 1,
  Fixed = 2,
  Csv = 3,
  Spss = 4,
  Sas = 5,
  Quantum = 6,
  Sorvane = 9,
  Zorva = 10,
  TripleS = 11,
  Rvqm = 12,
};

// One request of EXPORT=.
struct ExportEntry {
  ExportType type = ExportType::Ask;
  int variant = 0;
  std::string dtvPath;  // The entry list to use; empty for none.
};

// The raw data files of one of the inputs A to D.
struct DataInput {
  // Full paths in reading order, each with its "(FIXEDLEN)" suffix if it was given one.
  std::vector<std::string> files;

  // When the names came from a list file: its path, its header row (empty when it has none) and
  // the fields of the row that named each of `files`.
  std::string listPath;
  std::vector<std::string> listHeader;
  std::vector<std::vector<std::string>> listRows;
};

struct PunchFile {
  std::string path;     // Empty when the letter was not given.
  bool replace = true;  // False after "(ADD)".
  // A file chosen in the dialog is made when the run's files have been checked: emptied (Create),
  // or only when there is none (CreateNew).
  std::optional<platform::OpenMode> chosen;
};

// The letters that follow the parameter CSV.
struct SpreadsheetOptions {
  bool globalFooter = false;       // G
  bool informationLines = false;   // I
  bool labelledColumns = false;    // L
  bool markersAlongside = false;   // M
  bool roundedAsFormats = false;   // R
  bool zeroAsFormats = false;      // Z
  bool blankEmptyMarkers = false;  // E
  std::optional<int> csvDpFig;     // F: decimals of figures.
  std::optional<int> csvDpPct;     // P: decimals of percentages.
  std::optional<int> csvDpOther;   // O: decimals of everything else.
};

inline constexpr std::size_t kPunchFileCount = 12;
inline constexpr std::size_t kDataInputCount = 4;  // The inputs A to D.

// The run's state block: its files, its stop flag and the settings that shape its text.
struct ZQVars {
  HostStatus* hostStatus = nullptr;  // Never null during a run.
  StopFlag stopFlag = StopFlag::Running;
  RunResult runResult = RunResult::Success;
  platform::CalendarTime runStart;
  std::string productTitle;
  // The progress dialog; null when the host asked for none.
  std::unique_ptr<platform::ProgressLine> runStatusText;

  std::string scriptName;    // Without its folder.
  std::string scriptFolder;  // The base of every relative name.
  TextFile logFile;
  InternalFiles internalFiles;

  // Made on first use, by a PP parameter or by the compile phase.
  std::shared_ptr<preproc::ZQPPVARS> ppState;
  std::vector<CodeFrame> defEntries;  // FRAME=
  std::vector<ExportEntry> exports;   // EXPORT=

  bool utf8Text = true;                   // False under ASCII.
  Encoding outEncoding = Encoding::Utf8;  // Of the tables and export files; UNICODE16 changes it.
  char fieldSep = ',';                    // TAB under UNICODE16.
  Charset charset = Charset::Single;
  std::int32_t minShow = 0;  // Raised to the MINSHOW of any internal file that is read.

  bool ppInfo = false;  // INFO, as the pre-processor sees it; a script can change it.
};

struct RunContext {
  ZQVars zqvars;
  PagedFiles pagedFiles;

  Dialect dialect = Dialect::Brivantel;
  std::string version;       // Empty from dialect 72 on.
  std::string versionShort;  // Its first four characters.
  std::string runTitle;
  std::string runDate;  // "yyyy:mm:dd"
  std::string runTime;  // "hh:mm:ss"
  StageType firstStage = StageType::None;

  FormatOptions opt;  // The current values.

  std::string scriptPath;
  std::string outputBase;  // Base of every output file name: OUTPUT=, else the script's path.
  std::array<DataInput, kDataInputCount> dataInputs;  // C(A) to C(D), in that order.
  // Other files that no output may replace: every text file that the run has read (the script,
  // what the pre-processor took in, code frames, list files), and data files that the script names
  // but this run does not read.
  std::vector<std::string> protectedFiles;
  // The files that the run has begun to write, or is about to: the script may not name them to be
  // read.
  std::vector<std::string> outputFiles;
  // The files that the run is to write, named once its parameters are settled: none of them may be
  // read, nor be another of them.
  std::vector<std::string> ownFiles;
  std::array<PunchFile, kPunchFileCount> punchFile;  // P(A) to P(L).
  std::vector<std::string> idfName;                  // IDF=, as written.
  std::string itfName;                               // ITF=, as written; empty for none.

  // The phases selected.
  bool runCompile = false;
  bool runExecute = false;
  bool runPrint = false;
  bool runExport = false;
  PPOnly ppOnly = PPOnly::Off;  // PPONLY: the expanded script is written in place of the compile.

  // Numbers of the run control parameters of the same names; 0 when not given.
  std::int32_t maxIdf = 0;
  std::int32_t maxRec = 0;
  std::int32_t rptLpp = 0;
  std::int32_t rptSpl = 0;
  std::int32_t cardCols = 80;

  std::string icPattern;  // IC=
  bool icList = false;    // IC=...(LIST)
  CarriageControl carriageControl = CarriageControl::Standard;
  int markerSep = 1;  // MARKERSEP's digit.
  bool markerSepSet = false;
  bool spreadsheet = false;  // CSV
  SpreadsheetOptions csvOpt;

  // Switches, each set by the run control parameter of its name unless said otherwise. The
  // pre-processor's commands of the same names change NOPPINCSV and NOPPINDB too.
  bool addTab = false;
  bool binaryData = false;
  bool bra = false;
  bool brp = false;
  bool csvData = false;
  bool firstPage = false;
  bool fixedRead = false;
  bool indexFile = false;  // INX
  bool info = false;
  bool intEdit = false;   // INTED
  bool intPrint = false;  // INTPRT
  bool newIdf = true;     // False under ADDWRT.
  bool noBom = false;
  bool noDisplay = false;  // NODIS
  bool noListing = false;  // NOLST
  bool noLoop = false;
  bool noLsum = false;
  bool noPpInCsv = false;
  bool noPpInDb = false;
  bool noPrintItf = false;
  bool noRead = false;    // START DATA(NOREAD)
  bool noReport = false;  // NORPT
  bool noTables = false;  // NOTAB
  bool noWrite = false;
  bool oldJy = false;
  bool oldNames = false;
  bool shortCharTest = false;
  bool stripReport = false;  // STRIPRPT
  bool terse = false;
  bool tidy = false;
  bool undefinedOk = false;  // UNDEFINED
  bool xNotTemp = false;
  bool xref = false;
  bool xtabml = false;
  bool xtabmlRounded = false;  // XTABML with the letter R.

  // Totals for the end of the log.
  std::int64_t dataLinesRead = 0;
  std::int64_t idfRecords = 0;
  std::int64_t tablePages = 0;
  std::int64_t totalTables = 0;
  std::int64_t pageNumber = 0;  // The data report's page counter; printing adds its pages.
};

inline bool Stopped(const RunContext& run) { return run.zqvars.stopFlag != StopFlag::Running; }

// Ends the run after a failure that has been reported. A user's stop stays a user's stop.
// Returns -1, for `return Abort(run);`.
inline int Abort(RunContext& run) {
  if (!Stopped(run)) run.zqvars.stopFlag = StopFlag::Abort;
  return -1;
}

// For long loops: takes note of an interrupt and tells whether the run must stop.
inline bool PumpMessages(RunContext& run) {
  if (platform::InterruptRequested() && !Stopped(run)) run.zqvars.stopFlag = StopFlag::UserStop;
  return Stopped(run);
}

// The place in `RunContext::dataInputs` of a letter from 'A' to 'D'.
inline std::size_t DataInputIndex(char letter) {
  assert(letter >= 'A' && static_cast<std::size_t>(letter - 'A') < kDataInputCount);
  return static_cast<std::size_t>(letter - 'A');
}

// The input of a letter from 'A' to 'D'.
inline DataInput& DataInputOf(RunContext& run, char letter) {
  return run.dataInputs[DataInputIndex(letter)];
}
inline const DataInput& DataInputOf(const RunContext& run, char letter) {
  return run.dataInputs[DataInputIndex(letter)];
}

// The encoding of the run's 8-bit texts.
inline Encoding TextEncoding(const RunContext& run) {
  return run.zqvars.utf8Text ? Encoding::Utf8 : Encoding::Ansi;
}

}  // namespace zq
