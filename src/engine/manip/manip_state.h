// The state of table manipulation within a stage.
#pragma once

#include <vector>

namespace zq::engine {

struct ManipState {
  std::vector<double> area;  // The work array; never empty.
};

}  // namespace zq::engine
