/*
 * Adds up, record by record, what stands in a range of raw columns, in an array of doubles held by
 * the report, and later prints that array with a row of figures for each column. CountHoles and
 * PrintHolecount both get the array from CounterWords, so the operands that locate and size it
 * must agree between them. The raw mode decides what a column's slots mean, in counting and again
 * in printing, and the counters do not record it: it has to be the same both times.
 */
#include "engine/report/holecounts.h"

#include <algorithm>
#include <array>
#include <bit>
#include <string>

#include "engine/record/raw_columns.h"
#include "engine/report/data_report.h"
#include "engine/report/label_texts.h"
#include "engine/report/number_text.h"
#include "framework/text/numbers.h"
#include "framework/text/strings.h"
#include "framework/undefined.h"
#include "platform/code_page.h"

namespace zq::engine {
namespace {

// The counters of one statement are doubles: two for the whole range, then a set for each column.
constexpr std::size_t kOccurrences = 0;
constexpr std::size_t kTotal = 1;
constexpr std::size_t kFirstColumn = 2;
// Characters use only the first 15 slots, but both kinds reserve 18, so a column's place does not
// depend on the raw mode.
constexpr std::size_t kCountersPerColumn = 18;

// For punches a column's set begins with the twelve rows; for characters with '+', '-' and the
// digits.
constexpr std::size_t kNoPunch = 12;  // Then one, two, and three or more.
// Punches times weight: three punches in a record of weight 2 add 6 here and 2 to kAnyPunch.
constexpr std::size_t kPunchSum = 16;
constexpr std::size_t kAnyPunch = 17;
constexpr std::u16string_view kCountedCharacters = u"+-0123456789";
// Equals the length of kCountedCharacters, so lengthening that string means moving these three
// slots.
constexpr std::size_t kOtherCharacter = 12;
constexpr std::size_t kAnyCharacter = 13;
constexpr std::size_t kBlank = 14;

// A view that owns nothing: copies change the same words, so it can be passed by value.
class Counters {
 public:
  explicit Counters(std::uint16_t* words) : words_(words) {}

  double operator[](std::size_t index) const { return GetNumber<double>(At(index)); }
  void Add(std::size_t index, double amount) { SetNumber(At(index), (*this)[index] + amount); }
  // To be called on the whole statement's view, as it skips the two leading counters. Column 2
  // begins at counter 2 + 2 * 18 = 38, and its slots then count from 0.
  Counters Column(std::size_t column) const {
    return Counters(At(kFirstColumn + column * kCountersPerColumn));
  }

 private:
  std::uint16_t* At(std::size_t index) const { return words_ + index * sizeof(double) / 2; }

  std::uint16_t* words_;
};

// Ten columns need 2 + 10 * 18 = 182 counters, or 1456 bytes. A null result is left to the
// callers.
std::uint16_t* CounterWords(COMTXI& tx, const Instruction& in) {
  const std::size_t counters = kFirstColumn + std::size_t{in.U32(3)} * kCountersPerColumn;
  return tx.report.Counters(in.U32(5), counters * sizeof(double));
}

void CountPunches(Counters column, PunchWord punches, double weight) {
  for (std::size_t row = 0; row < kPunchRows; ++row) {
    if ((punches & RowBit(row)) != 0) column.Add(row, weight);
  }
  const int count = std::popcount(punches);
  // No punch goes to slot 12, two go to 14, and five, capped at 3, go to 15.
  column.Add(kNoPunch + static_cast<std::size_t>(std::min(count, 3)), weight);
  column.Add(kPunchSum, count * weight);
  if (count > 0) column.Add(kAnyPunch, weight);
}

void CountCharacter(Counters column, char16_t character, double weight) {
  // A blank stays out of kAnyCharacter, so these two slots together cover the column's whole
  // weight.
  if (character == u' ') return column.Add(kBlank, weight);
  // '-' is found at 1 and '0' at 2; npos, for a character not in the list, is cut down to slot 12.
  column.Add(std::min(kCountedCharacters.find(character), kOtherCharacter), weight);
  column.Add(kAnyCharacter, weight);
}

struct Layout {
  std::string_view heading;
  std::size_t counters;
  std::size_t closingColumnAt;  // The offset at which a line repeats its column number.
};

// The figures end at offset 6 + 18 * 6 + 1 = 115, short of the closing number at 118.
constexpr Layout kPunchLayout = {
    "  COL      V     X     0     1     2     3     4     5     6     7     8     9"
    "    C0    C1    C2   C3+    SUM    NB   COL",
    kCountersPerColumn, 118};
constexpr Layout kCharacterLayout = {
    "  COL     '+'   '-'    0     1     2     3     4     5     6     7     8     9"
    "    OTH   ANY   BL   COL",
    kBlank + 1, 100};

constexpr std::size_t kFieldWidth = 6;
constexpr std::size_t kColumnsPerPage = 20;
constexpr std::size_t kDoubleColumnsPerPage = 16;  // With both counts and percentages.

enum class Figures {
  Counts,
  PercentagesAlone,  // With a sign in the last place of each field.
  PercentagesBelow,  // Aligned with the counts above them.
};

// Every field of a line, behind the blanks that leave room for the column's number.
std::u16string FiguresLine(const COMTXI& tx, const Layout& layout, Counters column, double total,
                           Figures figures) {
  const FormatOptions& options = tx.run.opt;
  const NumberMarks marks{OptionCharacter(tx.run, Opt::CAZ), OptionCharacter(tx.run, Opt::CNZ),
                          OptionCharacter(tx.run, Opt::CUV)};
  const bool percent = figures != Figures::Counts;
  const int decimals = options.Number(percent ? Opt::DPR : Opt::DPT);
  // The extra blank puts the last digit of a percentage, which has a sign or blank behind it,
  // under the last digit of the count.
  std::u16string line(figures == Figures::PercentagesBelow ? kFieldWidth + 1 : kFieldWidth, u' ');
  for (std::size_t k = 0; k < layout.counters; ++k) {
    // The SUM field is one wider, as one record can add several punches. A percentage gives up one
    // place to its sign.
    const std::size_t width = kFieldWidth + (k == kPunchSum ? 1 : 0) - (percent ? 1 : 0);
    // With a total of 0 nothing is divided, and the counter itself fills the field.
    const double value = percent && total != 0 ? 100 * column[k] / total : column[k];
    // A bracketed negative comes back one character longer than the width; the cut keeps the later
    // fields in place.
    line += TX_FormatNumber(options, value, width, decimals, marks).substr(0, width);
    if (percent)
      line += figures == Figures::PercentagesAlone || options.IsOn(Opt::PCS) ? u'%' : u' ';
  }
  return line;
}

std::string CountText(double count) {
  std::string text = DoubleToText(count);
  if (text.ends_with(".0")) text.resize(text.size() - 2);
  return text;
}

void StartHolecountPage(COMTXI& tx, const Layout& layout, Counters counters,
                        const std::u16string& title) {
  TX_ReportPage(tx, NewPage::Always);
  std::string counts = " Occurrences " + CountText(counters[kOccurrences]);
  if (counters[kTotal] != counters[kOccurrences])
    counts += ". Total " + CountText(counters[kTotal]);
  TX_WriteReportLine(tx.run, tx.report, AnsiToWide(counts) + u"   " + title);
  TX_WriteReportLine(tx.run, tx.report, " ");
  TX_WriteReportLine(tx.run, tx.report, layout.heading);
}

}  // namespace

Flow CountHoles(COMTXI& tx, const Instruction& in) {
  if (tx.run.noLsum) return Flow::Next;
  std::uint16_t* const words = CounterWords(tx, in);
  // The range is checked before any counter changes, so a faulting record leaves the counts as
  // they were.
  if (words == nullptr || !tx.raw.Holds(in.U32(1), in.U32(3))) return Flow::Fault;
  tx.report.holecountUsed = true;

  Counters counters(words);
  // A record of undefined weight still counts as an occurrence but adds nothing to the total or
  // the columns.
  const double weight = tx.reg.weight == kUndefinedReal ? 0 : tx.reg.weight;
  counters.Add(kOccurrences, 1);
  counters.Add(kTotal, weight);
  for (std::size_t i = 0, first = in.U32(1); i < in.U32(3); ++i) {
    if (tx.raw.mode == RawMode::Binary) {
      CountPunches(counters.Column(i), tx.raw.codes[first + i], weight);
    } else {
      CountCharacter(counters.Column(i), ColumnCharacter(tx.raw, first + i), weight);
    }
  }
  return Flow::Next;
}

void PrintHolecount(COMTXI& tx, const Instruction& in) {
  std::uint16_t* const words = CounterWords(tx, in);
  if (words == nullptr) return;
  const Counters counters(words);
  const Layout& layout = tx.raw.mode == RawMode::Binary ? kPunchLayout : kCharacterLayout;
  const std::u16string title = JoinedLabel(LabelLines(tx, in.U32(7)));
  const bool percentages = tx.run.opt.IsOn(Opt::RTT);
  // Without RTT counts are printed whatever PRC says, so a line is never left without figures.
  const bool counts = tx.run.opt.IsOn(Opt::PRC) || !percentages;
  const std::size_t columnsPerPage =
      counts && percentages ? kDoubleColumnsPerPage : kColumnsPerPage;

  for (std::size_t i = 0; i < in.U32(3); ++i) {
    // Also true for the first column, which opens the first page; 45 columns with counts alone
    // start pages at 0, 20 and 40.
    if (i % columnsPerPage == 0) StartHolecountPage(tx, layout, counters, title);
    const auto figuresLine = [&](Figures figures) {
      return FiguresLine(tx, layout, counters.Column(i), counters[kTotal], figures);
    };
    const std::u16string number = AnsiToWide(std::to_string(in.U32(1) + i));
    std::u16string line = figuresLine(counts ? Figures::Counts : Figures::PercentagesAlone);
    // Right-aligns the number in the six leading blanks: 12 replaces offsets 4 and 5.
    line.replace(kFieldWidth - std::min(number.size(), kFieldWidth), number.size(), number);
    line.resize(layout.closingColumnAt, u' ');
    TX_WriteReportLine(tx.run, tx.report, line + number);
    if (counts && percentages)
      TX_WriteReportLine(tx.run, tx.report, figuresLine(Figures::PercentagesBelow));
    TX_WriteReportLine(tx.run, tx.report, " ");
  }
}

}  // namespace zq::engine
