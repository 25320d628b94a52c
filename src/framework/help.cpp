/*
 * Turns a help topic into a fixed block of text and hands it to the platform layer to be shown.
 * ShowHelp is the way in; HelpText does the choosing and returns a view of a string literal, so
 * the text needs no owner and stays valid after the call.
 */
#include "framework/help.h"

#include <string_view>

#include "platform/user_interface.h"

namespace zq {
namespace {

std::string_view HelpText(HelpTopic topic) {
  switch (topic) {
    case HelpTopic::Ask:
      return "The script needs a value for the pre-processor index shown. Type it and press "
             "Enter.\n"
             "Cancel leaves the index as it was.\n"
             "See docs/reference/preprocessor.md.";
    case HelpTopic::InteractivePrint:
      return "Choose a table to print, and any format options to print it with.\n"
             "Cancel ends the printing.\n"
             "See docs/reference/printing.md.";
    case HelpTopic::Export:
      return "Choose the package to export to. The data is written together with the files that\n"
             "describe it to that package. EXPORT= in the control section makes the same choice\n"
             "without asking.\n"
             "See docs/reference/exports.md.";
    case HelpTopic::EntryList:
      return "An entry list (a .dtv file) names the variables to export and their order.\n"
             "Without one, every variable of the internal data file is exported.\n"
             "See docs/reference/exports.md.";
    // Convert leaves the switch for the text below it, so a value outside the enumeration also
    // gets an answer. With no default label, a compiler that warns about unhandled enumerators can
    // still point out a new topic.
    case HelpTopic::Convert:
      break;
  }
  return "Copies a raw data file, converting it from one layout to another. Choose the input\n"
         "and set the rest until the preview looks right; naming the output starts the copy.\n"
         "See docs/reference/data_layouts.md.";
}

}  // namespace

void ShowHelp(HelpTopic topic) { platform::ShowLine(HelpText(topic)); }

}  // namespace zq
