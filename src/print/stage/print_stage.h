// The inputs of the print phase: the table directory and the print stage from the code file, the
// labels file, and the tables file.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "print/work_area.h"

namespace zq::print {

struct PrintStage {
  std::vector<TableDirEntry> tableDir;
  std::unordered_map<std::string, int> tablesByName;  // Indexes by upper-case name.
  int currentTable = 0;  // The next table to print when there is no code.

  bool usePrintCode = false;
  std::vector<std::uint16_t> printCode;  // It ends with OP_END.
  std::size_t printCodePos = 0;

  std::unique_ptr<platform::File> itfOwned;  // The tables file of another run (ITF=).
};

// One table to print.
struct TableRequest {
  int index = 0;         // In the directory.
  std::string outputId;  // These two are given only by the print stage.
  std::vector<OptionPair> ptOptions;
};

// Opens and checks the inputs. Returns -1 when there is nothing to print; that has been reported,
// and has stopped the run unless the only reason is that the run has no tables.
[[nodiscard]] int PR_LoadPrintStage(COMPRI& pr, PrintStage& stage);

// Nothing at the end of the stage. Also nothing, after a report, for an instruction that is faulty
// or names no table; `faulty` is then set.
std::optional<TableRequest> PR_NextPrintStageTable(COMPRI& pr, PrintStage& stage, bool& faulty);

std::optional<int> FindTable(const PrintStage& stage, std::string_view name);

}  // namespace zq::print
