/*
 * Reads and writes entry lists as lines of seven columns. Reading looks each name up among the
 * survey's variables and gives entries that point to them, so the variables must stay in place
 * while the entries are used. The columns for kind and count are written but not read back; the
 * variable itself decides both. SplitColumns must be able to take apart what LineOf writes, so the
 * two have to change together.
 */
#include "export/fields/entry_list.h"

#include <algorithm>
#include <array>
#include <unordered_map>

#include "export/output_file.h"
#include "framework/messages/reports.h"
#include "framework/text/numbers.h"
#include "framework/text/strings.h"
#include "platform/code_page.h"

namespace zq::exporter {
namespace {

constexpr std::size_t kLongestLine = 1000;
constexpr std::size_t kNameColumns = 100;
constexpr std::size_t kNumberColumns = 5;
constexpr int kMostWidth = 30'000;
constexpr int kMostRepeats = 30'000;
constexpr int kMostDecimals = 30;

enum Column { kName, kKind, kCount, kOutKind, kWidth, kRepeatsOrDecimals, kLocation, kColumnCount };
using Columns = std::array<std::string_view, kColumnCount>;

// Each column ends with a comma; nothing when there are too few.
std::optional<Columns> SplitColumns(std::string_view line) {
  // The line Q1,M,5,F,2,3,0, gives the name Q1, kind M, 5 codes, spread, width 2, 3 repeats and no
  // location. Text behind the seventh comma is ignored.
  Columns columns;
  // A name that is padded to its full width may have commas of its own.
  const bool padded = line.size() > kNameColumns && line[kNameColumns] == ',';
  for (std::string_view& column : columns) {
    const std::size_t comma = padded && &column == &columns[kName] ? kNameColumns : line.find(',');
    if (comma == line.npos) return std::nullopt;
    column = line.substr(0, comma);
    line.remove_prefix(comma + 1);
  }
  return columns;
}

bool IsInRange(const ListedEntry& entry) {
  constexpr auto kMostColumns = static_cast<std::int64_t>(kMaxRecordLength);
  // The sixth column holds decimals for a real variable and repeats for the others, hence two
  // limits.
  const int most = entry.var->type == VarType::Real ? kMostDecimals : kMostRepeats;
  return entry.width >= 1 && entry.width <= kMostWidth && entry.repeatsOrDecimals >= 0 &&
         entry.repeatsOrDecimals <= most && entry.location >= 0 && entry.location <= kMostColumns &&
         (!entry.spread || std::int64_t{entry.width} * entry.repeatsOrDecimals <= kMostColumns);
}

std::string NumberColumn(std::int64_t number) {
  return Format("%5lld", static_cast<long long>(number)).substr(0, kNumberColumns) + ',';
}

std::string LineOf(const ExportField& field) {
  // The name is padded in the local code page, in which the file is written, so that its comma
  // falls at the column where SplitColumns looks. The same name in UTF-8 may have another number
  // of bytes.
  return LocaleStringToUTF8String(CopyPadded(Utf8ToAnsi(field.outName), kNameColumns)) + ',' +
         KindLetter(field.kind) + ',' + NumberColumn(field.Count()) + OutKindLetter(field) + ',' +
         NumberColumn(field.width) +
         NumberColumn(field.kind == VarType::Multi ? field.repeats : field.decimals) +
         NumberColumn(field.location);
}

}  // namespace

std::optional<std::vector<ListedEntry>> ReadEntryList(const ExportCtx& ex) {
  const std::string& path = ex.choices.dtvPath;
  std::optional<std::string> text = ZQReadWholeFile(ex.run, path, Encoding::Ansi);
  if (!text || text->empty()) {
    ReportMessageWithPath(ex.run, Message::UnableToOpenExisting, path);
    return std::nullopt;
  }
  std::unordered_map<std::string, const VarDirEntry*> variables;
  for (const VarDirEntry& var : ex.survey.variables) variables.emplace(ToLower(var.name), &var);

  std::vector<ListedEntry> entries;
  // A line end of CR and LF becomes two LF; the empty line between them has no commas and is
  // passed over.
  std::ranges::replace(*text, '\r', '\n');
  for (const std::string_view line : Split(*text, '\n')) {
    const std::optional<Columns> columns = SplitColumns(line.substr(0, kLongestLine));
    if (!columns) continue;
    // Both sides are in lower case, so a list written with lower-case names still finds its
    // variables.
    const auto found = variables.find(LocaleStringToUTF8String(ToLower(RTrim((*columns)[kName]))));
    if (found == variables.end()) continue;

    const VarDirEntry& var = *found->second;
    entries.push_back({
        .var = &var,
        .spread =
            var.type == VarType::Multi && Trim((*columns)[kOutKind]).starts_with(kSpreadLetter),
        .width = LeadingInteger((*columns)[kWidth]),
        .repeatsOrDecimals = LeadingInteger((*columns)[kRepeatsOrDecimals]),
        .location = LeadingInteger((*columns)[kLocation]),
    });
    if (!IsInRange(entries.back())) {
      // One impossible number rejects the whole list, while a line with too few columns is merely
      // passed over.
      ReportFaultyEntry(ex, var);
      return std::nullopt;
    }
  }
  return entries;
}

int WriteEntryList(const ExportCtx& ex) {
  OutputFile out(ex.run);
  if (out.Create(ex.choices.dtvPath, Encoding::Ansi) != 0) return -1;
  for (const ExportField& field : ex.fields) out.Line(LineOf(field));
  return out.Close();
}

int ReportFaultyEntry(const ExportCtx& ex, const VarDirEntry& var) {
  ReportMessageWithPath(ex.run, Message::FaultyRecord, ex.choices.dtvPath + " (" + var.name + ")");
  return -1;
}

}  // namespace zq::exporter
