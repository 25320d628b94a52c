// What the spreadsheet and XtabML files have in common. They are read by programs, and a label or
// title in them is one string, however many lines it has on a page.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "print/text/composer.h"

namespace zq::print {

// Replaces any file of that name, unless another output of this run has written it. A failure
// stops the run.
[[nodiscard]] int BeginDataFile(COMPRI& pr, const std::string& name, TextFile& file);

// Writes the last line and closes the file, if it is open. A failure stops the run.
void EndDataFile(COMPRI& pr, TextFile& file, std::u16string_view lastLine);

inline constexpr TextStyle kDataStyle{.target = TextTarget::Data, .lineWidth = 250};

// The lines, cut to `limit` characters and joined by blanks. Under PLM they are joined by '*' and
// keep their layout controls.
std::u16string JoinedText(const TablePart& part, const Composition& text, std::size_t limit);

// The text as it is written: without second columns, and in upper case under UPC.
std::u16string OutputText(const TablePart& part, std::u16string_view text);

// What follows a label under PSV, such as " (2.5)"; empty when there is no score to show.
std::u16string ScoreSuffix(const TablePart& part, double score);

struct TableTitle {
  std::u16string_view code;  // IT, VT, HT or BT.
  Composition text;
};

// The titles that the table has and its options show.
std::vector<TableTitle> TableTitles(COMPRI& pr, const TablePart& part);

// Whether the row has a line of that kind of percentage in these files.
bool HasPercentLine(const RowLabelEntry& row, PercentKind kind);

}  // namespace zq::print
