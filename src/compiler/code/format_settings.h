// Format options as scripts set them, and their way to the later phases: the execution options
// through the code, and all of them through option records in the labels file.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "formats/code/table_directory.h"
#include "framework/format_options.h"

namespace zq::compiler {

struct COMRTI;

using OptionPairs = std::vector<OptionPair>;

// option { "/" option }, up to ")", "," or ">", which stays current. The first sets the run's
// options; the second only returns the settings.
[[nodiscard]] int rtfmt(COMRTI& rt);
std::optional<OptionPairs> rtfmtPairs(COMRTI& rt);

// The FORMAT= statement, after its keyword.
[[nodiscard]] int CompileFormatStatement(COMRTI& rt);

// The options that the table was defined with. Damage in the labels file aborts the run.
FormatOptions rtfmtld(COMRTI& rt, const TableDirEntry& table);

// Emits the execution options in force, a table statement's own settings aside.
void rtfmtem(COMRTI& rt);

// Between statements: emits what FORMAT= has set, unless another FORMAT= comes next.
void EmitPendingFormats(COMRTI& rt);

// From here to the end of the statement, changes to the run's options are the table's own. The
// statement loop calls EndTableFormats.
void BeginTableFormats(COMRTI& rt);
void EndTableFormats(COMRTI& rt);

// The position of an option record for the table being defined, written if need be; 0 when every
// option has its default.
std::uint32_t TableFormatRecord(COMRTI& rt);

// Brings the run-wide option record up to date with FORMAT=.
void RefreshRunWideRecord(COMRTI& rt);

bool IsIgnored(const COMRTI& rt, std::string_view name);

}  // namespace zq::compiler
