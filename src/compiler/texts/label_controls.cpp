/*
 * Reads one letter control with its argument into the last element of a text, and finds the
 * controls that do nothing where they stand. ReadLabelControl marks the letter as set and lets
 * ReadArgument store the value through the reader functions. A faulty letter or argument gives -1
 * with the error pending, while a control that is merely repeated, misplaced or without effect
 * gets a warning and reading goes on.
 */
#include "compiler/texts/label_controls.h"

#include <string_view>

#include "compiler/code/format_settings.h"
#include "compiler/listing/diagnostics.h"
#include "compiler/reader/constants.h"
#include "compiler/reader/statement_reader.h"
#include "compiler/work_area.h"

namespace zq::compiler {
namespace {

// These letters double as the values of LabelControl. J and M are absent because ReadBracketed
// copies them as placeholders before it would come here.
constexpr std::string_view kControlLetters = "ABCDEFGHIKLOPQRSTUVXYZ";
constexpr std::string_view kHeadingLetters = "EGIKPU";
// They stand for the digits 1 to 4 of a rank group.
constexpr std::string_view kRankLetters = "BENP";
constexpr char kDeepestRankLevel = '8';

// With both rows and columns each letter counts. Rows alone have no use for T and Y, nor columns
// alone for A, C, E, G, H and L.
bool HasEffect(TextKinds kinds, char letter) {
  const bool rows = kinds.Has(TextKind::V);
  const bool columns = kinds.Has(TextKind::H);
  if (rows) return columns || !IsOneOf(letter, "TY");
  if (columns) return !IsOneOf(letter, "ACEGHL");
  return kinds.Has(TextKind::Special) || IsOneOf(letter, "UF");
}

// An empty value means that the reader has met a fault, so the field keeps what it had.
template <typename Field, typename Value>
int Store(Field& field, const std::optional<Value>& value) {
  if (!value) return -1;
  field = static_cast<Field>(*value);
  return 0;
}

// "=" option list
int ReadSettings(COMRTI& rt, OptionPairs& pairs) {
  if (rtexpect(rt, '=', RunMessage::ExpectedEquals) != 0) return -1;
  return Store(pairs, rtfmtPairs(rt));
}

// level ("B" | "E" | "N" | "P")
int ReadRankGroup(COMRTI& rt, std::uint32_t& rankGroup) {
  const char level = Current(rt);
  if (level < '1' || level > kDeepestRankLevel) return Fail(rt, RunMessage::FaultyRankingControl);
  rtgetc(rt);
  if (!IsOneOf(Current(rt), kRankLetters)) return Fail(rt, RunMessage::FaultyRankingControl);
  auto value = static_cast<std::uint32_t>(kRankLetters.find(Current(rt)) + 1);
  rtgetc(rt);
  // The level picks the decimal place: "3N" gives 3 for N, times 10 twice, so 300 is added. With
  // "1B" as well the group is 301.
  for (char place = '1'; place < level; ++place) value *= 10;
  rankGroup += value;
  return 0;
}

// The reset formats go to the text as a whole, the other arguments to its last element. Letters
// without an argument end in the default case.
int ReadArgument(COMRTI& rt, LabelControl control, TextItem& text) {
  LabelControls& controls = text.elements.back().controls;
  switch (control) {
    case LabelControl::Decimal:
      return Store(controls.decimal, rtint16(rt));
    case LabelControl::IndentFigures:
      return Store(controls.indentFigures, rtint16(rt));
    case LabelControl::CarryOverflow:
      return Store(controls.carryOverflow, rtint16(rt));
    case LabelControl::HighValue:
      return Store(controls.highValue, rtreal(rt));
    case LabelControl::LowValue:
      return Store(controls.lowValue, rtreal(rt));
    case LabelControl::ValueScore:
      return Store(controls.valueScore, rtreal(rt));
    case LabelControl::RankGroup:
      return ReadRankGroup(rt, controls.rankGroup);
    case LabelControl::SetFormats:
      return ReadSettings(rt, controls.setFormats);
    case LabelControl::FormatResponse:
      return ReadSettings(rt, controls.formatResponse);
    case LabelControl::ResetFormats:
      return ReadSettings(rt, text.resetFormats);
    default:
      return 0;
  }
}

}  // namespace

int ReadLabelControl(COMRTI& rt, TextKinds kinds, TextItem& text) {
  const char letter = Current(rt);
  if (!IsOneOf(letter, kControlLetters)) return Fail(rt, RunMessage::UnrecognisedLabelControl);
  const auto control = static_cast<LabelControl>(letter);
  TextElement& element = text.elements.back();
  // The rank group may come again, since each one adds a digit. For the others a later value
  // replaces the earlier one.
  if (element.controls.Has(control) && control != LabelControl::RankGroup) {
    rterror(rt, RunMessage::LabelControlAlreadySet);
  }
  element.controls.Set(control);
  rtgetc(rt);
  if (ReadArgument(rt, control, text) != 0) return -1;
  if (!HasEffect(kinds, letter)) rterror(rt, RunMessage::LabelControlIgnored);
  if (control == LabelControl::ResetFormats &&
      (text.elements.size() > 1 || element.lines.size() > 1)) {
    rterror(rt, RunMessage::KControlNotFirst);
  }
  return 0;
}

void CheckHeadingControls(COMRTI& rt, const LabelControls& controls) {
  for (const char letter : kControlLetters) {
    if (controls.Has(static_cast<LabelControl>(letter)) && !IsOneOf(letter, kHeadingLetters)) {
      rterror(rt, RunMessage::LabelControlIgnored);
    }
  }
}

}  // namespace zq::compiler
