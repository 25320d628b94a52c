// *DATA, which gives a data set its items, inline or from a CSV file, and *DSEP.

#include <algorithm>
#include <utility>

#include "framework/files/paths.h"
#include "framework/text/strings.h"
#include "preproc/arithmetic.h"
#include "preproc/commands/commands.h"
#include "preproc/data_items.h"
#include "preproc/indexes.h"
#include "preproc/loops.h"
#include "preproc/reader/reader.h"
#include "preproc/reader/sources.h"
#include "preproc/report.h"

namespace zq::preproc {
namespace {

constexpr std::string_view kLengthParameter = "(L=) parameter in data set";

struct DataParameters {
  char inlineSeparator = ',';
  char csvSeparator = ',';
  std::optional<std::int32_t> begin;   // B=
  std::optional<std::int32_t> length;  // L=
  bool expand = false;                 // M=P
};

// Where the items of one command go.
struct Destination {
  PPIndex& dataSet;
  std::optional<std::int64_t> replaces;  // The item that the next one replaces; none: appended.
};

int TakeCharacter(ZQPPVARS& pp, char& c) {
  c = Current(pp);
  return PPGetChar(pp);
}

int ReadCount(ZQPPVARS& pp, std::string_view parameter, std::optional<std::int32_t>& count) {
  if (PPMatchWord(pp, "=") != 0) return -1;
  count = PPArith(pp);
  if (!count) return -1;
  return *count >= 1 ? 0 : PPFail(pp, ScriptError::FaultyDataSetParameter, parameter);
}

// parameter := "T=" character | "B=" expression | "L=" expression | "M=P" | "S" ... | character
int ReadParameter(ZQPPVARS& pp, DataParameters& parameters) {
  if (PPMatchChar(pp, 'B')) return ReadCount(pp, "(B=) parameter in data set", parameters.begin);
  if (PPMatchChar(pp, 'L')) return ReadCount(pp, kLengthParameter, parameters.length);
  if (PPMatchChar(pp, 'T')) {
    if (PPMatchWord(pp, "=") != 0 || TakeCharacter(pp, parameters.csvSeparator) != 0) return -1;
    parameters.inlineSeparator = parameters.csvSeparator;
    return 0;
  }
  if (PPMatchChar(pp, 'M')) {
    if (PPMatchWord(pp, "=") != 0) return -1;
    parameters.expand = true;
    if (PPMatchChar(pp, 'P')) return 0;
    return PPFail(pp, ScriptError::InvalidCommand, "(M=) parameter in data set");
  }
  if (PPMatchChar(pp, 'S')) {
    while (!At(pp, ',') && !At(pp, ')')) {
      if (PPGetChar(pp) != 0) return -1;
    }
    return 0;
  }
  if (TakeCharacter(pp, parameters.inlineSeparator) != 0) return -1;
  return At(pp, ')') ? 0 : PPErrorAtChar(pp);
}

// parameters := ["(" parameter {"," parameter} ")"]
int ReadParameters(ZQPPVARS& pp, DataParameters& parameters) {
  if (!PPMatchChar(pp, '(')) return 0;
  do {
    if (ReadParameter(pp, parameters) != 0) return -1;
  } while (PPMatchChar(pp, ','));
  return PPMatchWord(pp, ")");
}

int PrepareDestination(ZQPPVARS& pp, const DataParameters& parameters, Destination& destination) {
  PPIndex& dataSet = destination.dataSet;
  const std::int32_t begin = parameters.begin.value_or(1);
  if (dataSet.number && (parameters.begin || parameters.length)) {
    destination.replaces = begin;
    if (parameters.length.value_or(dataSet.count) == dataSet.count) return 0;
    return PPFail(pp, ScriptError::DataSetLengthChanged, kLengthParameter);
  }
  if (begin > 1 && !parameters.length) {
    return PPFail(pp, ScriptError::FaultyDataSetParameter,
                  "(B=) parameter without (L=) in data set");
  }

  PPStartDataSet(pp, dataSet);
  if (!parameters.length) return 0;
  destination.replaces = begin;
  if (pp.items.size() + static_cast<std::size_t>(*parameters.length) > kMaxItems.most) {
    return PPFailLimit(pp, kMaxItems);
  }
  while (dataSet.count < *parameters.length) {
    if (PPAppendItem(pp, dataSet, {}) != 0) return -1;
  }
  return 0;
}

int Store(ZQPPVARS& pp, Destination& destination, DataItem item) {
  if (!destination.replaces) return PPAppendItem(pp, destination.dataSet, std::move(item));
  const std::int64_t n = (*destination.replaces)++;
  if (n > destination.dataSet.count) {
    return PPFail(pp, ScriptError::DataSetLengthChanged, "Data set item replacement");
  }
  ItemOf(pp, destination.dataSet, static_cast<std::int32_t>(n)) = std::move(item);
  return 0;
}

// Reads on to the separator or "]" that stands outside any brackets of the item itself.
int ReadInlineItem(ZQPPVARS& pp, char separator, DataItem& item) {
  while (At(pp, ' ') || At(pp, '\t')) {
    if (PPGetChar(pp) != 0) return -1;
  }
  SourcePosition& place = pp.sourcePos;
  item.owner = place.text;
  const std::size_t start = place.offset - 1;
  std::size_t end = start;

  place.quotes = true;
  for (std::size_t depth = 0; depth > 0 || !(At(pp, separator) || AtCloseBracket(pp));) {
    if (AtOpenBracket(pp)) ++depth;
    if (AtCloseBracket(pp)) --depth;
    if (place.text == item.owner) end = std::max(end, place.offset);
    if (PPGetChar(pp) != 0) return -1;
  }
  place.quotes = false;
  item.text = std::string_view(*item.owner).substr(start, end - start);
  return 0;
}

int ReadInlineItems(ZQPPVARS& pp, const DataParameters& parameters, Destination& destination) {
  if (PrepareDestination(pp, parameters, destination) != 0) return -1;
  while (true) {
    DataItem item{.expand = parameters.expand};
    if (ReadInlineItem(pp, parameters.inlineSeparator, item) != 0) return -1;
    if (Store(pp, destination, std::move(item)) != 0) return -1;
    if (AtCloseBracket(pp)) return 0;
    if (PPGetChar(pp) != 0) return -1;
  }
}

// Removes the first `length` characters from the text, or all it has, and returns them.
std::string_view Take(std::string_view& text, std::size_t length) {
  const std::string_view taken = text.substr(0, length);
  text.remove_prefix(taken.size());
  return taken;
}

// Takes one item off the line, up to its separator. Unlike in the CSV of data files, a quoted item
// ends at its next quote, doubled or not, and never passes the end of its line.
std::string_view TakeCsvItem(std::string_view& line, char separator) {
  Take(line, line.find_first_not_of(' '));
  if (!line.starts_with('"')) return RTrim(Take(line, line.find(separator)));
  line.remove_prefix(1);
  const std::string_view item = Take(line, line.find('"'));
  Take(line, line.find(separator));
  return item;
}

int ReadCsvItems(ZQPPVARS& pp, const DataParameters& parameters, Destination& destination) {
  const std::optional<std::string> name = PPGetText(pp, kMaxFileNameLength);
  if (!name) return -1;
  const std::optional<int> source =
      PPAddSource(pp, SourceUse::Load, AddDefaultExt(PathInScriptFolder(pp, *name), ".csv"));
  if (!source) return -1;
  // An empty file, reported when it was read, gives no items and leaves the data set as it was.
  const SharedText file = SourceOf(pp, *source).text;
  if (!file) return 0;
  if (PrepareDestination(pp, parameters, destination) != 0) return -1;

  const bool expand = parameters.expand || !pp.run.noPpInCsv;
  std::string_view rest = file->c_str();
  while (!rest.empty()) {
    std::string_view line = Take(rest, rest.find_first_of("\r\n"));
    Take(rest, 1);
    if (Trim(line).empty()) continue;
    do {
      const std::string_view text = TakeCsvItem(line, parameters.csvSeparator);
      if (Store(pp, destination, {file, text, expand}) != 0) return -1;
    } while (!Take(line, 1).empty());
  }
  return 0;
}

}  // namespace

// *DATA name parameters ("CSV=" file | "=" item {separator item})
int PPData(ZQPPVARS& pp) {
  PPIndex* dataSet = PPReadTarget(pp, Purpose::DataSet);
  DataParameters parameters{.inlineSeparator = pp.separator};
  if (!dataSet || ReadParameters(pp, parameters) != 0) return -1;

  Destination destination{*dataSet};
  const bool csv = PPMatchChar(pp, 'C');
  if (PPMatchWord(pp, csv ? "SV=" : "=") != 0) return -1;
  if ((csv ? ReadCsvItems : ReadInlineItems)(pp, parameters, destination) != 0) return -1;
  // Line ends among the items do not end the output line.
  pp.line.newLines = 0;
  return 0;
}

// *DSEP "=" character
int PPDataSeparator(ZQPPVARS& pp) {
  return PPMatchWord(pp, "=") == 0 ? TakeCharacter(pp, pp.separator) : -1;
}

}  // namespace zq::preproc
