/*
 * Turns a directory entry into a table part by stacking layers of options, cutting back those its
 * cells cannot support, and working out the width, feature counts and output id. ReadRecords
 * supplies the first layer and the text positions. The two adjusting steps read the options as the
 * last layer left them, so they must run after it. A damaged record ends the setup before any of
 * this.
 */
#include "print/stage/table_setup.h"

#include <algorithm>

#include "framework/messages/reports.h"
#include "framework/text/run_text.h"
#include "framework/text/strings.h"
#include "print/text/text_store.h"

namespace zq::print {
namespace {

constexpr std::size_t kOutputIdLength = 20;

// Bounds each value before storing it. A later setting of the same option replaces an earlier one,
// so the order of calls decides which layer wins.
void Apply(std::span<const OptionPair> pairs, FormatOptions& opt) {
  for (const auto [option, value] : pairs) opt.Set(option, BoundOption(option, value));
}

// False when a record is damaged.
bool ReadRecords(RunContext& run, TablePart& part) {
  const TableDirEntry& entry = part.entry;
  // A position of 0 means that the table has no format record, and the defaults stand.
  if (entry.formatRecord != 0) {
    const auto pairs =
        ReadFormatRecord(run, FileUnit::Labels, entry.LabelsPosition(entry.formatRecord));
    if (!pairs) return false;
    Apply(*pairs, part.opt);
  }
  const auto texts =
      ReadSpecialTexts(run, FileUnit::Labels, entry.LabelsPosition(entry.specialTexts));
  if (texts) part.textPos = *texts;
  return texts.has_value();
}

int CountOn(const FormatOptions& opt, std::initializer_list<Opt> options) {
  return static_cast<int>(
      std::ranges::count_if(options, [&](Opt option) { return opt.IsOn(option); }));
}

void FitOptionsToCells(TablePart& part) {
  FormatOptions& opt = part.opt;
  part.unweightedRow = part.IsWeighted() && opt.IsOn(Opt::UNR);
  part.unweightedCol = part.IsWeighted() && opt.IsOn(Opt::UNC);
  part.essRow = part.HasSquaredWeights() && opt.IsOn(Opt::ESR);
  if (!part.HasSquaredWeights()) opt.Set(Opt::PEC, false);
  // Weighted tables keep PUC, LMA and LMB as they were set.
  if (part.IsWeighted()) return;
  opt.Set(Opt::PUC, false);
  // The printed figures already show which cells are small.
  if (opt.IsOn(Opt::PRC)) {
    opt.Set(Opt::LMA, 0);
    opt.Set(Opt::LMB, 0);
  }
}

void DeriveFromOptions(TablePart& part) {
  using enum Opt;
  FormatOptions& opt = part.opt;
  part.statsFeatures = CountOn(opt, {SGP, MSE, SUM, SSQ, SER, SDV, EVR, BST, AVG});
  part.testFeatures = CountOn(opt, {MOD, MWW, ILH, ILL, MED, KST, ILE, CHI});
  // Keeps the width from falling below kShortestLine: with SPL 100 and IBM 120, IBM drops to 100 -
  // kShortestLine.
  opt.Set(IBM, std::min<int>(opt.Number(IBM), opt.Number(SPL) - kShortestLine));
  part.width = opt.Number(SPL) - opt.Number(IBM);
  if (CountOn(opt, {RTT, RTV, RTH, RTI}) == 0 || CountOn(opt, {PRC, FTC}) == 0) opt.Set(HAL, false);
  part.sfx = opt.IsOn(SFX) ? opt.Number(SFX) : 1;
}

std::string OutputIdOf(COMPRI& pr, const TablePart& part, const TableRequest& request) {
  if (!request.outputId.empty()) return request.outputId;
  if (part.entry.textID == 0) return part.entry.name;
  const std::u16string id = PR_ReadLabelText(pr, part, part.entry.textID);
  // Cutting before trimming also removes blanks that the cut leaves at the end.
  return WideToText(pr.run, RTrimW(std::u16string_view(id).substr(0, kOutputIdLength)));
}

}  // namespace

std::optional<TablePart> PR_SetupTablePart(COMPRI& pr, const PrintStage& stage,
                                           const TableRequest& request) {
  // The serial is taken before the records are read, so a part that fails uses one up too.
  TablePart part{.entry = stage.tableDir[request.index], .serial = ++pr.partsTaken};
  part.hashName = part.logText = '#' + part.entry.name;
  if (!ReadRecords(pr.run, part)) {
    ReportMessageWithPath(pr.run, Message::UnableToUseFile, FLNAME(pr.run, FileUnit::Labels));
    FailPrinting(pr);
    return std::nullopt;
  }
  Apply(TableText(pr, part, part.entry.textH).resetFormats, part.opt);
  Apply(TableText(pr, part, part.entry.textV).resetFormats, part.opt);
  Apply(request.ptOptions, part.opt);
  FitOptionsToCells(part);
  DeriveFromOptions(part);
  part.outputId = OutputIdOf(pr, part, request);
  return part;
}

}  // namespace zq::print
