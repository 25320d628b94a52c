#include <algorithm>
#include <optional>

#include "engine/input/csv_fields.h"
#include "engine/raw_fields/numeric_fields.h"
#include "engine/record/raw_columns.h"
#include "engine/shortcuts/shortcuts.h"
#include "engine/work_area.h"

namespace zq::engine {
namespace {

using Source = Categories::Source;
using enum Opcode;

// A multi-coded variable is built in one register, from its top bit down.
constexpr std::uint32_t kRegisterBits = 64;
constexpr std::uint64_t kTopBit = std::uint64_t{1} << (kRegisterBits - 1);

// Answers are unpredictable, so nothing here takes a branch on whether a category is chosen.
struct Definer {
  COMTXI& tx;
  std::uint16_t* const record = tx.records.words;
  const CsvIntegers csv{tx};
  std::int64_t value = 0;

  // The value's place among the categories, from 0; their count or more when it is none of them.
  [[gnu::always_inline]] std::uint64_t PlaceOfValue(const Categories& categories) {
    if (categories.source == Source::Variable) {
      value = record[categories.place - 1] >> categories.shift & categories.widthOrMask;
    } else if (categories.source == Source::CsvField) {
      value = csv.Of(categories.place);
    } else if (categories.source == Source::Field) {
      value = FieldInteger(tx, categories.place, categories.widthOrMask);
    }
    return static_cast<std::uint64_t>(value) - static_cast<std::uint64_t>(categories.lowest);
  }

  // 0 when the value is none of the categories.
  [[gnu::always_inline]] Code ChosenCode(const Categories& categories) {
    const std::uint64_t place = PlaceOfValue(categories);
    const Code chosen = place < categories.count;
    return -chosen & (categories.firstCode + static_cast<Code>(place));
  }

  void DefineSingle(const Definition& definition, std::span<const Categories> all) {
    Code code = ChosenCode(all.front());
    if (all.size() > 1) [[unlikely]] {
      for (const Categories& categories : all.subspan(1))
        code |= -Code{code == 0} & ChosenCode(categories);
    }
    StoreCode(record[definition.recordWord - 1], definition.bitOrShift, definition.bitsOrMask,
              code);
  }

  // The first of the categories is the top bit.
  std::uint64_t ChosenBits(const Categories& categories) {
    if (categories.source != Source::Flags) {
      const std::uint64_t place = PlaceOfValue(categories);
      return (place < categories.count ? kTopBit : 0) >> place % kRegisterBits;
    }
    std::uint64_t bits = 0;
    for (const char flag :
         ColumnBytes(tx.raw, categories.place, categories.count, tx.input.scratch)) {
      bits = bits * 2 + (flag == '1');
    }
    return bits << (kRegisterBits - categories.count) % kRegisterBits;
  }

  void DefineMulti(const Definition& definition, std::span<const Categories> all) {
    std::uint64_t bits = 0;
    for (const Categories& categories : all)
      bits |= ChosenBits(categories) >> (categories.firstCode - 1);
    bits >>= definition.bitOrShift;
    std::uint16_t* const words = record + definition.recordWord - 1;
    ForEachFieldWord(
        definition.bitOrShift, definition.bitsOrMask, [&](std::uint32_t word, std::uint16_t mask) {
          words[word] = (words[word] & ~mask) | bits >> (kRegisterBits - (word + 1) * kWordBits);
        });
  }
};

Flow Define(COMTXI& tx, const Instruction& in) {
  Definer definer{tx};
  const Definition* definition = &tx.shortcuts.definitions[in.shortcut];
  const Categories* categories = &tx.shortcuts.categories[definition->firstCategories];
  for (;; ++definition) {
    const std::span own(categories, definition->categoriesCount);
    categories += own.size();
    if (definition->multi) {
      definer.DefineMulti(*definition, own);
    } else {
      definer.DefineSingle(*definition, own);
    }
    if (definition->resume != nullptr) {
      tx.control.resume = definition->resume;
      return Flow::Resume;
    }
  }
}

// Reading the code. Each function that recognises something moves `in` behind it. None passes the
// OP_END that closes all code.

Categories VariableSource(const Instruction& in) {
  const int shift = std::max(in.Word(4) - in.Word(3), 0);
  return {Source::Variable, static_cast<std::uint8_t>(shift), in.U32(1),
          in.SingleCodeIn(UINT16_MAX)};
}

Categories ReadSource(const Instruction*& in) {
  Categories categories;
  if (in->opcode == OP_SBITS) {
    categories = VariableSource(*in);
  } else if (in->opcode == OP_FIELDINT) {
    categories = {.source = Source::Field, .place = in->U32(1), .widthOrMask = in->U32(3)};
  } else if (in->opcode == OP_TEXTNUM && VarType{in->Word(2)} == VarType::Long) {
    categories = {.source = Source::CsvField, .place = in->Word(1)};
  }
  in += categories.source != Source::Previous;
  return categories;
}

// The lowest and the highest value.
std::optional<std::pair<std::int32_t, std::int32_t>> ReadRange(const Instruction*& in) {
  const Instruction& first = *in;
  if (first.opcode == OP_AEQ16 && in[1].opcode == OP_CONDCODE) {
    in += 2;
    return std::pair(first.I16(1), first.I16(1));
  }
  if (first.opcode != OP_ARANGE16 && first.opcode != OP_ARANGE32) return std::nullopt;
  ++in;
  if (first.opcode == OP_ARANGE16) return std::pair(first.I16(1), first.I16(2));
  return std::pair(first.I32(1), first.I32(3));
}

std::optional<Categories> ReadCategories(const Instruction*& in) {
  // A field is loaded as a number even when only its flags are wanted.
  if (in->opcode == OP_FIELDVAL && in[1].opcode == OP_FLAGCOLS) ++in;
  Categories categories = ReadSource(in);
  if (in->opcode == OP_FLAGCOLS && in->U32(3) > 0) {
    const Instruction& flags = *in++;
    return Categories{.source = Source::Flags, .place = flags.U32(1), .count = flags.U32(3)};
  }
  const auto range = ReadRange(in);
  if (!range || range->second < range->first ||
      std::int64_t{range->second} - range->first >= kMaxCodes)
    return std::nullopt;
  categories.lowest = range->first;
  categories.count = range->second - range->first + 1;
  return categories;
}

// From behind an OP_LISTA. Appends the categories, also of a statement that turns out not to suit.
std::optional<Definition> ReadDefinition(const Instruction* in, std::vector<Categories>& all) {
  const auto first = static_cast<std::uint32_t>(all.size());
  Code codes = 0;
  bool hasValue = false;
  bool hasFlags = false;
  while (in->opcode != OP_SSTORE && in->opcode != OP_MSTORE) {
    std::optional<Categories> categories = ReadCategories(in);
    if (!categories || (categories->source == Source::Previous && !hasValue)) return std::nullopt;
    hasValue = categories->source != Source::Flags;
    hasFlags |= !hasValue;
    categories->firstCode = codes + 1;
    codes += categories->count;
    if (codes > kMaxCodes) return std::nullopt;
    all.push_back(*categories);
  }
  const bool multi = in->opcode == OP_MSTORE;
  const bool fits = codes <= in->Word(4) && in->Word(3) + in->Word(4) <= int{kRegisterBits};
  if (codes == 0 || (multi ? !fits : hasFlags)) return std::nullopt;
  return Definition{first,       static_cast<std::uint32_t>(all.size()) - first,
                    multi,       in->U32(1),
                    in->Word(3), in->Word(4),
                    in + 1};
}

}  // namespace

void AddDefinitionShortcuts(COMTXI& tx) {
  std::vector<Categories>& categories = tx.shortcuts.categories;
  std::vector<Definition>& definitions = tx.shortcuts.definitions;
  for (Instruction& in : tx.program.instructions) {
    if (in.opcode != OP_LISTA) continue;
    const std::size_t kept = categories.size();
    const std::optional<Definition> definition = ReadDefinition(&in + 1, categories);
    if (!definition) {
      categories.resize(kept);
      continue;
    }
    if (!definitions.empty() && definitions.back().resume == &in)
      definitions.back().resume = nullptr;
    in.handler = Define;
    in.shortcut = static_cast<std::uint32_t>(definitions.size());
    definitions.push_back(*definition);
  }
}

}  // namespace zq::engine
