/*
 * Decides whether a cell shows its figure or a mark instead, and whether a column takes part in a
 * line of percentages. MaskOf runs its tests in a fixed order and the first that applies wins, so
 * MinShow takes precedence over SmallBase. The functions keep no state; they read the options, the
 * bases and the row they are given.
 */
#include "print/figures/cell_rules.h"

namespace zq::print {
namespace {

// The unweighted count, or the value of a cell that has none, as one made by arithmetic does.
double RespondentsAt(const RowValues& row, int position) {
  return row.unweighted[position] != 0 ? row.unweighted[position] : row.weighted[position];
}

bool IsBelow(const RowValues& row, int position, int limit) {
  // Zero does not count as below: with a limit of 30, counts from 1 to 29 do, but neither 0 nor
  // 30.
  const double count = RespondentsAt(row, position);
  return count != 0 && count < limit;
}

}  // namespace

Mask MaskOf(const COMPRI& pr, const TablePart& part, const ColLabelEntry& column,
            const Bases& bases, const RowValues* row) {
  if (part.belowMinShow) return Mask::MinShow;
  const int minShow = pr.run.zqvars.minShow;
  // Position 0 stands for the size of the whole row, so a row that is too small is masked in its
  // statistics as well.
  if (minShow > 0 && row && IsBelow(*row, 0, minShow)) return Mask::MinShow;
  // A row's mean is not a count, so only the size of its row can mask it.
  if (column.kind == ColumnKind::Statistic) return Mask::None;

  const int position = column.Position();
  // Either is enough: a small column base masks the cell even if its own count is large.
  if (minShow > 0 &&
      (IsBelow(bases.row, position, minShow) || (row && IsBelow(*row, position, minShow)))) {
    return Mask::MinShow;
  }
  const int smallBase = part.opt.Number(Opt::MCB);
  const double base = RespondentsAt(bases.row, position);
  // Here the limit itself is masked, unlike above: a base of 50 is small under an MCB of 50.
  return smallBase > 0 && base != 0 && base <= smallBase ? Mask::SmallBase : Mask::None;
}

std::u16string MinShowMark(const COMPRI& pr, const TablePart& part) {
  const char16_t character = OptionChar(pr, part, Opt::CMS);
  return character == u'D' ? u"<<" : std::u16string(1, character);
}

bool ColumnShowsPercent(const TablePart& part, const ColLabelEntry& column, PercentKind kind) {
  if (column.wholeNumbersOnly || column.percentOff[static_cast<int>(kind)]) return false;
  if (kind != PercentKind::Horizontal) return true;
  // A total column is its own horizontal base, so its percentage is shown only under RBL.
  return column.column != kUnweightedTotalColumn && (!column.isTotal || part.opt.IsOn(Opt::RBL));
}

Opt OptionOf(PercentKind kind) {
  // Indexed by the value of PercentKind, so the order here and in NameOf must follow that
  // enumeration.
  constexpr std::array kOptionsByKind{Opt::RTV, Opt::RTH, Opt::RTT, Opt::RTI};
  return kOptionsByKind[static_cast<int>(kind)];
}

SpecialText NameOf(PercentKind kind) {
  constexpr std::array kNames{SpecialText::RTV, SpecialText::RTH, SpecialText::RTT,
                              SpecialText::RTI};
  return kNames[static_cast<int>(kind)];
}

}  // namespace zq::print
