/*
 * Keeps the items of all data sets in one shared vector, pp.items, where a set is just the offset
 * of its first item and a count. Appending always goes to the end of the vector, so a set has to
 * be filled before the next one is started.
 */
#include "preproc/data_items.h"

#include <algorithm>
#include <utility>

#include "framework/text/strings.h"
#include "preproc/arithmetic.h"
#include "preproc/indexes.h"
#include "preproc/reader/reader.h"
#include "preproc/report.h"

namespace zq::preproc {

void PPStartDataSet(const ZQPPVARS& pp, PPIndex& dataSet) {
  PPSetIndexNumber(dataSet, static_cast<std::int32_t>(pp.items.size()));
  dataSet.count = 0;
}

int PPAppendItem(ZQPPVARS& pp, PPIndex& dataSet, DataItem item) {
  if (pp.items.size() >= kMaxItems.most) return PPFailLimit(pp, kMaxItems);
  pp.items.push_back(std::move(item));
  ++dataSet.count;
  return 0;
}

DataItem& ItemOf(ZQPPVARS& pp, const PPIndex& dataSet, std::int32_t n) {
  // With number 40, item 1 is items[40]. Nothing is checked here, so n must already be in range
  // and the number set.
  return pp.items[static_cast<std::size_t>(*dataSet.number + n - 1)];
}

std::optional<std::string> PPGetItemText(ZQPPVARS& pp, const PPIndex& dataSet, std::int32_t n) {
  if (n >= 1 && !PPIndexNumber(pp, dataSet)) return std::nullopt;
  if (n < 1 || n > dataSet.count) {
    PPFail(pp, ScriptError::FaultyDataSetReference);
    return std::nullopt;
  }

  const DataItem& item = ItemOf(pp, dataSet, n);
  // The length is cut before characters are dropped, and in UTF-8 text by CutUtf8.
  std::string text(pp.run.zqvars.utf8Text ? CutUtf8(item.text, kMaxTextLength)
                                          : item.text.substr(0, kMaxTextLength));
  // Dropping the carriage return first turns a CR LF pair into one space.
  std::erase_if(text, [](char c) { return c == '\0' || c == '\r'; });
  std::ranges::replace(text, '\n', ' ');
  if (item.expand) return PPExpandText(pp, std::move(text));
  return text;
}

std::optional<std::string> PPIndexValueText(ZQPPVARS& pp, const PPIndex& dataSet) {
  if (PPMatchWord(pp, ".") != 0) return std::nullopt;
  if (PPMatchChar(pp, '#')) return std::to_string(dataSet.count);
  const std::optional<std::int32_t> n = PPArith(pp);
  return n ? PPGetItemText(pp, dataSet, *n) : std::nullopt;
}

}  // namespace zq::preproc
