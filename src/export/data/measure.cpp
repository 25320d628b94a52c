/*
 * Finds how much room the stored data takes, in one pass over the records. PlanMeasures picks the
 * fields worth watching, MeasureRecord collects number ranges and code counts, and MeasureFields
 * turns the ranges into widths once the pass is over. The plan holds pointers into ex.fields, so
 * that vector must not grow or shrink until the widths are set; dropping fields therefore comes
 * last.
 */
#include "export/data/measure.h"

#include <algorithm>
#include <bit>

#include "export/data/values.h"
#include "export/survey.h"

namespace zq::exporter {
namespace {

// The longest number of a field is its least or its greatest.
template <typename Number>
struct Extent {
  ExportField* field;
  std::optional<std::pair<Number, Number>> range;

  void Include(Number value) {
    // The first value becomes both ends, so no made-up starting limit can enter the range.
    if (!range) range = {value, value};
    range = {std::min(range->first, value), std::max(range->second, value)};
  }

  // `put` writes a number as the data pass will.
  template <typename Put>
  void SetWidth(Put put) const {
    // A field without a single value keeps the width it had.
    if (!range) return;
    char text[kNumberSlack];
    // Both ends are written out because a sign takes room too: for -1200 and 999 the least is the
    // longer, with 5 characters against 3. The width only ever grows.
    for (const Number value : {range->first, range->second}) {
      field->width = std::max(field->width, static_cast<int>(put(text, value) - text));
    }
  }
};

struct Measures {
  std::vector<Extent<double>> reals;
  std::vector<Extent<std::int64_t>> integers;
  std::vector<ExportField*> multis;  // The first field of each variable.
};

Measures PlanMeasures(ExportCtx& ex) {
  Measures measures;
  // By reference, as the addresses of the elements themselves go into the plan.
  for (ExportField& field : ex.fields) {
    if (!field.stored) continue;
    if (field.kind == VarType::Real) measures.reals.push_back({&field});
    if (field.IsInteger()) measures.integers.push_back({&field});
    // Of a delimited format's 0 and 1 fields, nothing ever shows the repeats.
    const bool showsRepeats = field.spread || !ex.format.IsDelimited();
    if (field.kind == VarType::Multi && field.slot == 1 && showsRepeats) {
      measures.multis.push_back(&field);
    }
  }
  return measures;
}

int CodesPresent(const ExportField& field, const std::uint16_t* record) {
  int count = 0;
  ForEachFieldWord(field.bitOffset, field.length, [&](std::uint32_t word, std::uint16_t mask) {
    // The mask keeps neighbouring variables that share the word out of the count.
    count += std::popcount(static_cast<std::uint16_t>(record[field.word + word] & mask));
  });
  return count;
}

void MeasureRecord(Measures& measures, const std::uint16_t* record) {
  for (Extent<double>& extent : measures.reals) {
    const auto value = GetNumber<double>(record + extent.field->word);
    // A NaN fails this comparison as well, so it never reaches the range.
    if (value > kUndefinedReal) extent.Include(value);
  }
  for (Extent<std::int64_t>& extent : measures.integers) {
    const std::int64_t value = IntegerOf(*extent.field, record);
    if (value != kUndefinedInt64) extent.Include(value);
  }
  for (ExportField* field : measures.multis) {
    field->repeats = std::max(field->repeats, CodesPresent(*field, record));
  }
}

void DropUnfilledSlots(std::vector<ExportField>& fields) {
  int repeats = 1;
  for (ExportField& field : fields) {
    // Only slot 1 was measured, so its repeats are handed on to the fields behind it until the
    // next slot 1. This needs the fields of a variable in slot order.
    if (field.slot == 1) repeats = field.repeats;
    field.repeats = repeats;
  }
  // With 3 repeats and five spread fields, slots 4 and 5 go.
  std::erase_if(
      fields, [](const ExportField& field) { return field.spread && field.slot > field.repeats; });
}

}  // namespace

int MeasureFields(ExportCtx& ex) {
  Measures measures = PlanMeasures(ex);
  const auto measure = [&](const std::uint16_t* record) {
    MeasureRecord(measures, record);
    return 0;
  };
  // On failure no width has been changed and no field dropped, though repeats may already have
  // been raised.
  if (ForEachRecord(ex, measure) != 0) return -1;

  for (const Extent<double>& extent : measures.reals) {
    extent.SetWidth(
        [&](char* out, double value) { return PutReal(out, value, extent.field->decimals); });
  }
  for (const Extent<std::int64_t>& extent : measures.integers) extent.SetWidth(PutInteger);
  DropUnfilledSlots(ex.fields);
  return 0;
}

}  // namespace zq::exporter
