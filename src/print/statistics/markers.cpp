/*
 * Turns confidence levels into marker text and gives marker texts integer codes. A probability
 * becomes a level, the level is held against the thresholds of a MarkerStyle, and the outcome is a
 * symbol or a letter. PR_MarkerPool hands out codes for such texts and MarkerText turns a code
 * back into text, so both must work on the same pool.
 */
#include "print/statistics/markers.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "framework/undefined.h"
#include "platform/code_page.h"

namespace zq::print {
namespace {

constexpr std::size_t kMarkerPoolCharacters = 200000;

// A threshold below 1 switches its level off, even for a level of 0.
bool Reaches(int level, int threshold) { return threshold >= 1 && level >= threshold; }

char16_t Directed(char16_t symbol, Direction direction) {
  return symbol == u'+' && direction == Direction::Lower ? u'-' : symbol;
}

// `grade` is 1 to 4 for the levels A to D. A single symbol is repeated; with two, the second is
// followed by a plus sign for each level beyond B.
std::u16string SymbolOfGrade(const MarkerStyle& style, std::size_t grade, Direction direction,
                             char16_t shownSymbolB) {
  if (grade == 1 || style.symbolA == style.symbolB) {
    return std::u16string(grade, Directed(style.symbolA, direction));
  }
  return shownSymbolB + std::u16string(grade - 2, u'+');
}

}  // namespace

std::optional<int> PR_MarkerPool(MarkerPool& pool, const std::u16string& text) {
  if (text.empty()) return kNoMarker;
  // Looked up before the room is checked, so a full pool still finds the texts it holds.
  if (const auto known = pool.codes.find(text); known != pool.codes.end()) return known->second;
  if (pool.length + text.size() > kMarkerPoolCharacters) return std::nullopt;
  // The code is the index in pool.texts plus an offset, so texts may only be added at the end.
  const int code = kFirstPoolMarker + static_cast<int>(pool.texts.size());
  pool.texts.push_back(text);
  pool.codes.emplace(text, code);
  pool.length += text.size() + 1;
  return code;
}

std::u16string MarkerText(const MarkerPool& pool, const MarkerStyle& style, int code) {
  if (code >= kFirstPoolMarker) return pool.texts[code - kFirstPoolMarker];
  if (code == kNoMarker) return {};
  if (code == kCheckLimitAMarker) return {style.checkLimit};
  if (code == kCheckLimitBMarker) return {style.checkLimit, style.checkLimit};
  // The remaining codes are grades with a sign: -3 is the third grade for a lower value.
  const Direction direction = code < 0 ? Direction::Lower : Direction::Higher;
  return SymbolOfGrade(style, std::abs(code), direction, Directed(style.symbolB, direction));
}

int PR_ConfidencePercent(double p) {
  const double confidence = 100 - 100 * p;
  // Written as a negation so that a NaN also ends as 0.
  if (!(confidence >= 0 && confidence <= 100)) return 0;
  // Cuts and does not round: p = 0.034 gives 96 and p = 0.002 gives 99, but p = 0.0005 gives 100.
  return confidence >= 99.9 ? 100 : static_cast<int>(confidence);
}

double PR_ConfidenceTenths(double p) {
  const double confidence = 100 - 100 * p;
  return confidence >= 50 && confidence <= 100 ? std::floor(confidence * 10) / 10 : kUndefinedReal;
}

std::u16string PR_SymbolMarker(const MarkerStyle& style, int level, Direction direction) {
  if (!Reaches(level, style.levelA)) return {};
  std::size_t grade = 1;
  if (Reaches(level, style.levelB)) {
    // D is asked before C, so it counts even when C is switched off.
    grade = Reaches(level, style.levelD) ? 4 : Reaches(level, style.levelC) ? 3 : 2;
  }
  return SymbolOfGrade(style, grade, direction, style.symbolB);
}

std::u16string PR_LetterMarker(const MarkerStyle& style, int level, std::u16string_view letter,
                               bool lowerCaseBanner) {
  if (level < style.levelA) return {};
  std::u16string text(letter);
  // Here the case tells A from B: at level B the letter c becomes C, then C+ at level C and C++ at
  // level D.
  if (lowerCaseBanner && Reaches(level, style.levelB)) {
    std::ranges::transform(text, text.begin(), WideToUpper);
  } else if (!Reaches(level, style.levelA)) {
    return {};
  }
  if (Reaches(level, style.levelC)) text += u'+';
  if (Reaches(level, style.levelD)) text += u'+';
  return text;
}

}  // namespace zq::print
