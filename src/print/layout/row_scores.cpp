/*
 * Completes the low end, score and high end of the data rows, then checks their order and measures
 * the printed width. PR_FillFactors collects pointers into the part's rows, so the helpers can
 * walk them in either direction and change them in place. Ranges are closed before midpoints are
 * taken, since a midpoint needs both ends.
 */
#include "print/layout/row_scores.h"

#include <algorithm>
#include <cmath>

#include "framework/reversed.h"

namespace zq::print {
namespace {

// A score of this size rounds to one more digit.
constexpr double kTwoDigits = 9.4;
constexpr int kWholeScoreWidth = 5;
constexpr int kWidestScore = 40;

using Rows = std::vector<RowLabelEntry*>;

// A range without its `open` end begins where the one before it, in this order, has its `given`
// end.
template <class Order>
void CloseRanges(Order&& rows, double RowLabelEntry::*open, double RowLabelEntry::*given) {
  // Given highs of 10 and 20 and no lows, the second row gets a low of 10 and the first stays
  // open.
  double neighbour = kUndefinedReal;
  for (RowLabelEntry* row : rows) {
    if (!IsNumber(row->*given)) continue;
    if (!IsNumber(row->*open)) row->*open = neighbour;
    neighbour = row->*given;
  }
}

void CheckOrder(COMPRI& pr, const TablePart& part, const Rows& rows) {
  const auto exceeds = [](double a, double b) { return IsNumber(a) && IsNumber(b) && a > b; };
  for (const RowLabelEntry* row : rows) {
    const bool lowFaulty = exceeds(row->low, row->value);
    if (lowFaulty || exceeds(row->value, row->high)) {
      // Only the first faulty row is reported; equal ends are accepted.
      return PR_ReportMessage(pr, part, RunMessage::MissingLabelControl,
                              lowFaulty ? "<L><V>" : "<V><H>");
    }
  }
}

int ScoreWidth(const TablePart& part, const Rows& rows) {
  double largest = 0;  // A sign counts as one more digit.
  for (const RowLabelEntry* row : rows) {
    if (!IsNumber(row->value)) continue;
    const bool hasSign = row->value < 0 || part.opt.IsOn(Opt::PSP);
    largest = std::max(largest, std::abs(row->value) * (hasSign ? 10 : 1));
  }
  const int decimals = part.opt.Number(Opt::PSD);
  int width = kWholeScoreWidth + (decimals > 0 ? decimals + 1 : 0);
  // Without decimals, a score of -5 counts as 50, is divided once and gives a width of 6.
  for (; largest > kTwoDigits && width < kWidestScore; largest /= 10) ++width;
  return width;
}

}  // namespace

void PR_FillFactors(COMPRI& pr, TablePart& part) {
  Rows rows;
  for (RowLabelEntry& row : part.rows) {
    if (!row.IsData()) continue;
    // A lone score becomes a range of no width, from which a neighbour's open range can start.
    if (!IsNumber(row.low) && !IsNumber(row.high)) row.low = row.high = row.value;
    rows.push_back(&row);
  }
  CloseRanges(rows, &RowLabelEntry::low, &RowLabelEntry::high);
  // Goes backwards, so each open high end takes the low end of a following row, including lows
  // just filled in.
  CloseRanges(Reversed(rows), &RowLabelEntry::high, &RowLabelEntry::low);
  for (RowLabelEntry* row : rows) {
    if (IsNumber(row->value) || !IsNumber(row->low) || !IsNumber(row->high)) continue;
    row->value = (row->low + row->high) * 0.5;
    part.hasScores = true;
  }
  CheckOrder(pr, part, rows);
  if (part.opt.IsOn(Opt::PSV)) part.psvWidth = ScoreWidth(part, rows);
}

}  // namespace zq::print
