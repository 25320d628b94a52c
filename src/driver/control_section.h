// The control section that opens a script: START CONTROL, perhaps a title line, run control
// parameters, FINISH CONTROL, and then the statement that starts the first stage.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "framework/messages/catalogues.h"
#include "framework/run_context.h"

namespace zq {

struct ControlSection {
  RunMessage fault = RunMessage::None;
  std::string title;
  // Without their commas and quotes; outside quotes, in upper case and without blanks.
  std::vector<std::string> statements;
  StageType firstStage = StageType::None;
  bool noRead = false;
};

ControlSection ReadControlSection(std::string_view script);

}  // namespace zq
