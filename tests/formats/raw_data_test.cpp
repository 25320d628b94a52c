/*
 * Tests the reading and writing of survey records held as punched columns, down to the exact bytes
 * of each layout. The helpers open a file in the layout its extension names and pass whole records
 * through udwrite and udread. Other tests plant raw bytes and read them, or make one file
 * operation fail through FaultyFiles, which must exist before the file is opened because it counts
 * the open too. The text and CSV tests run their line readers on files opened the same way.
 */
#include <gmock/gmock.h>

#include <string>
#include <vector>

#include "formats/raw_data/card_codecs.h"
#include "formats/raw_data/csv_lines.h"
#include "formats/raw_data/raw_files.h"
#include "formats/raw_data/text_lines.h"
#include "support/faulty_files.h"
#include "support/test_run.h"

namespace zq {
namespace {

using namespace std::string_literals;
using testing::ElementsAre;
using testing::HasSubstr;
using Record = std::vector<PunchWord>;

DataFileDesc Open(test::TestRun& t, std::string_view name, RawOpenMode mode,
                  std::size_t fixedLength = 0) {
  DataFileDesc file;
  EXPECT_EQ(OpenRawFile(t.run, file, t.job.Path(name), DataTypeFromExt(name), mode, fixedLength),
            0);
  return file;
}

// The record's size sets how many columns are read. Anything but a record, be it the end or a
// failure, stops the loop.
std::vector<Record> ReadAll(test::TestRun& t, DataFileDesc& file, std::size_t columns) {
  std::vector<Record> records;
  for (Record record(columns); udread(t.run, file, record) == ReadResult::Record;) {
    records.push_back(record);
  }
  return records;
}

std::vector<Record> ReadAll(test::TestRun& t, std::string_view name, std::size_t columns) {
  DataFileDesc file = Open(t, name, RawOpenMode::Read);
  return ReadAll(t, file, columns);
}

void WriteAll(test::TestRun& t, std::string_view name, const std::vector<Record>& records,
              RawOpenMode mode = RawOpenMode::Create) {
  DataFileDesc file = Open(t, name, mode);
  for (const Record& record : records) EXPECT_EQ(udwrite(t.run, file, record), 0);
  EXPECT_EQ(CloseRawFile(t.run, file), 0);
}

std::vector<std::string> AsTexts(const std::vector<Record>& records) {
  std::vector<std::string> texts;
  for (const Record& record : records) texts.push_back(PunchToText(record));
  return texts;
}

TEST(PunchCodes, EveryByteSurvivesAndOtherPatternsAreQuestionMarks) {
  for (int byte = 0; byte < 256; ++byte) {
    EXPECT_EQ(PunchToChar(CharToPunch(static_cast<char>(byte))), static_cast<char>(byte));
  }
  // Rows 1 and 2 together (0x1800) make no character. The display stacks each column's punches
  // from the top: 0xC010 is rows 12, 11 and 9, shown downwards as V, X and 9.
  EXPECT_EQ(PunchToChars(Record{0x9000, 0x1800, 0x4000, 0}), "A?- ");
  EXPECT_THAT(PunchRowsDisplay(Record{0, 0xC010, 0x2000}), ElementsAre(" V0", " X ", " 9 "));
}

// The columns are rows 12 and 1 ("A"), row 9, a blank, and rows 11 and 4 ("M").
TEST(RawLayouts, EachHasItsOwnBytes) {
  const Record record{0x9000, 0x0010, 0, 0x4200};
  // The binary layouts rearrange the same twelve bits. For the first column, 0x9000, a.cbj stores
  // the word low byte first, a.cbu stores it shifted right by four (0x0900), and a.csi splits it
  // into six-bit halves, 0x24 and 0x00. a.cba adds 0x20 to each half, giving D and a blank. a.cbr
  // packs four columns into three words: 900 001 000 420 becomes 0x9000, 0x0100, 0x0420. The s
  // suffix keeps the zero bytes, at which a plain literal would be cut off.
  const std::pair<std::string_view, std::string> cases[] = {
      {"a.asc", "A9 M\r\n"},
      {"a.cbd", "A9 M"},
      {"a.uni",
       "\xFF\xFE"
       "A\0"
       "9\0 \0M\0\r\0\n\0"s},
      {"a.cbc", "/&1/9 /-4/\r\n"},
      {"a.cbe", "A9 M\r\n"},
      {"a.cbu", "\x00\x09\x01\x00\x00\x00\x20\x04"s},
      {"a.csu", "\x09\x00\x00\x01\x00\x00\x04\x20"s},
      {"a.cbj", "\x00\x90\x10\x00\x00\x00\x00\x42"s},
      {"a.csj", "\x90\x00\x00\x10\x00\x00\x42\x00"s},
      {"a.csi", "\x24\x00\x00\x01\x00\x00\x10\x20"s},
      {"a.cbi", "\x00\x24\x01\x00\x00\x00\x20\x10"s},
      {"a.cba", "D  !  0@\r\n"},
      {"a.DTS", "D  !  0@\r\n"},
      {"a.csa", " D!   @0\r\n"},
      {"a.cbt", "d@@A@@P`\r\n"},
      {"a.cst", "@dA@@@`P\r\n"},
      {"a.csg", "I@@`@@BA"},
      {"a.cbg", "@I`@@@AB"},
      {"a.cbr", "\x00\x90\x00\x01\x20\x04"s},
  };
  test::TestRun t;
  for (const auto& [name, bytes] : cases) {
    SCOPED_TRACE(name);
    WriteAll(t, name, {record});
    EXPECT_EQ(t.job.Read(name), bytes);
    WriteAll(t, name, {Record(4), record}, RawOpenMode::Append);
    EXPECT_THAT(ReadAll(t, name, 4), ElementsAre(record, Record(4), record));
  }
}

TEST(RawLayouts, ColumnBinaryKeepsEveryPattern) {
  constexpr std::size_t kColumns = 64;
  std::vector<Record> records(4096 / kColumns);
  for (std::size_t pattern = 0; pattern < 4096; ++pattern) {
    // Pattern 65 becomes the second column of record 1, so 64 records of 64 columns hold each
    // twelve-bit pattern once.
    records[pattern / kColumns].push_back(static_cast<PunchWord>(pattern << kPunchShift));
  }
  test::TestRun t;
  for (const char* name : {"a.cbu", "a.cbi", "a.cbj", "a.cba", "a.cbc", "a.csi", "a.csj", "a.csu",
                           "a.cbt", "a.cst", "a.csa", "a.cbr", "a.cbe", "a.cbg", "a.csg"}) {
    SCOPED_TRACE(name);
    WriteAll(t, name, records);
    EXPECT_EQ(ReadAll(t, name, kColumns), records);
  }
}

TEST(RawLayouts, TrailerHoldsThePunchesOfStarredColumns) {
  test::TestRun t;
  WriteAll(t, "a.cbe", {{CharToPunch('x'), 0x1800}});
  // Column two is no character, so a star stands in for it and its punches follow 0x7F: the halves
  // of 0x1800 are 0x06 and 0x00, written with 0x40 added as F and @.
  EXPECT_EQ(t.job.Read("a.cbe"),
            "x*\x7F"
            "F@\r\n");
  t.job.Write("a.cbe", "`!|*\n");
  EXPECT_THAT(ReadAll(t, "a.cbe", 4), ElementsAre(Record{0x9020, 0x4820, 0x8820, 0x4220}));
}

TEST(RawFiles, FaultyGroupIsKeptAsFarAsItGoesOrEndsTheReading) {
  test::TestRun t;
  t.job.Write("a.cbc", "1/1A/2\n1/12/ -\n2/X/\n3\n");
  t.terminal.answers = {"OK", "Cancel"};
  DataFileDesc file = Open(t, "a.cbc", RawOpenMode::Read);
  // Line one is faulty at the A; OK keeps column 1 and leaves the rest blank, the group's own 1
  // included. In line two, 12 between slashes means rows 1 and 2, not row 12. Line three is faulty
  // at the X, and Cancel ends the reading there, so neither it nor the 3 is returned.
  EXPECT_THAT(ReadAll(t, file, 4),
              ElementsAre(Record{0x1000, 0, 0, 0}, Record{0x1000, 0x1800, 0, 0x4000}));
  EXPECT_EQ(file.faultyRecords, 2);
  EXPECT_THAT(t.terminal.shown, HasSubstr("There is a faulty record"));
}

TEST(RawFiles, FinalControlZIsDataOnlyInAWholeRecord) {
  test::TestRun t;
  t.job.Write("a.asc", "12\r\n34\x1A");
  EXPECT_THAT(AsTexts(ReadAll(t, "a.asc", 4)), ElementsAre("12", "34"));
  // A column takes two bytes here: 0x01 shifted left by ten plus 0x1A shifted by four is 0x05A0. A
  // third byte alone is no whole record.
  t.job.Write("a.csi", "\x01\x1A");
  EXPECT_THAT(ReadAll(t, "a.csi", 1), ElementsAre(Record{0x05A0}));
  t.job.Write("a.csi", "\x01\x1A\x1A");
  EXPECT_THAT(ReadAll(t, "a.csi", 1), ElementsAre(Record{0x05A0}));
}

TEST(RawFiles, LinesAreWholeAcrossBlocksAndOverlongOnesAreCut) {
  test::TestRun t;
  const std::string almostABlock(kRawBufferBytes - 3, 'A');
  // The A's, the line end and 12 fill the first block exactly, so 1234 is split between two. The
  // rest of the B line must be skipped, or more B records would follow.
  t.job.Write("a.asc", almostABlock + "\n1234\n" + std::string(3 * kRawBufferBytes, 'B') + "\n5");
  EXPECT_THAT(AsTexts(ReadAll(t, "a.asc", 4)), ElementsAre("AAAA", "1234", "BBBB", "5"));
}

TEST(RawFiles, FixedLengthReadingPassesOverALockedRecordAndNoOther) {
  const struct {
    platform::ErrorKind failure;
    std::vector<std::string> records;
  } cases[] = {{platform::ErrorKind::Lock, {"11", "33"}},
               {platform::ErrorKind::Other, {"11", "22", "33"}}};
  for (const auto& [failure, records] : cases) {
    test::TestRun t;
    t.job.Write("a.asc", "11\r\n22\r\n33\r\n");
    // The open, then a seek and a read for each record.
    test::FaultyFiles files(5, test::FaultyFiles::Lasting::Once, ".asc");
    // Operation 5 is the read of the second record. A lock there costs record 22 and is counted;
    // another failure, happening once, costs nothing.
    files.kind = failure;
    DataFileDesc file = Open(t, "a.asc", RawOpenMode::Read, 4);
    EXPECT_EQ(AsTexts(ReadAll(t, file, 2)), records);
    EXPECT_EQ(file.stream.lockedRecords, 3 - std::ssize(records));
  }
}

TEST(RawFiles, RetriedWriteLeavesNoHalfRecord) {
  test::TestRun t;
  t.terminal.answers = {"Retry"};
  const test::FaultyFiles files(3, test::FaultyFiles::Lasting::Once, ".asc");
  WriteAll(t, "a.asc", {{0x1000, 0x0800}});
  EXPECT_THAT(files.failure(), HasSubstr("write"));
  EXPECT_EQ(t.job.Read("a.asc"), "12\r\n");
}

TEST(TextLines, NulLosesNoLine) {
  test::TestRun t;
  // The NUL becomes a blank, the two empty lines are counted but not returned, and the lone CR is
  // dropped, so 3456 is cut to 345.
  t.job.Write("a.asc",
              "1\0"
              "2\r\n\r\n\n3\r456\n"s);
  DataFileDesc file = Open(t, "a.asc", RawOpenMode::Read);
  std::vector<std::string> lines;
  for (std::string line(3, '?'); ReadTextLine(t.run, file, line) == ReadResult::Record;) {
    lines.push_back(line);
  }
  EXPECT_THAT(lines, ElementsAre("1 2", "345"));
  EXPECT_EQ(file.blankLines, 2);
}

TEST(TextLines, EachLineFillsTheColumnsCutOrPadded) {
  const struct {
    std::string text;
    std::vector<std::string> lines;
    std::int64_t blankLines;
  } cases[] = {
      {"ab\nabc\nabcd\r\n", {"ab ", "abc", "abc"}, 0},
      {"abc\nxy", {"abc", "xy "}, 0},  // The last line has no end.
      {"\n\r\nab\n\n", {"ab "}, 3},
      {"", {}, 0},
  };
  for (const auto& [text, expected, blankLines] : cases) {
    SCOPED_TRACE(text);
    test::TestRun t;
    t.job.Write("a.asc", text);
    DataFileDesc bytes = Open(t, "a.asc", RawOpenMode::Read);
    DataFileDesc characters = Open(t, "a.asc", RawOpenMode::Read);
    std::vector<std::string> lines;
    std::vector<std::u16string> wideLines;
    // The buffers are reused, so after abc the short line xy shows whether the leftover c is
    // blanked.
    std::string line(3, '?');
    std::u16string wide(3, u'?');
    while (ReadTextLine(t.run, bytes, line) == ReadResult::Record) lines.push_back(line);
    while (ReadTextLine(t.run, characters, Encoding::Utf8, wide) == ReadResult::Record)
      wideLines.push_back(wide);
    EXPECT_EQ(lines, expected);
    EXPECT_EQ(wideLines.size(), expected.size());
    for (std::size_t i = 0; i < std::min(wideLines.size(), expected.size()); ++i)
      EXPECT_EQ(wideLines[i], std::u16string(expected[i].begin(), expected[i].end()));
    EXPECT_EQ(bytes.blankLines, blankLines);
  }
}

// In the expected text a bar ends each field. Blanks are trimmed outside quotes only, and a line
// break inside them becomes one blank. The first line settles the separator, counting outside
// quotes: two tabs beat one comma, and the three commas of line two change nothing. U+010A has the
// low byte 0x0A, which must not pass for a line end.
TEST(CsvLines, FieldsFollowTheGrammarInEveryEncoding) {
  const struct {
    std::string_view why;
    std::string bytes;
    std::u16string fields;
  } cases[] = {
      {"plain", "a, b ,\r\n,c", u"a|b||\n|c|\n"},
      {"quoted", "\" a,\"\"b\",\"c\r\nd\"\ne,f\n", u" a,\"b|c d|\ne|f|\n"},
      {"mixed", "1,,2,x\"y,\"z, 3 ,4,5\n\"\",\n", u"1||2|xy,z|3|4|5|\n||\n"},
      {"more tabs than commas", "a,b\tc\td\n1,2,3,4\t5\n", u"a,b|c|d|\n1,2,3,4|5|\n"},
      {"tabs inside quotes", "\"a\tb\tc\",d\n", u"a\tb\tc|d|\n"},
      {"ANSI", "caf\xE9\n", u"café|\n"},
      {"UTF-8",
       "\xEF\xBB\xBF"
       "caf\xC3\xA9\n",
       u"café|\n"},
      {"UTF-16", "\xFF\xFE\x0A\x01\t\0b\0\r\0\n\0"s, u"\u010A|b|\n"},
  };
  test::TestRun t;
  for (const auto& [why, bytes, expected] : cases) {
    SCOPED_TRACE(why);
    t.job.Write("a.csv", bytes);
    DataFileDesc file = Open(t, "a.csv", RawOpenMode::Read);
    CsvReader csv{.encoding = StartText(t.run, file.stream)};
    std::u16string fields;
    for (; ReadCsvLine(t.run, file.stream, csv) == ReadResult::Record; fields += u'\n') {
      for (std::size_t i = 0; i < csv.fieldCount; ++i) fields += WideCsvField(csv, i) + u'|';
    }
    EXPECT_EQ(fields, expected);
  }
}

// Separators are found a block of bytes at a time; a field may end at any byte of a block, in the
// part of a block that ends a line, or in quotes that reach from one block into the next.
TEST(CsvLines, FieldsEndAtEveryByteOfABlock) {
  using Fields = std::vector<std::string>;
  std::vector<Fields> lines;
  for (std::size_t length = 1; length <= 40; ++length) {
    // The comma takes each place in a line of length bytes: length 5 and comma 2 give aa,bb.
    for (std::size_t comma = 0; comma < length; ++comma)
      lines.push_back({std::string(comma, 'a'), std::string(length - comma - 1, 'b')});
    lines.push_back(Fields(length, "7"));
    lines.push_back(Fields(length + 1, ""));
  }
  for (std::size_t before = 10; before <= 20; ++before) {
    // The quoted comma moves from offset 13 to 23 as before grows; the fields after it show
    // whether the reader has left the quotes.
    Fields fields{std::string(before, 'x'), "\"q,r\"", "z"};
    for (char digit = '0'; digit <= '9'; ++digit) fields.emplace_back(2, digit);
    lines.push_back(fields);
  }
  std::string bytes;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    for (const std::string& field : lines[i]) bytes += field + ',';
    // The last field's comma turns into the line end, and every second line gets a CR before it.
    bytes.back() = '\n';
    if (i % 2 != 0) bytes.insert(bytes.size() - 1, "\r");
  }
  // The file needs the quotes but the expected fields do not, so they go only once the bytes are
  // built.
  for (Fields& fields : lines) {
    for (std::string& field : fields) std::erase(field, '"');
  }

  test::TestRun t;
  t.job.Write("a.csv", bytes);
  DataFileDesc file = Open(t, "a.csv", RawOpenMode::Read);
  CsvReader csv{.encoding = StartText(t.run, file.stream)};
  std::vector<Fields> read;
  while (ReadCsvLine(t.run, file.stream, csv) == ReadResult::Record) {
    Fields& fields = read.emplace_back();
    for (std::size_t i = 0; i < csv.fieldCount; ++i) fields.emplace_back(TrimmedCsvField(csv, i));
  }
  EXPECT_EQ(read, lines);
}

}  // namespace
}  // namespace zq
