// The raw data as the header statements of a DATA stage describe it.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

#include "formats/code/code_file.h"
#include "formats/code/limits.h"

namespace zq::compiler {

inline constexpr std::string_view kPunchLetters = "VX0123456789";
inline constexpr int kColumnsPerCard = 100;  // Location = card * 100 + column.
inline constexpr std::int32_t kMaxRecordLength = 350000;

// The punches in the order that ranges run through, each as its index in kPunchLetters.
using PunchSequence = std::array<int, kPunchLetters.size()>;
inline constexpr PunchSequence kNaturalPunchOrder{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};

struct DataLayout {
  RecordMode mode = RecordMode::Cards;
  int highestCard = 0;              // 0 without CARD NUMBERS.
  std::int32_t recordColumns = 0;   // Known once the header has been read.
  std::vector<CardType> cardTypes;  // Card n at index n - 1, up to the highest.
  std::vector<int> cardNumberColumns;
  std::vector<int> serialColumns;
  bool serialIdentifier = false;  // The serial is a text.
  PunchSequence order = kNaturalPunchOrder;
  bool preserveTemporary = false;

  bool HasCards() const { return mode == RecordMode::Cards; }
  bool IsCardDefined(int card) const {
    return card >= 1 && card <= highestCard && cardTypes[card - 1] != CardType::None;
  }
};

}  // namespace zq::compiler
