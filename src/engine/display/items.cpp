/*
 * Turns the current item of a display statement into text and adds it to the display line. The
 * caller first selects a variable or a raw location into tx.current; TX_ShowItem then appends it
 * either as list text, which moves to a new line when it passes the report width, or as CSV header
 * or value fields. The value is read according to its storage kind, from the raw columns for
 * locations and from the record words for variables. Label texts and the report of several codes
 * for a single variable use the same line.
 */
#include "engine/display/items.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "engine/faults.h"
#include "engine/record/counters.h"
#include "engine/record/raw_columns.h"
#include "engine/record/variables.h"
#include "engine/report/data_report.h"
#include "engine/report/label_texts.h"
#include "engine/report/listing.h"
#include "engine/report/number_text.h"
#include "framework/messages/log.h"
#include "framework/text/numbers.h"
#include "framework/text/run_text.h"
#include "framework/text/strings.h"
#include "framework/undefined.h"

namespace zq::engine {
namespace {

using Codes = std::vector<std::uint32_t>;

std::u16string NumberText(std::int64_t number) { return AnsiToWide(std::to_string(number)); }

// The value of the current item.

bool IsLocation(const COMTXI& tx) { return tx.current.entry == nullptr; }

bool IsCoded(const COMTXI& tx) {
  return tx.current.kind == StorageKind::Single || tx.current.kind == StorageKind::Multi;
}

// For variables only: their position is a record word, whereas for a location tx.current.first is
// a raw column.
const std::uint16_t* CurrentWords(const COMTXI& tx) { return tx.records.At(tx.current.first); }

// Codes count from 1 and bits from 0, so bit 0 gives code 1. In a Single variable the value 0
// means no code, and the list stays empty.
Codes CurrentCodes(const COMTXI& tx) {
  const VarDirEntry& variable = *tx.current.entry;
  Codes codes;
  if (tx.current.kind == StorageKind::Multi) {
    ForEachSetBit(CurrentWords(tx), variable.bitOffset, variable.bitCount,
                  [&](std::uint32_t bit) { codes.push_back(bit + 1); });
  } else if (const std::uint32_t code =
                 GetSingleCode(*CurrentWords(tx), variable.bitOffset, variable.bitCount)) {
    codes.push_back(code);
  }
  return codes;
}

std::int64_t CurrentInteger(const COMTXI& tx) {
  if (tx.current.kind == StorageKind::Int64) return GetNumber<std::int64_t>(CurrentWords(tx));
  // Other kinds count as undefined. A 32-bit value is widened together with its undefined value,
  // so callers compare with kUndefinedInt64 alone.
  if (tx.current.kind != StorageKind::Int32) return kUndefinedInt64;
  return Missing32To64(GetNumber<std::int32_t>(CurrentWords(tx)));
}

// Empty when it is undefined.
std::u16string CurrentNumber(const COMTXI& tx) {
  if (tx.current.kind == StorageKind::Real) {
    const double value = GetNumber<double>(CurrentWords(tx));
    return value == kUndefinedReal ? u"" : AnsiToWide(DoubleToText(value));
  }
  const std::int64_t value = CurrentInteger(tx);
  return value == kUndefinedInt64 ? u"" : NumberText(value);
}

std::u16string CurrentText(const COMTXI& tx) {
  constexpr std::size_t kLongestField = 2000;
  const CurrentVariable& item = tx.current;
  if (IsLocation(tx)) {
    const std::size_t width = item.last - item.first + 1;
    return ColumnsText(tx.raw, item.first, std::min(width, kLongestField));
  }
  std::u16string text;
  RecordTextFieldFetch(tx, {item.first, item.entry->length}, text);
  return text;
}

// At least one character stays.
std::u16string Trimmed(const std::u16string& text) {
  return text.substr(0, std::max<std::size_t>(RTrimW(text).size(), 1));
}

// Each of the codes as its number, or as its label.
std::vector<std::u16string> TX_ListCodeTexts(COMTXI& tx, const Codes& codes, bool asLabels) {
  const std::vector<Label> labels =
      asLabels ? CodeLabels(tx, *tx.current.entry) : std::vector<Label>();
  std::vector<std::u16string> texts;
  for (const std::uint32_t code : codes) {
    // The first label belongs to code 1. With five labels, code 7 has none and becomes {7}; when
    // numbers are wanted the list of labels is empty and it is a plain 7.
    std::u16string text = code <= labels.size() ? JoinedLabel(labels[code - 1]) : u"";
    if (text.empty()) text = asLabels ? u'{' + NumberText(code) + u'}' : NumberText(code);
    texts.push_back(std::move(text));
  }
  return texts;
}

// A text for every code of the variable, empty where the record does not have that code.
std::vector<std::u16string> TextPerCode(COMTXI& tx, bool asLabels) {
  const Codes codes = CurrentCodes(tx);
  const std::vector<std::u16string> present = TX_ListCodeTexts(tx, codes, asLabels);
  std::vector<std::u16string> texts(tx.current.entry->length);
  // With four codes of which the record has 2 and 4, the result is empty, 2, empty, 4. A code
  // beyond the variable's length has no place and ends the loop.
  for (std::size_t i = 0; i < codes.size() && codes[i] <= texts.size(); ++i) {
    texts[codes[i] - 1] = present[i];
  }
  return texts;
}

// Items as text.

std::u16string FixedCodes(COMTXI& tx) {
  constexpr std::size_t kCodeWidth = 5;
  const std::size_t shown = tx.current.kind == StorageKind::Multi ? 3 : 1;
  Codes codes = CurrentCodes(tx);
  if (codes.size() > shown) {
    RunMessageLogText(tx.run, RunMessage::TooManyListedValues, tx.current.entry->name);
  }
  // Keeps the number of fields constant: surplus codes, reported above, are cut off, and missing
  // ones become code 0. A Multi variable with codes 2 and 7 gives 2, 7 and 0.
  codes.resize(shown);
  std::string text;
  for (const std::uint32_t code : codes) text += FormatInt64Field(code, kCodeWidth);
  return AnsiToWide(text);
}

std::u16string FixedValue(COMTXI& tx) {
  constexpr std::size_t kRealWidth = 15;
  constexpr int kRealDecimals = 4;
  constexpr int kInt32Width = 10;
  constexpr int kInt64Width = 20;
  if (IsCoded(tx)) return FixedCodes(tx);
  if (tx.current.kind == StorageKind::Text || IsLocation(tx)) return CurrentText(tx);
  if (tx.current.kind == StorageKind::Real) {
    return TX_FormatNumber(tx.run.opt, GetNumber<double>(CurrentWords(tx)), kRealWidth,
                           kRealDecimals,
                           {.nearlyZero = OptionCharacter(tx.run, Opt::CNZ), .undefined = u'?'});
  }
  const int width = tx.current.kind == StorageKind::Int64 ? kInt64Width : kInt32Width;
  const std::int64_t value = CurrentInteger(tx);
  const std::string text = value == kUndefinedInt64 ? "?" : std::to_string(value);
  // The width is a minimum: 42 gets eight blanks before it in 10 places, while -2000000000 takes
  // 11 places instead of being cut.
  return AnsiToWide(Format("%*s", width, text.c_str()));
}

std::u16string FreeValue(COMTXI& tx, ItemForm form) {
  if (IsCoded(tx)) {
    const Codes codes = CurrentCodes(tx);
    if (codes.empty()) return u"empty";
    if (form.texts && form.columnPerCode) return JoinedLabel(TextPerCode(tx, true), u",");
    return JoinedLabel(TX_ListCodeTexts(tx, codes, form.texts), u";");
  }
  if (tx.current.kind == StorageKind::Text) return Trimmed(CurrentText(tx));
  if (IsLocation(tx)) {
    const std::u16string text = CurrentText(tx);
    return RTrimW(text).empty() ? u"blank" : text;
  }
  const std::u16string number = CurrentNumber(tx);
  return number.empty() ? u"undefined " : number;
}

std::u16string ItemValue(COMTXI& tx, ItemForm form) {
  if (tx.current.kind == StorageKind::RawColumn) {
    const PunchWord punches = ColumnPunches(tx.raw, tx.current.first);
    return punches == 0 ? u"blank" : AnsiToWide(GroupedPunchedRows(punches));
  }
  return tx.run.opt.IsOn(Opt::VWL) ? FreeValue(tx, form) : FixedValue(tx);
}

std::string ItemPrefix(const CurrentVariable& item, Naming naming) {
  const bool field = item.kind == StorageKind::RawField;
  // Leads to ` $(12-14) are ` for a field, ` $12 is ` for a column and ` $NAME is ` for a
  // variable.
  const std::string name = field                   ? Format("(%u-%u)", item.first, item.last)
                           : item.entry == nullptr ? std::to_string(item.first)
                                                   : item.entry->name;
  const char* const verb = naming == Naming::NameOnly ? ""
                           : naming == Naming::SetTo  ? "set to "
                           : field                    ? "are "
                                                      : "is ";
  return " $" + name + ' ' + verb;
}

// An item that does not fit behind the others begins a new line.
void AppendItem(COMTXI& tx, ItemForm form) {
  Display& display = tx.display;
  const std::size_t start = display.line.size();
  if (form.naming != Naming::Is || tx.run.opt.IsOn(Opt::VNL)) {
    AppendText(tx.run, display, ItemPrefix(tx.current, form.naming));
  }
  // Measured between prefix and value. At a width of 80, an item that starts after 70 characters
  // and has a prefix of 10 counts as full and moves as a whole, so its name is not parted from its
  // value. An item that begins the line has nothing before it and stays.
  const bool full = display.line.size() >= tx.report.reportWidth;
  if (form.naming != Naming::NameOnly) display.line += ItemValue(tx, form);
  if (start > 0 && (full || display.line.size() > tx.report.reportWidth)) TX_ShiftLine(tx, start);
}

// Items as fields.

void AppendField(COMTXI& tx, std::u16string_view text) {
  Display& display = tx.display;
  // The flag is cleared with the first field, so a separator stands before the later ones only.
  if (!std::exchange(display.firstField, false)) display.line += display.separator;
  display.line += text;
}

void AppendTextField(COMTXI& tx, std::u16string_view text) {
  if (tx.display.separator == u'\t') return AppendField(tx, text);
  AppendField(tx, Quoted(text));
}

void AppendHeaderFields(COMTXI& tx, ItemForm form) {
  const CurrentVariable& item = tx.current;
  if (IsLocation(tx)) {
    const std::u16string last = item.last == item.first ? u"" : u'-' + NumberText(item.last);
    return AppendField(tx, NumberText(item.first) + last);
  }
  const bool names = tx.listings.namesRow;
  std::u16string header = TextToWide(tx.run, item.entry->name);
  if (EqualsNoCase(item.entry->name, "IOBS")) {
    header = u"SERIAL";
  } else if (!names) {
    // A variable without a title falls back to its name with a $ in front.
    const std::u16string title = JoinedLabel(LabelLines(tx, item.entry->textVT));
    header = title.empty() ? u'$' + header : title;
  }
  const auto append = names ? AppendField : AppendTextField;
  // There must be as many headers as value fields, or the columns would shift: AppendCodeFields
  // writes one field for each code up to the variable's length, so the same count is used here.
  if (!IsCoded(tx) || !form.columnPerCode) return append(tx, header);
  for (int code = 1; code <= item.entry->length; ++code)
    append(tx, header + u'_' + NumberText(code));
}

void AppendCodeFields(COMTXI& tx, ItemForm form) {
  const auto append = form.texts ? AppendTextField : AppendField;
  if (form.columnPerCode) {
    // Codes that the record lacks still take up a field, empty and without quotes, to keep the
    // later fields in their columns.
    for (const std::u16string& text : TextPerCode(tx, form.texts)) {
      (text.empty() ? AppendField : append)(tx, text);
    }
  } else if (const Codes codes = CurrentCodes(tx); codes.empty()) {
    AppendField(tx, u" ");
  } else {
    append(tx, JoinedLabel(TX_ListCodeTexts(tx, codes, form.texts), u";"));
  }
}

void AppendValueFields(COMTXI& tx, ItemForm form) {
  if (IsCoded(tx)) return AppendCodeFields(tx, form);
  if (tx.current.kind == StorageKind::Text) return AppendTextField(tx, Trimmed(CurrentText(tx)));
  const std::u16string text = tx.current.kind == StorageKind::RawColumn
                                  ? AnsiToWide(PunchedRows(ColumnPunches(tx.raw, tx.current.first)))
                                  : (IsLocation(tx) ? CurrentText(tx) : CurrentNumber(tx));
  // Columns that hold a comma or a quote would otherwise shift every field behind them.
  if (text.find_first_of(u",\"") != std::u16string::npos) return AppendTextField(tx, text);
  AppendField(tx, RTrimW(text).empty() ? u" " : text);
}

}  // namespace

// In CSV the header flags decide first: EndCsvLine clears one after each header row, and values
// follow when both are off.
void TX_ShowItem(COMTXI& tx, ItemForm form) {
  if (tx.display.mode != DisplayKind::ListCsv) {
    AppendItem(tx, form);
  } else if (tx.listings.namesRow || tx.listings.labelsRow) {
    AppendHeaderFields(tx, form);
  } else {
    AppendValueFields(tx, form);
  }
}

void TX_ListTexts(COMTXI& tx, std::uint32_t position) {
  const Label label = LabelLines(tx, position);
  // In CSV a text is one quoted field, and it stands in the header rows as well.
  if (tx.display.mode == DisplayKind::ListCsv) return AppendField(tx, Quoted(JoinedLabel(label)));
  std::u16string& line = tx.display.line;
  for (const std::u16string& part : label) {
    const bool fits = line.empty() || line.size() + 1 + part.size() <= tx.report.reportWidth;
    // Each further line of the label begins a new line. The first stays if it fits with its blank:
    // at width 80, a line of 70 takes a part of 9 (70 + 1 + 9 = 80) but not one of 10.
    if (&part != &label.front() || !fits) ListDataRecord(tx);
    line += u' ' + part;
  }
}

void ReportSeveralCodes(COMTXI& tx) {
  constexpr std::size_t kLetterAndNumber = 6;
  constexpr std::size_t kCodesShown = 4;
  Display& display = tx.display;
  // Line, mode and current item are all replaced here, so a statement under way would lose them.
  display.line.clear();
  display.mode = tx.run.intEdit ? DisplayKind::Show : DisplayKind::List;
  ListRecordHeader(tx);
  CountDataError(tx.run, tx.errors);

  AppendText(tx.run, tx.display,
             RunMessageText(RunMessage::MoreThanOneValue).substr(kLetterAndNumber) + "    ");
  SelectVariable(tx.stage, tx.current, tx.lists.singleVar);
  TX_ShowItem(tx, {.naming = Naming::SetTo});
  const auto codes = tx.lists.a.Working();
  // The first code is left out, as the item before already shows the variable's value. With codes
  // 2, 5, 7, 8 and 9 this adds +5+7+8, and then +... for the rest.
  for (std::size_t i = 1; i < std::min(codes.size(), kCodesShown); ++i) {
    AppendText(tx.run, tx.display, "+" + std::to_string(codes[i]));
  }
  if (codes.size() > kCodesShown) AppendText(tx.run, tx.display, "+...");
  FlushDisplayLine(tx);
  TX_BumpCounter(tx, BuiltIn::XERRMS);
}

}  // namespace zq::engine
