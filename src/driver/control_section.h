// The control section that opens a script: START CONTROL, perhaps a title line, run control
// parameters, FINISH CONTROL, and then the statement that starts the first stage.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "framework/messages/catalogues.h"
#include "framework/run_context.h"

namespace zq {

struct ControlStatement {
  // Without its comma and quotes; outside quotes, in upper case and without blanks.
  std::string text;
  int line = 0;  // Where it begins.
};

struct ControlSection {
  RunMessage fault = RunMessage::None;
  int faultLine = 0;
  // The first line that breaks off within a statement, other than after a '=' or a ';'. That is
  // allowed, but more often than not a comma or a quote is missing.
  int unfinishedLine = 0;
  std::string title;
  std::vector<ControlStatement> statements;
  StageType firstStage = StageType::None;
  bool noRead = false;
};

ControlSection ReadControlSection(std::string_view script);

}  // namespace zq
