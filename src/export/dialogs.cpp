/*
 * Runs the export questions as menus that are asked again after each answer until OK or Cancel.
 * EX_ExportBoxProc first asks for the format, then loops over the options, and opens the entry
 * list box from there. Answers collect in ExportChoices, while marks that depend on the format
 * live in Boxes and are carried over only where the format offers them. Both boxes return -1 only
 * when making an entry list fails; a cancelled export is told by a null format.
 */
#include "export/dialogs.h"

#include "export/export_data.h"
#include "framework/help.h"
#include "framework/messages/reports.h"

namespace zq::exporter {
namespace {

using platform::FileDialog;

// The check boxes keep their marks while a format disables them.
struct Boxes {
  bool spread = false;
  bool oneColumn = false;
  bool maxSizes = false;
};

// An entry list in use rules the option out whatever the format, as it does for the two options
// below.
bool OffersSpread(const ExportChoices& choices) {
  const ExportFormat& format = *choices.format;
  const bool hasNone = format.type == ExportType::Sorvane ||
                       (format.type == ExportType::TripleS && format.variant == kTripleSText10);
  return !hasNone && !choices.UsesEntryList();
}

bool OffersOneColumn(const ExportChoices& choices) {
  return choices.format->type == ExportType::Csv && !choices.UsesEntryList();
}

bool OffersMaxSizes(const ExportChoices& choices) {
  const DataLayout layout = choices.format->Layout();
  return (layout == DataLayout::Fixed || layout == DataLayout::Cards) && !choices.UsesEntryList();
}

std::string CheckBox(const char* text, bool checked, bool enabled = true) {
  // A disabled box does not show its mark, even if it is set.
  if (!enabled) return std::string("[-] ") + text + " (not available)";
  return std::string(checked ? "[x] " : "[ ] ") + text;
}

std::string RadioButton(const char* text, bool checked) {
  return std::string(checked ? "(x) " : "( ) ") + text;
}

// `Item` numbers the texts from 0, where OK stands: an empty answer presses it.
template <typename Item>
std::optional<Item> AskItem(const std::string& title, const std::vector<std::string>& texts) {
  // The answer is an index into the texts, so the enumerators of Item must stand in the same order
  // as the texts passed along with them.
  const std::optional<std::size_t> index = platform::AskChoice(title, texts, 0);
  return index ? std::optional(static_cast<Item>(*index)) : std::nullopt;
}

// Null after Cancel.
const ExportFormat* AskFormat(const ExportFormat& preset) {
  const std::span<const ExportFormat> formats = ExportFormats();
  std::vector<std::string> titles;
  for (const ExportFormat& format : formats) titles.emplace_back(format.title);
  // The preset's index comes from pointer subtraction, so the preset has to be an element of
  // ExportFormats() itself, not a copy.
  const auto index = platform::AskChoice("Export data\nType of export", titles,
                                         static_cast<std::size_t>(&preset - formats.data()));
  return index ? &formats[*index] : nullptr;
}

// True when a name was chosen.
bool AskEntryListName(const RunContext& run, FileDialog::Purpose purpose, std::string& dtvPath) {
  const std::optional<std::string> path = platform::AskFileName({
      .purpose = purpose,
      .title = "Please choose the name for the DTV",
      .folder = run.zqvars.scriptFolder,
      .startName = dtvPath,
      .filter = "Export entry list (dtv)",
      .defaultExtension = "dtv",
  });
  // After Cancel the path chosen earlier stays.
  if (path) dtvPath = *path;
  return path.has_value();
}

// Chooses the entry list and its use. A list made here follows `choices.lowerCase` and `.spread`.
int EX_DtvBoxProc(RunContext& run, ExportChoices& choices) {
  enum class Item { Ok, Make, Select, UseOrder, UseLocations, Help };
  // Starts anew each time the box opens, whatever mode was confirmed before, and reaches choices
  // only with OK.
  DtvMode mode = DtvMode::OrderAndSizes;
  for (;;) {
    const std::optional<Item> item = AskItem<Item>(
        "DTV file usage\n" + choices.dtvPath,
        {"OK", "Make a DTV file...", "Select DTV file...",
         RadioButton("Use for entry order and sizes", mode == DtvMode::OrderAndSizes),
         RadioButton("Use for entry locations, order and sizes", mode == DtvMode::Locations),
         "Help"});
    // Cancel also withdraws a mode that an earlier visit confirmed; the path is kept as the start
    // for the next one.
    if (!item) {
      choices.dtvMode = DtvMode::Measure;
      return 0;
    }
    switch (*item) {
      case Item::Ok:
        if (!platform::Files().Exists(choices.dtvPath)) {
          ZQMessageBox("Entry list file not available", choices.dtvPath);
        }
        choices.dtvMode = mode;
        return 0;
      case Item::Make:
        // The list is made only once a name has been chosen. Cancelling the name just shows the
        // menu again, while a failure to make the list ends both boxes.
        if (AskEntryListName(run, FileDialog::Purpose::Save, choices.dtvPath) &&
            EX_MakeEntryList(run, choices.dtvPath, choices.lowerCase, choices.spread) != 0) {
          return -1;
        }
        break;
      case Item::Select:
        AskEntryListName(run, FileDialog::Purpose::Open, choices.dtvPath);
        break;
      case Item::UseOrder:
        mode = DtvMode::OrderAndSizes;
        break;
      case Item::UseLocations:
        mode = DtvMode::Locations;
        break;
      case Item::Help:
        ShowHelp(HelpTopic::EntryList);
        break;
    }
  }
}

const ExportFormat& PresetFormat(Dialect dialect) {
  const bool sibling = dialect == Dialect::Zorva || dialect == Dialect::Poldex;
  return sibling ? FindFormat(ExportType::Sorvane) : FindFormat(ExportType::TripleS, kTripleSXml20);
}

}  // namespace

int EX_ExportBoxProc(RunContext& run, ExportChoices& choices) {
  // The order must match the texts in the AskItem call below.
  enum class Item { Ok, LowerCase, Spread, OneColumn, MaxSizes, EntryList, Format, Help };
  Boxes boxes;
  choices.askName = true;
  // Cancel gives null here, which skips the loop and ends as a cancelled export.
  choices.format = AskFormat(PresetFormat(run.dialect));
  while (choices.format != nullptr) {
    // Worked out anew each round, since the last answer may have changed the format or the use of
    // an entry list. With spread marked, a change to a format without it clears choices.spread but
    // not the box, so changing back brings the option back. EX_DtvBoxProc relies on this value
    // when it makes a list.
    choices.spread = boxes.spread && OffersSpread(choices);
    choices.oneColumn = boxes.oneColumn && OffersOneColumn(choices);
    const std::optional<Item> item = AskItem<Item>(
        "Export data\n" + std::string(choices.format->title),
        {"OK", CheckBox("Lower case names", choices.lowerCase),
         CheckBox("Spreadfield for multi-coded", boxes.spread, OffersSpread(choices)),
         CheckBox("One column for multi-coded", boxes.oneColumn, OffersOneColumn(choices)),
         CheckBox("Max sizes for numbers", boxes.maxSizes, OffersMaxSizes(choices)),
         "Entry select (DTV) ...", "Type of export ...", "Help"});
    if (!item) break;
    switch (*item) {
      case Item::Ok:
        // Left until OK because it takes the same dtvMode that the entry list box sets.
        // OffersMaxSizes is false while a list is in use, so the list's mode is not overwritten.
        if (boxes.maxSizes && OffersMaxSizes(choices)) choices.dtvMode = DtvMode::MaxSizes;
        return 0;
      case Item::LowerCase:
        choices.lowerCase = !choices.lowerCase;
        break;
      case Item::Spread:
        // Toggles the mark only if the option is offered; otherwise the exclusive or with false
        // leaves it as it was.
        boxes.spread ^= OffersSpread(choices);
        break;
      case Item::OneColumn:
        boxes.oneColumn ^= OffersOneColumn(choices);
        break;
      case Item::MaxSizes:
        boxes.maxSizes ^= OffersMaxSizes(choices);
        break;
      case Item::EntryList:
        if (EX_DtvBoxProc(run, choices) != 0) return -1;
        break;
      case Item::Format:
        // Cancel here keeps the present format, unlike Cancel in the first question.
        if (const ExportFormat* format = AskFormat(*choices.format)) choices.format = format;
        break;
      case Item::Help:
        ShowHelp(HelpTopic::Export);
        break;
    }
  }
  // Reached by Cancel, with a format still set; clearing it is what tells the caller, as the
  // return value is 0 after OK too.
  choices.format = nullptr;
  return 0;
}

}  // namespace zq::exporter
