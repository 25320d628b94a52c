// A job that counts tables, whose cells are read straight from its tables file.
#pragma once

#include <gmock/gmock.h>

#include <string>
#include <string_view>
#include <vector>

#include "formats/code/code_file.h"
#include "formats/code/table_directory.h"
#include "formats/data_file/record_fields.h"
#include "formats/tables_file/tables_file.h"
#include "support/job.h"
#include "support/script_text.h"

namespace zq::test {

using Cells = std::vector<double>;

// Six respondents: serial, sex, three brand flags, weight in tenths, spend.
inline constexpr std::string_view kSmallData =
    "001110015010\n002211005020\n003101110030\n004200120040\n005210110050\n006100005060\n";

inline constexpr std::string_view kSmallDefinitions =
    "SERIAL NUMBER IN COLUMNS 1-3,\nD S$SEX=$4/1-2,\nD M$BRAND=$5/1,$6/1,$7/1,\n"
    "D W$WT=$8-9/10,\nD W$SPEND=$10-12,\n";

struct TablesJob : Job {
  TablesJob() { Write("job.asc", kSmallData); }

  int Count(std::string_view tables, std::string_view control = "",
            std::string_view definitions = kSmallDefinitions, const std::string& laterStages = "") {
    return Run(StageOf("CONTROL", "C='job.asc',\n" + std::string(control)) +
                   StageOf("DATA", definitions) + StageOf("TABLES", tables) + laterStages,
               "CE");
  }

  TableDirEntry Table(std::string_view name) const {
    RunContext run;
    EXPECT_EQ(FLOPEN(run, FileUnit::Code, Path("kfile/job.icf")), 0);
    const CodeFileHeader header = ReadCodeFileHeader(run, FileUnit::Code).value();
    const auto tables =
        ReadTableDirectory(run, FileUnit::Code, header.tableDirectoryPos, header.tableCount);
    for (const TableDirEntry& table : tables.value()) {
      if (table.name == name) return table;
    }
    throw std::out_of_range("No such table");
  }

  std::string TableData(std::int64_t position, std::size_t bytes) const {
    return Read("kfile/job.itf").substr(ItfFileOffset(position), bytes);
  }

  // Row by row, each with its pair columns.
  Cells Section(std::string_view name, std::size_t section = 0) const {
    const TableDirEntry table = Table(name);
    const std::size_t size = CellBytes(table.cellKind);
    const std::size_t bytes =
        size * table.rows * (table.columns + table.sigColumns * (table.sigColumns - 1) / 2);
    const std::string data = TableData(table.itfPosition + section * bytes, bytes);
    Cells cells;
    for (std::size_t at = 0; at < data.size(); at += size) {
      cells.push_back(IsDouble(table.cellKind) ? GetNumber<double>(&data[at])
                                               : WidenCell(GetNumber<float>(&data[at])));
    }
    return cells;
  }
};

}  // namespace zq::test
