/*
 * Places the fields one after another and gives the record its length. Locations that an entry
 * list has set are kept, gaps before them are not filled, and the result is then checked for
 * overlaps. On cards a field moves whole to the next card when it would run past column 80.
 */
#include "export/fields/locations.h"

#include <algorithm>

#include "export/fields/entry_list.h"
#include "framework/messages/reports.h"
#include "platform/code_page.h"

namespace zq::exporter {
namespace {

// The message for a field too wide for a card gives this number.
constexpr std::int64_t kCardDataColumns = kCardColumns - kCardSerialColumns;
static_assert(kCardDataColumns == 73);

constexpr std::int64_t FirstDataColumn(std::int64_t card) {
  // Card 1 takes data from 108 and card 2 from 208, behind the 7 serial columns.
  return card * kCardStride + kCardSerialColumns + 1;
}

bool LiesOnOneCard(const ExportField& field) {
  const std::int64_t card = field.location / kCardStride;
  return card >= 1 && field.location >= FirstDataColumn(card) &&
         field.LastColumn() <= card * kCardStride + kCardColumns;
}

// Of the locations that an entry list gave. A value laid over another would be lost.
int CheckListedLocations(const ExportCtx& ex) {
  std::vector<const ExportField*> byLocation;
  for (const ExportField& field : ex.fields) byLocation.push_back(&field);
  std::ranges::stable_sort(byLocation, {}, &ExportField::location);

  std::int64_t lastUsed = 0;
  for (const ExportField* field : byLocation) {
    const bool offCard = ex.format.Layout() == DataLayout::Cards && !LiesOnOneCard(*field);
    if (offCard || field->location <= lastUsed) return ReportFaultyEntry(ex, *field->var);
    lastUsed = field->LastColumn();
  }
  return 0;
}

}  // namespace

int EX_AssignLocations(ExportCtx& ex) {
  if (ex.format.IsDelimited() && ex.choices.dtvMode != DtvMode::Measure) return 0;
  const bool cards = ex.format.Layout() == DataLayout::Cards;
  std::int64_t next = cards ? FirstDataColumn(1) : 1;
  for (ExportField& field : ex.fields) {
    if (cards && field.Columns() > kCardDataColumns) {
      ReportMessageWithWideText(ex.run, Message::FieldWiderThanCard, Utf8ToWide(field.outName));
      return -1;
    }
    if (field.location == 0) {
      field.location = next;
      // With `next` at 175, a field of 10 columns would end at 184, past 180, and so goes to 208.
      if (cards && !LiesOnOneCard(field)) field.location = FirstDataColumn(next / kCardStride + 1);
    }
    // A listed field may lie before those already placed; the maximum keeps `next` from going back
    // over them.
    next = std::max(next, field.LastColumn() + 1);
  }
  if (ex.choices.dtvMode == DtvMode::Locations && CheckListedLocations(ex) != 0) return -1;

  // On cards this is a location, not a count of characters: a last field that ends in column 12 of
  // card 2 gives 212.
  ex.recordLength = next - 1;
  if (ex.recordLength > static_cast<std::int64_t>(kMaxRecordLength) &&
      ex.format.Layout() != DataLayout::Internal) {
    ReportMessage(ex.run, Message::RecordTooLong);
  }
  return 0;
}

}  // namespace zq::exporter
