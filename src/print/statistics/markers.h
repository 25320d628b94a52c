// Significance markers: how a confidence level becomes letters or symbols, and what a marker code
// prints. A level is a whole percentage from 0 to 100, where 100 stands for 99.9 and above.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "print/model/marker_codes.h"

namespace zq::print {

// The code of the text, which is added if it is new: kNoMarker for an empty text, nothing when the
// pool is full.
std::optional<int> PR_MarkerPool(MarkerPool& pool, const std::u16string& text);

// The options that say which markers a table shows. A threshold below 1 or above 100 is never met.
struct MarkerStyle {
  int levelA = 0;  // SLA to SLD.
  int levelB = 0;
  int levelC = 0;
  int levelD = 0;
  char16_t symbolA = u'+';     // SMA
  char16_t symbolB = u'+';     // SMB
  char16_t checkLimit = u'<';  // CLM
};

// What any marker code prints.
std::u16string MarkerText(const MarkerPool& pool, const MarkerStyle& style, int code);

// The level of a probability.
int PR_ConfidencePercent(double p);
// Its confidence as a percentage cut to one decimal; undefined below 50.
double PR_ConfidenceTenths(double p);

enum class Direction { Lower, Higher };

// The symbol for a difference from the rest of the total; empty below level A.
std::u16string PR_SymbolMarker(const MarkerStyle& style, int level, Direction direction);

// The marker that names a lower column by its letter; empty below level A. In a banner whose
// letters are all lower case, level B shows as upper case.
std::u16string PR_LetterMarker(const MarkerStyle& style, int level, std::u16string_view letter,
                               bool lowerCaseBanner);

}  // namespace zq::print
