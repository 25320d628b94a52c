// What the Help button of each dialog shows.
#pragma once

namespace zq {

enum class HelpTopic { Ask, InteractivePrint, Export, EntryList, Convert };

void ShowHelp(HelpTopic topic);

}  // namespace zq
