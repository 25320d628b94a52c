#include <algorithm>
#include <bit>
#include <cstring>
#include <optional>

#include "engine/core/shortcuts.h"
#include "engine/core/work_area.h"
#include "engine/input/csv_fields.h"
#include "engine/raw_fields/numeric_fields.h"
#include "engine/record/code_stores.h"
#include "engine/record/raw_columns.h"
#include "engine/shortcuts/shortcut_finders.h"

namespace zq::engine {
namespace {

using Source = Categories::Source;
using enum Opcode;

// A multi-coded variable is built in one register, from its top bit down.
constexpr std::uint32_t kRegisterBits = 64;
constexpr std::uint64_t kTopBit = std::uint64_t{1} << (kRegisterBits - 1);

constexpr std::size_t kBytesAtOnce = sizeof(std::uint64_t);
constexpr std::uint32_t kWordsInRegister = kRegisterBits / kWordBits;

// A register of four record words, the first the highest, in the order of the record's memory.
constexpr std::uint64_t InRecordOrder(std::uint64_t words) {
  static_assert(std::endian::native == std::endian::little);
  constexpr std::uint64_t kOddWords = 0x0000'FFFF'0000'FFFF;
  words = std::rotl(words, kRegisterBits / 2);
  return (words >> kWordBits & kOddWords) | (words & kOddWords) << kWordBits;
}
static_assert(InRecordOrder(0x0001'0002'0003'0004) == 0x0004'0003'0002'0001);

// Eight flag columns as eight bits, the first column highest: which of them hold a '1'.
std::uint64_t OnesAmongEight(const char* columns) {
  constexpr std::uint64_t kEachByte = 0x0101'0101'0101'0101;
  constexpr std::uint64_t kLowSeven = 0x7F * kEachByte;
  // Byte i's lowest bit times this lands at bit 63 - i, and no two products meet or carry.
  constexpr std::uint64_t kGather = 0x8040'2010'0804'0201;
  if constexpr (std::endian::native != std::endian::little) {
    std::uint64_t bits = 0;
    for (std::size_t i = 0; i < kBytesAtOnce; ++i) bits = bits * 2 + (columns[i] == '1');
    return bits;
  }
  std::uint64_t word;
  std::memcpy(&word, columns, sizeof word);
  const std::uint64_t differ = word ^ ('1' * kEachByte);
  // The top bit of each byte that is 0, the others clear: no carry crosses from byte to byte.
  const std::uint64_t zero = ~(((differ & kLowSeven) + kLowSeven) | differ | kLowSeven);
  return (zero >> 7) * kGather >> (kRegisterBits - kBytesAtOnce);
}

// The lowest `count` bits.
constexpr std::uint64_t LowBits(std::uint32_t count) {
  return count >= kRegisterBits ? ~std::uint64_t{0} : (std::uint64_t{1} << count) - 1;
}

// The words from `words` on as one register, the first the highest.
std::uint64_t WordsAsRegister(const std::uint16_t* words, std::uint32_t count) {
  std::uint64_t window = 0;
  for (std::uint32_t i = 0; i < count; ++i) window = window << kWordBits | words[i];
  return window << (kRegisterBits - count * kWordBits) % kRegisterBits;
}

// `count` bits (at most 64) from bit `first` of the record on, the last one lowest.
std::uint64_t RecordBits(const std::uint16_t* record, std::uint32_t first, std::uint32_t count) {
  const std::uint32_t skipped = first % kWordBits;
  if (skipped + count <= kRegisterBits) [[likely]] {
    const std::uint32_t used = (skipped + count + kWordBits - 1) / kWordBits;
    return WordsAsRegister(record + first / kWordBits, used) << skipped >> (kRegisterBits - count);
  }
  std::uint64_t bits = 0;
  ForEachFieldWord(first, count, [&](std::uint32_t word, std::uint16_t mask) {
    const int behind = std::countr_zero(mask);
    bits = bits << (std::bit_width(mask) - behind) | (record[word] & mask) >> behind;
  });
  return bits;
}

// Answers are unpredictable, so nothing here takes a branch on whether a category is chosen.
struct Definer {
  COMTXI& tx;
  std::uint16_t* const record = tx.records.words;
  // The raw columns when they are bytes, which most of them are.
  const char* const columns = tx.raw.mode == RawMode::Bytes ? tx.raw.bytes.data() : nullptr;
  const CsvIntegers csv{tx};
  CsvFlagRow csvFlags;

  const std::int64_t ifBlank = OptionInteger(tx.run, Opt::IFB);

  // Fields of one or two columns mostly hold digits, or blanks where a question was not asked.
  // Those two cases take no branch, as blanks come and go at random: both tests are worked out in
  // full, never cut short. False for anything else, which is read as any field is.
  [[gnu::always_inline]] bool NarrowFieldValue(const char* field, std::uint32_t width,
                                               std::int64_t& value) const {
    const auto digitOf = [](char c) { return static_cast<unsigned char>(c) - unsigned{'0'}; };
    const char lastColumn = field[width - 1];
    const unsigned first = digitOf(field[0]);
    const unsigned last = digitOf(lastColumn);
    const bool digits = (first <= 9) & (last <= 9);
    const bool blank = (field[0] == ' ') & (lastColumn == ' ');
    // A single column has no tens.
    const auto number = static_cast<std::int64_t>(first * 10 * (width - 1) + last);
    value = digits ? number : ifBlank;
    return digits | blank;
  }

  [[gnu::always_inline]] std::int64_t FieldOf(std::uint32_t place, std::uint32_t width) {
    std::int64_t value = 0;
    if (columns != nullptr && (width == 1 || width == 2) &&
        NarrowFieldValue(columns + place, width, value)) [[likely]] {
      return value;
    }
    return FieldInteger(tx, place, width);
  }

  // The value's place among the categories, from 0; their count or more when it is none of them.
  // `value` is that of the categories before, for those that have none of their own.
  [[gnu::always_inline]] std::uint64_t PlaceOfValue(const Categories& categories,
                                                    std::int64_t& value) {
    if (categories.source == Source::Variable) {
      value = record[categories.place - 1] >> categories.shift & categories.widthOrMask;
    } else if (categories.source == Source::CsvField) {
      value = csv.Of(categories.place);
    } else if (categories.source == Source::Field) {
      value = FieldOf(categories.place, categories.widthOrMask);
    }
    return static_cast<std::uint64_t>(value) - static_cast<std::uint64_t>(categories.lowest);
  }

  // 0 when the value is none of the categories.
  [[gnu::always_inline]] Code ChosenCode(const Categories& categories, std::int64_t& value) {
    const std::uint64_t place = PlaceOfValue(categories, value);
    const Code chosen = place < categories.count;
    return -chosen & (categories.firstCode + static_cast<Code>(place));
  }

  [[gnu::always_inline]] Code SingleCode(std::span<const Categories> all) {
    std::int64_t value = 0;
    Code code = ChosenCode(all.front(), value);
    if (all.size() > 1) [[unlikely]] {
      for (const Categories& categories : all.subspan(1))
        code |= -Code{code == 0} & ChosenCode(categories, value);
    }
    return code;
  }

  // At most 64 of them, the last the lowest bit.
  std::uint64_t ColumnFlagBits(const Categories& flags) {
    const std::string_view bytes =
        columns != nullptr ? std::string_view(columns + flags.place, flags.count)
                           : ColumnBytes(tx.raw, flags.place, flags.count, tx.input.scratch);
    std::uint64_t bits = 0;
    std::size_t done = 0;
    for (; done + kBytesAtOnce <= bytes.size(); done += kBytesAtOnce)
      bits = bits << kBytesAtOnce | OnesAmongEight(bytes.data() + done);
    const auto tail = static_cast<std::uint32_t>(bytes.size() - done);
    if (tail == 0) return bits;
    // The tail is read as a whole word too: the row's last eight columns, or in a shorter row the
    // eight from its start, where the record holds them.
    if (bytes.size() >= kBytesAtOnce) {
      const std::uint64_t last = OnesAmongEight(bytes.data() + bytes.size() - kBytesAtOnce);
      return bits << tail | (last & LowBits(tail));
    }
    if (columns != nullptr && flags.place + kBytesAtOnce <= tx.raw.Size())
      return OnesAmongEight(bytes.data()) >> (kBytesAtOnce - tail);
    for (; done < bytes.size(); ++done) bits = bits * 2 + (bytes[done] == '1');
    return bits;
  }

  // The last of the flags is the lowest bit.
  std::uint64_t FlagBits(const Categories& flags) {
    std::uint64_t bits = 0;
    if (flags.source == Source::ColumnFlags) {
      bits = ColumnFlagBits(flags);
    } else if (flags.source == Source::CsvFlags) {
      bits = csvFlags.EqualTo(csv, flags.lowest, flags.place, flags.count);
    } else {
      bits = RecordBits(record, flags.place, flags.count);
    }
    return bits;
  }

  // The first of the categories is the top bit.
  std::uint64_t ChosenBits(const Categories& categories, std::int64_t& value) {
    if (categories.AreFlags()) return FlagBits(categories) << (kRegisterBits - categories.count);
    const std::uint64_t place = PlaceOfValue(categories, value);
    return (place < categories.count ? kTopBit : 0) >> place % kRegisterBits;
  }

  void DefineMulti(const Definition& definition, std::span<const Categories> all) {
    // Most are a single row of flag columns.
    if (all.size() == 1 && all.front().source == Source::ColumnFlags) [[likely]] {
      const Categories& flags = all.front();
      StoreMulti(definition, ColumnFlagBits(flags) << (kRegisterBits - flags.count));
      return;
    }
    std::uint64_t bits = 0;
    std::int64_t value = 0;
    for (const Categories& categories : all)
      bits |= ChosenBits(categories, value) >> (categories.firstCode - 1);
    StoreMulti(definition, bits);
  }

  // Stores the codes of `bits`, the first the top bit.
  [[gnu::always_inline]] void StoreMulti(const Definition& definition, std::uint64_t bits) {
    // The field's bits from `first` to `end` (1 to 64) of a register that begins with its first
    // word.
    const std::uint32_t first = definition.bitOrShift;
    const std::uint32_t end = first + definition.bitsOrMask;
    constexpr std::uint64_t kAll = ~std::uint64_t{0};
    const std::uint64_t field = kAll >> first & ~(kAll >> 1 >> (end - 1));
    bits = bits >> first & field;
    std::uint16_t* const words = record + definition.recordWord - 1;
    if (definition.recordWord - 1 + kWordsInRegister <= tx.records.stride) [[likely]] {
      // The register's four words as the record holds them, the first lowest, changed at once.
      std::uint64_t stored;
      std::memcpy(&stored, words, sizeof stored);
      const std::uint64_t mask = InRecordOrder(field);
      stored = (stored & ~mask) | InRecordOrder(bits);
      std::memcpy(words, &stored, sizeof stored);
      return;
    }
    for (std::uint32_t word = 0; word * kWordBits < end; ++word) {
      const std::uint32_t behind = kRegisterBits - (word + 1) * kWordBits;
      const auto mask = static_cast<std::uint16_t>(field >> behind);
      words[word] = static_cast<std::uint16_t>((words[word] & ~mask) | (bits >> behind & mask));
    }
  }
};

// The codes of single-coded variables that share a word, until it is stored.
struct PendingWord {
  std::uint32_t codes = 0;
  std::uint32_t kept = UINT16_MAX;

  // For a Definition or a PlainSingle, which hold the same operands of the store.
  template <typename Single>
  [[gnu::always_inline]] void Add(std::uint16_t* record, const Single& definition, Code code) {
    codes |= code << definition.bitOrShift & ~std::uint32_t{definition.bitsOrMask};
    kept &= definition.bitsOrMask;
    if (definition.sharesWordWithNext) return;
    std::uint16_t& word = record[definition.recordWord - 1];
    word = static_cast<std::uint16_t>((word & kept) | codes);
    *this = {};
  }
};

// The code of a plain single: its one set of categories starts at code 1.
[[gnu::always_inline]] inline Code PlainCode(const PlainSingle& single, std::int64_t value) {
  const std::uint64_t place =
      static_cast<std::uint64_t>(value) - static_cast<std::uint64_t>(single.lowest);
  const Code chosen = place < single.count;
  return -chosen & (1 + static_cast<Code>(place));
}

// The raw record is bytes.
void DefineFieldSingles(Definer& definer, PendingWord& pending, std::span<const PlainSingle> run) {
  // Copies that stay in registers while the record's words are stored.
  const char* const columns = definer.columns;
  std::uint16_t* const record = definer.record;
  for (const PlainSingle& single : run) {
    std::int64_t value = 0;
    if (!definer.NarrowFieldValue(columns + single.place, single.width, value)) [[unlikely]]
      value = FieldInteger(definer.tx, single.place, single.width);
    pending.Add(record, single, PlainCode(single, value));
  }
}

// Consecutive variables mostly stand in consecutive fields, which are then read by their starts
// alone.
void DefineCsvSingles(Definer& definer, PendingWord& pending, std::span<const PlainSingle> run) {
  const CsvIntegers& csv = definer.csv;
  std::uint16_t* const record = definer.record;
  while (!run.empty()) {
    const PlainSingle& first = run.front();
    const CsvIntegers::Row row =
        csv.RowOf(first.place, std::min<std::size_t>(first.variablesInRow, run.size()));
    if (row.count == 0) {
      pending.Add(record, first, PlainCode(first, csv.Of(first.place)));
      run = run.subspan(1);
      continue;
    }
    for (std::uint32_t i = 0; i < row.count; ++i) {
      const std::int64_t value = csv.OfFieldInRow(row.column + i, run[i].place);
      pending.Add(record, run[i], PlainCode(run[i], value));
    }
    run = run.subspan(row.count);
  }
}

// Defines the run of plain singles that begins with `definition`, when the record allows it, and
// returns the last of them; else returns nullptr and defines nothing.
const Definition* DefinePlainSingles(COMTXI& tx, Definer& definer, PendingWord& pending,
                                     const Definition* definition) {
  const std::span run = std::span(tx.shortcuts.plainSingles)
                            .subspan(definition->plainSingle, definition->plainRunLeft);
  if (run.front().width == 0) {
    DefineCsvSingles(definer, pending, run);
  } else if (definer.columns != nullptr) {
    DefineFieldSingles(definer, pending, run);
  } else {
    return nullptr;
  }
  return definition + (run.size() - 1);
}

Flow Define(COMTXI& tx, const Instruction& in) {
  Definer definer{tx};
  PendingWord pending;
  const Definition* definition = &tx.shortcuts.definitions[in.shortcut];
  const Categories* categories = &tx.shortcuts.categories[definition->firstCategories];
  for (;; ++definition) {
    if (definition->plainRunLeft > 0) {
      if (const Definition* last = DefinePlainSingles(tx, definer, pending, definition)) {
        definition = last;
        categories = tx.shortcuts.categories.data() + last->firstCategories + last->categoriesCount;
        if (definition->resume != nullptr) break;
        continue;
      }
    }
    const std::span own(categories, definition->categoriesCount);
    categories += own.size();
    if (definition->multi) {
      definer.DefineMulti(*definition, own);
    } else {
      pending.Add(definer.record, *definition, definer.SingleCode(own));
    }
    if (definition->resume != nullptr) break;
  }
  tx.control.resume = definition->resume;
  return Flow::Resume;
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
    return Categories{.source = Source::ColumnFlags, .place = flags.U32(1), .count = flags.U32(3)};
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
    hasValue = !categories->AreFlags();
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

// Yes/no answers come in long rows: a variable of one bit for each field, then a multi-coded one
// that gathers them. What follows makes each such row a single set of flags.

std::uint64_t FirstBit(const Definition& multi) {
  return std::uint64_t{multi.recordWord - 1} * kWordBits + multi.bitOrShift;
}

// A variable of one bit holds its one code alike as a single-coded and as a multi-coded one.
void MakeMultiIfOneBit(Definition& definition, const Categories& last) {
  const auto mask = static_cast<std::uint16_t>(~definition.bitsOrMask);
  if (definition.multi || last.firstCode != 1 || last.count != 1 ||
      mask != 1u << definition.bitOrShift) {
    return;
  }
  definition.multi = true;
  definition.bitOrShift = kWordBits - 1 - definition.bitOrShift;
  definition.bitsOrMask = 1;
}

// The same categories as a flag, where they can be one.
Categories AsFlag(Categories categories) {
  if (categories.count != 1) return categories;
  if (categories.source == Source::CsvField) {
    categories.source = Source::CsvFlags;
  } else if (categories.source == Source::Variable && categories.widthOrMask == 1 &&
             categories.lowest == 1 && categories.place < UINT32_MAX / kWordBits) {
    categories.source = Source::BitFlags;
    categories.place = categories.place * kWordBits - 1 - categories.shift;
  }
  return categories;
}

bool ContinuesFlags(const Categories& flags, const Categories& next) {
  return flags.AreFlags() && next.source == flags.source && next.lowest == flags.lowest &&
         next.place == flags.place + flags.count;
}

// For the latest definition, a multi-coded one.
void JoinFlags(Definition& definition, std::vector<Categories>& all) {
  std::size_t end = definition.firstCategories;
  for (std::size_t i = end; i < all.size(); ++i) {
    const bool valueNeeded = i + 1 < all.size() && all[i + 1].source == Source::Previous;
    const Categories next = valueNeeded ? all[i] : AsFlag(all[i]);
    if (end > definition.firstCategories && ContinuesFlags(all[end - 1], next)) {
      all[end - 1].count += next.count;
    } else {
      all[end++] = next;
    }
  }
  all.resize(end);
  definition.categoriesCount = static_cast<std::uint32_t>(end) - definition.firstCategories;
}

// Makes the latest definition part of the one just before it, if both store a row of CSV flags and
// the rows meet in the line as well as in the record.
bool JoinDefinitions(Definition& before, const Definition& latest, std::vector<Categories>& all) {
  const auto isRow = [&](const Definition& definition) {
    const Categories& first = all[definition.firstCategories];
    return first.source == Source::CsvFlags && first.count == definition.bitsOrMask;
  };
  Categories& flags = all[before.firstCategories];
  if (!isRow(before) || !isRow(latest) || !ContinuesFlags(flags, all.back()) ||
      FirstBit(latest) != FirstBit(before) + flags.count ||
      before.bitOrShift + flags.count + latest.bitsOrMask > kRegisterBits) {
    return false;
  }
  flags.count = before.bitsOrMask += latest.bitsOrMask;
  before.resume = latest.resume;
  all.pop_back();
  return true;
}

bool ReadsWord(std::span<const Categories> categories, std::uint32_t recordWord) {
  return std::ranges::any_of(categories, [&](const Categories& one) {
    return one.source == Source::Variable && one.place == recordWord;
  });
}

// Marks the runs of single-coded definitions that each store other bits of one word.
void ShareWords(std::vector<Definition>& definitions, const std::vector<Categories>& categories) {
  std::uint16_t stored = 0;  // The bits that the run so far stores.
  for (std::size_t i = 0; i + 1 < definitions.size(); ++i) {
    Definition& definition = definitions[i];
    const Definition& next = definitions[i + 1];
    stored |= static_cast<std::uint16_t>(~definition.bitsOrMask);
    const auto nextStores = static_cast<std::uint16_t>(~next.bitsOrMask);
    definition.sharesWordWithNext =
        definition.resume == nullptr && !definition.multi && !next.multi &&
        next.recordWord == definition.recordWord && (stored & nextStores) == 0 &&
        !ReadsWord(std::span(categories).subspan(next.firstCategories, next.categoriesCount),
                   definition.recordWord);
    if (!definition.sharesWordWithNext) stored = 0;
  }
}

std::optional<PlainSingle> AsPlainSingle(const Definition& definition,
                                         const std::vector<Categories>& all) {
  if (definition.multi || definition.categoriesCount != 1) return std::nullopt;
  const Categories& categories = all[definition.firstCategories];
  const bool narrowField = categories.source == Source::Field &&
                           (categories.widthOrMask == 1 || categories.widthOrMask == 2);
  if (!narrowField && categories.source != Source::CsvField) return std::nullopt;
  return PlainSingle{.place = categories.place,
                     .width = narrowField ? categories.widthOrMask : 0,
                     .lowest = categories.lowest,
                     .count = categories.count,
                     .recordWord = definition.recordWord,
                     .bitOrShift = definition.bitOrShift,
                     .bitsOrMask = definition.bitsOrMask,
                     .sharesWordWithNext = definition.sharesWordWithNext};
}

// A run goes on while the definitions are plain singles of one kind of source, and ends with the
// one that ends its list: a jump may enter the run anywhere, so each member knows how far it goes.
void GatherPlainSingles(std::vector<Definition>& definitions, const std::vector<Categories>& all,
                        std::vector<PlainSingle>& plainSingles) {
  for (Definition& definition : definitions) {
    if (const std::optional<PlainSingle> single = AsPlainSingle(definition, all)) {
      definition.plainSingle = static_cast<std::uint32_t>(plainSingles.size());
      definition.plainRunLeft = 1;
      plainSingles.push_back(*single);
    }
  }
  for (std::size_t i = definitions.size(); i-- > 1;) {
    const Definition& next = definitions[i];
    Definition& definition = definitions[i - 1];
    const bool runGoesOn = definition.plainRunLeft > 0 && next.plainRunLeft > 0 &&
                           definition.resume == nullptr &&
                           (plainSingles[definition.plainSingle].width == 0) ==
                               (plainSingles[next.plainSingle].width == 0);
    if (runGoesOn) definition.plainRunLeft = next.plainRunLeft + 1;
  }
}

// A variable may be defined more than once, so consecutive definitions need not read consecutive
// variables.
void CountCsvVariablesInRow(std::vector<PlainSingle>& plainSingles) {
  for (std::size_t i = plainSingles.size(); i-- > 0;) {
    PlainSingle& single = plainSingles[i];
    const PlainSingle* next = i + 1 < plainSingles.size() ? &plainSingles[i + 1] : nullptr;
    const bool continues =
        next != nullptr && single.width == 0 && next->width == 0 && next->place == single.place + 1;
    single.variablesInRow = 1 + (continues ? next->variablesInRow : 0);
  }
}

}  // namespace

void AddDefinitionShortcuts(COMTXI& tx) {
  std::vector<Categories>& categories = tx.shortcuts.categories;
  std::vector<Definition>& definitions = tx.shortcuts.definitions;
  for (Instruction& in : tx.program.instructions) {
    if (in.opcode != OP_LISTA) continue;
    const std::size_t kept = categories.size();
    std::optional<Definition> definition = ReadDefinition(&in + 1, categories);
    if (!definition) {
      categories.resize(kept);
      continue;
    }
    MakeMultiIfOneBit(*definition, categories.back());
    if (definition->multi) JoinFlags(*definition, categories);
    if (!definitions.empty() && definitions.back().resume == &in) {
      if (JoinDefinitions(definitions.back(), *definition, categories)) continue;
      definitions.back().resume = nullptr;
    }
    in.handler = Define;
    in.shortcut = static_cast<std::uint32_t>(definitions.size());
    definitions.push_back(*definition);
  }
  ShareWords(definitions, categories);
  GatherPlainSingles(definitions, categories, tx.shortcuts.plainSingles);
  CountCsvVariablesInRow(tx.shortcuts.plainSingles);
}

}  // namespace zq::engine
