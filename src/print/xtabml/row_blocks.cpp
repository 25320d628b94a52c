/*
 * Builds the data section of an XtabML table. CountBlock and StatisticBlock turn a row into a
 * block with one optional string of cells per statistic type, and DataText writes the types that
 * occur, followed by the rows. Every string of cells is made by XT_WriteCell, which asks a
 * function for the value of each printed column, so the cells of all types line up.
 */
#include "print/xtabml/row_blocks.h"

#include <algorithm>

#include "framework/text/numbers.h"
#include "framework/text/xml.h"
#include "platform/code_page.h"
#include "print/data_files.h"
#include "print/figures/cell_rules.h"
#include "print/statistics/table_statistics.h"
#include "print/text/text_store.h"

namespace zq::print {
namespace {

// Indexes into kStatisticTypes.
constexpr std::size_t kCountType = 0;
// The value of a PercentKind is added to this, so the percentage types must stand in
// kStatisticTypes in the order of that enum.
constexpr std::size_t kFirstPercentType = 1;
constexpr std::size_t kStatisticType = 5;
constexpr std::size_t kMarkerType = 6;

// Holds references and a pointer to the caller's data, so it must not outlive the call that makes
// it.
struct Row {
  COMPRI& pr;
  const TablePart& part;
  const RowLabelEntry& entry;
  const RowValues* counts;  // Null for a statistic.
};

template <typename Value>
std::u16string XT_WriteCell(const Row& row, Value valueOf) {
  std::u16string values;
  for (const ColLabelEntry& column : row.pr.unit.cols) {
    if (!column.IsPrinted()) continue;
    values += u"<v>";
    // A column without a value still gets an empty <v></v>, which keeps the later columns in
    // place. Escaping is done here, so `valueOf` must return plain text.
    values += XmlEscapedW(valueOf(column));
    values += u"</v>";
  }
  return values;
}

std::optional<std::u16string> MaskValue(const Row& row, const ColLabelEntry& column) {
  // `bases` is dereferenced unchecked, so it must be set for every row whose cells are tested for
  // a mask.
  const Mask mask = MaskOf(row.pr, row.part, column, *row.entry.figures.bases, row.counts);
  if (mask == Mask::None) return std::nullopt;
  return std::u16string(mask == Mask::MinShow ? u"<<" : kSmallBaseMark);
}

// Empty where the pages show a blank; otherwise an undefined value is written as 0.
std::u16string NumberValue(const Row& row, double value, int decimals, char16_t zeroCharacter) {
  if (!IsNumber(value)) {
    if (row.entry.cuvChar == u' ') return {};
    value = 0;
  } else if (value == 0 && zeroCharacter == u' ') {
    return {};
  }
  // Without rounding the decimals are ignored and the number is written by DoubleToText.
  std::string text =
      row.pr.run.xtabmlRounded ? DoubleToTextFixed(value, decimals) : DoubleToText(value);
  if (text.ends_with('.')) text.pop_back();
  return Utf8ToWide(text);
}

std::u16string FigureValue(const Row& row, const ColLabelEntry& column, double value,
                           int decimals) {
  // A text cell holds a reference in place of a figure, so it has to be recognised before the
  // value is treated as a number.
  if (PR_ValueClass(value) == ValueClass::Text) return CellText(row.pr, row.part, value);
  // A column's own decimals win over those passed in, where Figures has already put the row's
  // before the table's. With 1 for the column, 2 for the row and 0 for the table, one decimal is
  // used.
  return NumberValue(row, value, column.decimalsFig.value_or(decimals), row.entry.cazChar);
}

std::u16string Figures(const Row& row, const std::vector<double>& values, int tableDecimals) {
  return XT_WriteCell(row, [&](const ColLabelEntry& column) -> std::u16string {
    if (column.percentagesOnly) return {};
    // The mask comes before the figure, so that a masked cell shows only its mark.
    if (const auto mask = MaskValue(row, column)) return *mask;
    return FigureValue(row, column, values[column.Position()],
                       row.entry.decimals.value_or(tableDecimals));
  });
}

std::u16string Percentages(const Row& row, PercentKind kind) {
  const int decimals = row.part.opt.Number(Opt::DPR);
  return XT_WriteCell(row, [&](const ColLabelEntry& column) -> std::u16string {
    if (!ColumnShowsPercent(row.part, column, kind)) return {};
    if (const auto mask = MaskValue(row, column)) return *mask;
    if (column.percentAsFigures) {
      // Such a column takes its value from the row's absolute figures and gets no '%', whatever
      // PCS says.
      return FigureValue(row, column, row.entry.Absolutes()[column.Position()], decimals);
    }
    const std::u16string number = NumberValue(
        row, row.entry.figures.Percentages(kind)[column.Position()], decimals, row.entry.czpChar);
    // An empty cell stays empty and does not become a lone '%'.
    return !number.empty() && row.part.opt.IsOn(Opt::PCS) ? number + u'%' : number;
  });
}

std::u16string Markers(const Row& row, const CellMarkerList& markers) {
  const MarkerStyle style = MarkerStyleOf(row.pr, row.part);
  return XT_WriteCell(row, [&](const ColLabelEntry& column) -> std::u16string {
    const int code = MarkerAt(markers, column.Position());
    // A cell without a marker holds one blank, not an empty value.
    return code == kNoMarker ? u" " : MarkerText(row.pr.markerPool, style, code);
  });
}

}  // namespace

RowBlock CountBlock(COMPRI& pr, const TablePart& part, const RowLabelEntry& entry) {
  const Row row{pr, part, entry, &entry.figures.values};
  RowBlock block;
  // A row that is not data always gets its figures; a data row gets them only with PRC on and when
  // it is not limited to percentages.
  if (!entry.IsData() || (part.opt.IsOn(Opt::PRC) && !entry.percentagesOnly)) {
    block[kCountType] = Figures(row, entry.Absolutes(), part.opt.Number(Opt::DPT));
  }
  for (const PercentKind kind : kPercentKinds) {
    if (!HasPercentLine(entry, kind)) continue;
    block[kFirstPercentType + static_cast<std::size_t>(kind)] = Percentages(row, kind);
  }
  if (entry.IsData() && CanMarkRows(part)) {
    block[kMarkerType] = Markers(row, entry.figures.cellMarkers);
  }
  return block;
}

RowBlock StatisticBlock(COMPRI& pr, const TablePart& part, const RowLabelEntry& entry,
                        const StatisticRow& statistic) {
  // A statistic has no counts of its own, so MaskOf is given null for them and has only the bases
  // of `entry` to go by.
  const Row row{pr, part, entry, nullptr};
  RowBlock block;
  block[kStatisticType] = Figures(row, statistic.values, statistic.decimals);
  if (statistic.option == Opt::AVG && CanMarkMeans(pr.unit, part)) {
    block[kMarkerType] = Markers(row, statistic.markers);
  }
  return block;
}

std::u16string DataText(const std::vector<RowBlock>& blocks, bool withDataTypes) {
  std::u16string text;
  std::vector<std::size_t> present;
  for (std::size_t type = 0; type < kStatisticTypes.size(); ++type) {
    const auto hasType = [type](const RowBlock& block) { return block[type].has_value(); };
    // A type that no row has is not declared, and its cells are left out of every row.
    if (std::ranges::none_of(blocks, hasType)) continue;
    present.push_back(type);
    text.append(u"<statistic type=\"").append(kStatisticTypes[type].name);
    // The quote that closes the name is part of the datatype text; without it, the ending below
    // closes the name.
    if (withDataTypes) text.append(u"\" datatype=\"").append(kStatisticTypes[type].dataType);
    text += u"\"/>\r\n";
  }
  text += u"  <data>\r\n";
  for (std::size_t i = 0; i < blocks.size(); ++i) {
    text += u"   <r i=\"" + Utf8ToWide(std::to_string(i + 1)) + u"\">\r\n";
    for (const std::size_t type : present) {
      // Each row writes a cell for every declared type, so the position of a <c> tells its type.
      // If one row has only counts and another has counts and a percentage, the first writes <x/>
      // as its second cell.
      text += u"    <c>" + blocks[i][type].value_or(u"<x/>") + u"</c>\r\n";
    }
    text += u"   </r>\r\n";
  }
  return text + u"  </data>\r\n";
}

}  // namespace zq::print
