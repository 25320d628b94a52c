/*
 * Brings option values and label arguments within the limits of what can be printed, and picks out
 * the columns whose figures are shown. BoundOption takes its range from BoundsOf, which has one
 * only for widths, indents, line counts and decimals. DecimalsOf and IndentOf clamp a label's
 * arguments with the same constants, so that a label cannot ask for more than an option can.
 */
#include "print/model/table_part.h"

#include <algorithm>
#include <optional>

#include "formats/code/limits.h"

namespace zq::print {
namespace {

constexpr int kMostDecimals = 30;
constexpr int kMostSkippedLines = 1000;

struct Bounds {
  int least;
  int most;
};

std::optional<Bounds> BoundsOf(Opt option) {
  using enum Opt;
  switch (option) {
    case DPA:
    case DPR:
    case DPS:
    case DPT:
    case DPW:
    case PSD:
      return Bounds{0, kMostDecimals};
    case SPL:
      return Bounds{kShortestLine, kLongestLine};
    case CLW:
    case RHW:
      return Bounds{1, kLongestLine};
    case CHG:
    case CLG:
    case HLS:
    case IAJ:
    case IAT:
    case IBF:
    case IBH:
    case IBJ:
    case IBM:
    case IBR:
    case IBT:
    case IRO:
    case MRC:
    case RLW:
    case RNI:
    case SMS:
      return Bounds{0, kLongestLine};
    case LAB:
    case LAH:
    case LBB:
    case LBF:
    case LBH:
    case LBJ:
    case LBR:
    case LBS:
    case RMN:
    case RMX:
      return Bounds{0, kMostSkippedLines};
    case LBT:
      return Bounds{-kMostSkippedLines, kMostSkippedLines};
    default:
      return std::nullopt;
  }
}

}  // namespace

// The pointers lead into unit.cols and hold only as long as that vector is not resized or
// destroyed.
std::vector<const ColLabelEntry*> PrintedColumns(const PrintUnit& unit) {
  std::vector<const ColLabelEntry*> printed;
  for (const ColLabelEntry& column : unit.cols) {
    if (column.IsPrinted()) printed.push_back(&column);
  }
  return printed;
}

int BoundOption(Opt option, int value) {
  const OptionInfo& info = InfoOf(option);
  if (info.kind == OptionKind::Logical) return value != 0;
  // No quantiles are worked out for any other value.
  if (option == Opt::ILE && (value < 0 || value > kMostQuantiles)) return 0;
  const bool scales = option == Opt::SFX || option == Opt::SFR;
  const std::optional<Bounds> bounds = BoundsOf(option);
  // Replaced before the clamp, which would turn "undefined" into one of the bounds. SFX and SFR
  // have a default but no range.
  if (value == kUndefinedOption && (bounds || scales)) return info.defaultValue;
  // SPL 5 becomes 20 and SPL 5000 becomes 1001.
  return bounds ? std::clamp(value, bounds->least, bounds->most) : value;
}

std::optional<int> DecimalsOf(const LabelControls& controls) {
  if (!controls.Has(LabelControl::Decimal)) return std::nullopt;
  return std::clamp<int>(controls.decimal, 0, kMostDecimals);
}

int IndentOf(const LabelControls& controls) {
  return std::clamp<int>(controls.indentFigures, 0, kLongestLine);
}

}  // namespace zq::print
