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
  EXPECT_EQ(packed[0] | packed[1] << 16, packed.size() - kPackedCountWords);
  EXPECT_EQ(previous, record);
  return {packed.begin() + kPackedCountWords, packed.end()};
}

TEST(RecordCodec, ChoosesTheDocumentedRuns) {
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

TEST(RecordCodec, RefusesCodeThatIsNotOneWholeRecord) {
  for (const Words& code : {Words{}, Words{0x4000}, Words{0x4004}, Words{0x4002}, Words{3, 1, 2},
                            Words{0xC001, 1}, Words{0x4003, 1}}) {
    Words record(3);
    EXPECT_FALSE(TX_DecodeIdfRecord(code, record)) << testing::PrintToString(code);
  }
}

}  // namespace
}  // namespace zq
