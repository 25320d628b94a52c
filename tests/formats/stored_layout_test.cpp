// The internal files outlive the run that wrote them, so their bytes are pinned here.
#include <gmock/gmock.h>

#include "formats/code/instruction_set.h"
#include "formats/code/table_directory.h"
#include "formats/code/variable_directory.h"
#include "formats/data_file/data_file.h"
#include "formats/labels/text_item.h"
#include "formats/tables_file/tables_file.h"
#include "support/job.h"

namespace zq {
namespace {

// A run that has the bytes open as its code file.
struct StoredFile {
  // Goes through a real file, so that the readers under test fetch the bytes by way of the unit,
  // as they do in a run.
  explicit StoredFile(std::span<const std::uint8_t> bytes) {
    job.Write("stored", TextOf(bytes));
    EXPECT_EQ(FLOPEN(run, FileUnit::Code, job.Path("stored")), 0);
  }

  // Members are destroyed in reverse order, so the run goes before the job whose file it has open.
  test::Job job;
  RunContext run;
};

TEST(StoredLayout, InstructionLengthsFollowTheirCounts) {
  // Puts the opcode before its operands and fills up with zeros to 12 words, which is all that
  // InstructionLength may look at.
  const auto length = [](Opcode opcode, Words operands) {
    operands.insert(operands.begin(), static_cast<std::uint16_t>(opcode));
    operands.resize(12);
    return InstructionLength(operands);
  };
  EXPECT_EQ(length(Opcode::OP_FORMAT, {1}), 3);
  EXPECT_EQ(length(Opcode::OP_RIM, {2}), 8);
  EXPECT_EQ(length(Opcode::OP_WRITEBACK, {1, 8}), 11);
  // The operand of this opcode is no count, so even its largest value leaves the length at 2.
  EXPECT_EQ(length(Opcode::OP_GOTOA, {0xFFFF}), 2);
  // A count of 10 would need more than the 12 words given, and the answer is then 0, as for the
  // two opcode numbers below.
  EXPECT_EQ(length(Opcode::OP_TEXTLIT, {10}), 0) << "runs past the end";
  EXPECT_EQ(length(Opcode{102}, {}), 0);
  EXPECT_EQ(length(Opcode{202}, {}), 0);
}

TEST(StoredLayout, ResultFileHeaders) {
  IdfHeader data;
  data.createdBy = "2026.2";
  data.recordCount = 0x01020304;
  data.recordWords = 13;
  const auto dataBytes = EncodeIdfHeader(data);
  // The name is stored with each of its characters doubled and with dots as filler.
  EXPECT_EQ(TextOf(dataBytes).substr(0, 40), "ZZOOVV........IIDDFF..SSEERRIIEESS..AA..");
  EXPECT_EQ(TextOf(dataBytes).substr(80, 8), "2026.2..");
  // The bytes of recordCount all differ, which pins their order: 0x01020304 stands at offset 112
  // as 4, 3, 2, 1, and recordWords follows at offset 120.
  EXPECT_THAT(std::span(dataBytes).subspan(106, 18),
              testing::ElementsAre(4, 0, 100, 0, 0, 0, 4, 3, 2, 1, 0, 0, 0, 0, 13, 0, 0, 0));

  const auto tablesBytes = EncodeItfHeader({});
  EXPECT_THAT(std::span(tablesBytes).subspan(108, 4), testing::ElementsAre(0, 0, 0, 4));
  // A header with nothing filled in still decodes, but does not pass for that of a finished file.
  EXPECT_FALSE(DecodeItfHeader(tablesBytes)->IsComplete());
}

TEST(StoredLayout, TextItemsKeepTheirLinesAndControls) {
  TextItem item{.resetFormats = {{Opt::DPT, 2}}, .elements = {{.lines = {"Age", "in"}}}};
  item.elements[0].controls.Set(LabelControl::Decimal);
  item.elements[0].controls.decimal = 5;
  item.elements[0].controls.Set(LabelControl::PrintStats);
  const Words words = EncodeTextItem(item);
  using namespace std::string_view_literals;
  // Lengths count bytes without padding: Age has length 3 and takes four bytes, so that the next
  // mark starts on a word. An octal escape ends after three digits, so \0001 is a zero byte and
  // then the character 1. The literal needs its sv, as it would otherwise end at the first zero.
  EXPECT_EQ(TextOf(BytesOf(words)), "%H<>\3\0K=\46\0\2\0001*\3\0Age\0002*\2\0in<>\3\0<A<D\5\0%E"sv);

  StoredFile file(BytesOf(words));
  const auto read = ReadTextItem(file.run, FileUnit::Code, 1);
  ASSERT_TRUE(read);
  EXPECT_EQ(EncodeTextItem(*read), words);
  EXPECT_FALSE(read->elements.at(0).IsCounted());

  // Tries every length in bytes short of the whole item, including those that split a word.
  for (std::size_t size = 0; size < 2 * words.size(); ++size) {
    StoredFile cut(BytesOf(words).first(size));
    EXPECT_FALSE(ReadTextItem(cut.run, FileUnit::Code, 1)) << size;
  }
}

TEST(StoredLayout, OldStageHeadersAndDirectoriesAreConverted) {
  std::vector<std::uint8_t> bytes(512 + 80);
  const FieldWriter out{bytes};
  out.Put(8, "DATA....");
  // Positions in the file count from 1, so 513 means offset 512, where the entry is put below.
  out(284, std::uint32_t{513});  // The directory of stored variables.
  out(288, std::uint16_t{1});    // Their number.
  out(290, std::int16_t{6});     // Words per record.
  out.Put(512, "AGE");
  out(512 + 62, std::array<std::uint16_t, 5>{4, 0, 5, 0, 32});  // An integer at word 5.
  StoredFile file(bytes);
  CodeFileHeader header;
  // Format 1 selects the old layout that the bytes above follow.
  header.directoryFormat = 1;
  header.stagePos = {1};

  auto stage = ReadStageHeader(file.run, FileUnit::Code, header, 0);
  ASSERT_TRUE(stage);
  EXPECT_EQ(stage->type, StageType::Data);
  const auto variables = rtvdread(file.run, FileUnit::Code, header, *stage);
  ASSERT_TRUE(variables);
  EXPECT_EQ(variables->at(0).name, "AGE");
  EXPECT_EQ(variables->at(0).recordWord, 5);

  // The same entry that fits a record of six words must be refused for one of five.
  stage->idfWords = 5;
  EXPECT_FALSE(rtvdread(file.run, FileUnit::Code, header, *stage)) << "lies outside the record";
}

}  // namespace
}  // namespace zq
