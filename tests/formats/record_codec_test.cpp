/*
 * Packs records of 16-bit words against the record before them, and checks both the code and the
 * way back. Pack strips the count and hands the code to the fixed cases, to the decoder or to
 * Literals, which works out from the control words what was stored word for word. Packing and
 * decoding both leave the new record in place of the previous one, so a sequence is decoded in the
 * order of its packing.
 */
#include "formats/data_file/record_codec.h"

#include <gmock/gmock.h>

#include <random>
#include <vector>

namespace zq {
namespace {

using Words = std::vector<std::uint16_t>;

// The code alone, without its count.
Words Pack(const Words& record, Words previous) {
  Words packed(MaxPackedWords(record.size()));
  packed.resize(TX_PackIdfRecord(record, previous, packed));
  // The leading count is 32 bits wide, low word first, and leaves itself out.
  EXPECT_EQ(packed[0] | packed[1] << 16, packed.size() - kPackedCountWords);
  // Pack works on its own copy of the previous record, so the caller still has the old one that
  // the decoder must start from.
  EXPECT_EQ(previous, record);
  return {packed.begin() + kPackedCountWords, packed.end()};
}

TEST(RecordCodec, ChoosesTheDocumentedRuns) {
  // The low 13 bits of a control word count words, 0x4000 marks a run, 0x2000 makes it repeat the
  // previous record instead of giving zeros, and 0x8000 marks the last control word. So 1, 1,
  // 0xC002, 3 is one literal word, two zeros, then 3 as the rest.
  const struct {
    const char* why;
    Words previous, record, code;
  } cases[] = {
      {"all zero", {0, 0, 0}, {0, 0, 0}, {0x4003}},
      {"unchanged", {1, 2, 3}, {1, 2, 3}, {0x6003}},
      {"one word", {0}, {7}, {0x8001, 7}},
      {"a lone zero stays in its literal", {9, 9, 9, 9}, {1, 0, 2, 3}, {0x8004, 1, 0, 2, 3}},
      {"the rest needs no control word", {9, 9, 9, 9}, {1, 0, 0, 3}, {1, 1, 0xC002, 3}},
      {"a lone repeat before zeros", {5, 9, 9}, {5, 0, 0}, {0x6001, 0x4002}},
  };
  for (const auto& [why, previous, record, code] : cases) {
    SCOPED_TRACE(why);
    EXPECT_EQ(Pack(record, previous), code);
  }
}

TEST(RecordCodec, DecodesWhatItPacked) {
  std::mt19937 random(1);
  // One control word counts at most 8191 words, so a run through 8192 or 20000 needs several.
  for (const std::size_t size : {1, 2, 3, 7, 40, 8191, 8192, 20000}) {
    Words previous(size);
    for (const unsigned distinct : {1, 2, 3, 3, 60000, 60000, 2}) {
      Words record(size);
      for (std::uint16_t& word : record) word = random() % distinct;
      const Words code = Pack(record, previous);
      ASSERT_TRUE(TX_DecodeIdfRecord(code, previous));
      ASSERT_EQ(previous, record);
    }
  }
}

// The places [first, end) of the record that the code gives word for word.
std::vector<std::pair<std::size_t, std::size_t>> Literals(const Words& code, std::size_t size) {
  constexpr std::uint16_t kCount = 0x1FFF, kRun = 0x4000, kRestFollows = 0x8000;
  std::vector<std::pair<std::size_t, std::size_t>> literals;
  std::size_t at = 0;
  for (std::size_t next = 0; at < size;) {
    const std::uint16_t control = code.at(next++);
    const std::size_t count = control & kCount;
    if ((control & kRun) == 0) {
      literals.emplace_back(at, at + count);
      next += count;
    }
    at += count;
    if ((control & kRestFollows) != 0) break;
  }
  // In 1, 1, 0xC002, 3 the loop stops at place 3, and [3, 4) is added here.
  if (at < size) literals.emplace_back(at, size);
  return literals;
}

TEST(RecordCodec, EndsALiteralAtTheFirstTwoZerosOrTwoRepeats) {
  constexpr std::size_t kLongestLiteral = 0x1FFF;
  std::mt19937 random(2);
  for (const std::size_t size : {2, 5, 6, 9, 13, 40, 300, 9000}) {
    for (int round = 0; round < 20; ++round) {
      Words previous(size), record(size);
      for (std::size_t i = 0; i < size; ++i) {
        previous[i] = random() % 3;
        const unsigned choice = random() % 8;
        record[i] = choice == 0 ? 0 : choice == 1 ? previous[i] : 1 + random() % 500;
      }
      const auto endsHere = [&](std::size_t i) {
        return (record[i] == 0 && record[i + 1] == 0) ||
               (record[i] == previous[i] && record[i + 1] == previous[i + 1]);
      };
      for (const auto& [first, end] : Literals(Pack(record, previous), size)) {
        for (std::size_t i = first + 1; i < end && i + 1 < size; ++i)
          ASSERT_FALSE(endsHere(i)) << "literal " << first << " to " << end << " of " << size;
        // A literal may also stop because the record ends or its count is full; otherwise a pair
        // must follow it.
        if (end < size && end - first < kLongestLiteral) {
          ASSERT_TRUE(endsHere(end)) << "literal " << first << " to " << end << " of " << size;
        }
      }
    }
  }
}

TEST(RecordCodec, RefusesCodeThatIsNotOneWholeRecord) {
  // In order: no code, an empty run, a run past the three words, a record left short, a literal
  // and a rest each lacking a word, and a word left over.
  for (const Words& code : {Words{}, Words{0x4000}, Words{0x4004}, Words{0x4002}, Words{3, 1, 2},
                            Words{0xC001, 1}, Words{0x4003, 1}}) {
    Words record(3);
    EXPECT_FALSE(TX_DecodeIdfRecord(code, record)) << testing::PrintToString(code);
  }
}

}  // namespace
}  // namespace zq
