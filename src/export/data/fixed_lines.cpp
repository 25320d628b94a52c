/*
 * Builds a respondent's line by blanking it and then dropping each field's value at its own
 * location, so an empty value needs no writing. Plain layouts are written straight into the
 * caller's buffer. For cards the whole record is first laid out in columns_ and PutCards then cuts
 * it into lines. The record counter and value_ are kept between calls, so records must come in
 * order, one call of Put each.
 */
#include "export/data/fixed_lines.h"

#include <algorithm>

#include "export/data/values.h"
#include "export/fields/locations.h"
#include "export/output_file.h"

namespace zq::exporter {
namespace {

constexpr int kRecordNumberDigits = 5;
constexpr int kCardNumberDigits = 2;

// For number 42 and 5 digits, three zeros go out first and the digits follow: 00042.
char* PutZeroFilled(char* out, std::int64_t number, int digits) {
  char text[kNumberSlack];
  char* const end = PutInteger(text, number);
  return std::copy(text, end, std::fill_n(out, digits - (end - text), '0'));
}

}  // namespace

FixedLines::FixedLines(const ExportCtx& ex)
    : ex_(ex), textForm_(TextFormOf(kIdfVersion, ex.run.zqvars.utf8Text)) {
  // Locations on cards count from card 1 at one full stride, so the block before it exists here
  // but is never written. An empty columns_ is how Put knows that the layout has no cards.
  if (ex.format.Layout() == DataLayout::Cards) {
    columns_.resize((ex.recordLength / kCardStride + 1) * kCardStride);
  }
  int longest = 0;
  for (const ExportField& field : ex.fields) longest = std::max(longest, field.length);
  value_.resize(longest + kNumberSlack);
}

std::size_t FixedLines::MostBytes() const {
  return std::max<std::size_t>(columns_.size(), ex_.recordLength + kLineEnd.size());
}

void FixedLines::PlaceField(const ExportField& field, const std::uint16_t* record, char* place) {
  char* const value = value_.data();
  if (field.kind == VarType::Character) {
    const char* end = PutText(value, field, record, textForm_, kEncoding);
    std::copy_n(value, std::min<std::ptrdiff_t>(end - value, field.width), place);
  } else if (!field.allCodes) {
    // The value is written aside first because its length decides where it starts: "42" in 5
    // columns moves place by 3, and the skipped columns stay blank.
    char* const end = PutScalar(value, field, record, losses_);
    // Most values are one character, too short to be worth a call.
    place += field.Columns() - (end - value);
    for (const char* c = value; c != end; ++c) *place++ = *c;
  } else if (field.spread) {
    // One field holds all the slots here. Codes past the repeats are left out, and the value
    // counts as one loss however many there are.
    int slot = 0;
    ForEachCode(field, record, [&](int code) {
      if (++slot <= field.repeats) place = PutAligned(place, code, field.width, losses_);
    });
    if (slot > field.repeats) ++losses_.codesDropped;
  } else {
    PutFlags(place, field, record);
  }
}

char* FixedLines::PutCards(char* out) {
  ++recordNumber_;
  for (std::int64_t card = 1; card * kCardStride < std::ssize(columns_); ++card) {
    char* const serial = value_.data();
    // The inner call returns where the card number goes: record 12, card 3 gives 0001203.
    PutZeroFilled(PutZeroFilled(serial, recordNumber_, kRecordNumberDigits), card,
                  kCardNumberDigits);
    out = std::copy_n(serial, kCardSerialColumns, out);
    out = std::copy_n(&columns_[card * kCardStride + kCardSerialColumns],
                      kCardColumns - kCardSerialColumns, out);
    out = std::ranges::copy(kLineEnd, out).out;
  }
  return out;
}

char* FixedLines::Put(char* out, const std::uint16_t* record) {
  const bool cards = !columns_.empty();
  char* const line = cards ? columns_.data() : out;
  // columns_ still holds the previous respondent, and PlaceField leaves the columns of empty
  // values alone.
  std::fill_n(line, cards ? std::ssize(columns_) : ex_.recordLength, ' ');
  for (const ExportField& field : ex_.fields) PlaceField(field, record, line + field.location - 1);
  return cards ? PutCards(out) : std::ranges::copy(kLineEnd, out + ex_.recordLength).out;
}

}  // namespace zq::exporter
