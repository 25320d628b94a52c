// Scripts that are compiled and then run over a few records, to see what their statements compute.
#pragma once

#include <cstring>
#include <sstream>

#include "compiler/compilation.h"
#include "framework/text/numbers.h"
#include "framework/text/strings.h"

namespace zq::test {

// Four respondents, and the variables that they have:
//
//       $S  $M     $I  $W     $C   $11-12*2
//   1   1   1,3    12  3      abc  1,2
//   2   2   2      -5  -1.25  abd  3
//   3   3   1,2,3  0   0           (blank)
//   4   0          U   U      ab   2,3
inline constexpr std::string_view kRecords =
    "1101012abc0102\n"
    "2010-05abd03  \n"
    "3111          \n"
    " 000x99ab 0302\n";
inline const std::string kVariables =
    "D S$S=$1/1-3, D M$M=$2-4, D I$I=$5-7, D W$W=$I/4, D C$C=$8-10,\n";

// Compiles and executes the stages. The file's name chooses its layout.
inline int Execute(Job& job, std::string_view stages, std::string_view records = kRecords,
                   std::string_view parameters = "", const std::string& file = "job.asc") {
  job.Write(file, records);
  return job.Run("START CONTROL,\nC='" + file + "',\nFINISH CONTROL,\n" + std::string(stages),
                 "CE " + std::string(parameters));
}

inline std::vector<std::string> ListedLines(const Job& job) {
  std::vector<std::string> lines;
  std::istringstream text(job.Text("job Report.csv"));
  for (std::string line; std::getline(text, line);) lines.emplace_back(Trim(line));
  return lines;
}

// Lets the cases of a test share a script: the case's number goes after every use of the name.
inline std::string WithOwnName(std::string text, std::string_view name, std::size_t number) {
  for (auto at = text.find(name); at != text.npos; at = text.find(name, at + 1)) {
    text.insert(at + name.size(), std::to_string(number));
  }
  return text;
}

// Statements that set $R, and the value that it takes for each record, with "|" between them. An
// undefined or empty value shows as nothing.
struct ValueCase {
  std::string statements;
  std::string expected;
};

struct Survey {
  std::string variables = kVariables;
  std::string records{kRecords};
  std::string parameters{};
  std::string file = "job.asc";
};

// Runs all the cases in one DATA stage, each with an $R of its own.
inline void ExpectValues(const std::vector<ValueCase>& cases, const Survey& survey = {}) {
  std::string statements = survey.variables;
  for (std::size_t i = 0; i < cases.size(); ++i) {
    statements += WithOwnName(cases[i].statements + " LIST CSV $R,\n", "$R", i);
  }
  Job job;
  ASSERT_EQ(
      Execute(job, StageOf("DATA", statements), survey.records, survey.parameters, survey.file), 0)
      << job.Text("job Listing.txt") << job.log();

  const std::vector<std::string> lines = ListedLines(job);
  for (std::size_t i = 0; i < cases.size(); ++i) {
    std::string values;
    for (std::size_t line = i; line < lines.size(); line += cases.size()) {
      values += (line == i ? "" : "|") + lines[line];
    }
    std::erase(values, '"');
    EXPECT_EQ(values, cases[i].expected) << cases[i].statements;
  }
}

// One section of a table that the job has filled, with "/" between the rows: "4 2 2/1 0 1".
inline std::string Cells(const Job& job, std::string_view name, std::size_t section = 0) {
  constexpr std::size_t kFirstCellOffset = 2047;
  RunContext run;
  EXPECT_EQ(FLOPEN(run, FileUnit::Code, job.Path("kfile/job.icf")), 0);
  const CodeFileHeader header = ReadCodeFileHeader(run, FileUnit::Code).value();
  const auto tables =
      ReadTableDirectory(run, FileUnit::Code, header.tableDirectoryPos, header.tableCount).value();
  const TableDirEntry& table =
      tables.at(std::ranges::find(tables, name, &TableDirEntry::name) - tables.begin());

  const std::string file = job.Read("kfile/job.itf");
  const std::size_t rowLength = table.columns + PairCount(table.sigColumns);
  const std::size_t count = rowLength * table.rows;
  const std::size_t bytes = CellBytes(table.cellKind);
  std::string cells;
  for (std::size_t i = 0; i < count; ++i) {
    const std::size_t at = kFirstCellOffset + table.itfPosition + (section * count + i) * bytes;
    const char* stored = &file.at(at + bytes - 1) - (bytes - 1);
    double value = 0;
    float single = 0;
    std::memcpy(IsDouble(table.cellKind) ? static_cast<void*>(&value) : &single, stored, bytes);
    if (!IsDouble(table.cellKind)) value = WidenCell(single);
    if (i > 0) cells += i % rowLength == 0 ? '/' : ' ';
    cells += value == kUndefinedReal  ? "U"
             : IsTextReference(value) ? "text"
                                      : Format("%.5g", value);
  }
  return cells;
}

}  // namespace zq::test
