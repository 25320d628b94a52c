// Significance markers: how a confidence level becomes letters or symbols, and the pool that holds
// the texts. A level is a whole percentage from 0 to 100, where 100 stands for 99.9 and above.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace zq::print {

// The marker code of a cell. 1 to 4 are the symbols of the levels A to D, negated for a figure
// that is significantly lower.
inline constexpr int kNoMarker = 0;
inline constexpr int kCheckLimitAMarker = 5;
inline constexpr int kCheckLimitBMarker = 6;
inline constexpr int kFirstPoolMarker = 10;  // This and higher codes are texts of the pool.

// The marker texts of one print unit, each held once.
struct MarkerPool {
  std::vector<std::u16string> texts;
  std::unordered_map<std::u16string, int> codes;
  std::size_t length = 1;  // Characters in use, counting a terminator for each text.
  bool overflowReported = false;
};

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
