// What the SPSS and SAS writers share: the labels of each field, as plain text still to be quoted.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "export/work_area.h"

namespace zq::exporter {

struct ValueLabel {
  int value;
  std::string text;
};

struct ValueScore {
  int value;
  double score;
};

struct FieldLabels {
  const ExportField* field;
  std::optional<std::string> label;
  std::vector<ValueLabel> values;
  std::vector<ValueScore> scores;
};

// One for each field, in order.
std::vector<FieldLabels> CollectLabels(const ExportCtx& ex);

}  // namespace zq::exporter
