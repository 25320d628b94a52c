/*
 * Checks the reading, appending, writing and protection of text files by comparing exact bytes on
 * disk with the text, encoding, return value and log. Disk faults are injected, so that the paths
 * after a failure run as well.
 */
#include "framework/files/text_files.h"

#include <gmock/gmock.h>

#include "support/faulty_files.h"
#include "support/test_run.h"

namespace zq {
namespace {

using namespace std::string_view_literals;
using test::FaultyFiles;
using testing::HasSubstr;

TEST(TextFiles, AreReadInWhateverEncodingTheyHave) {
  // Trailing 0x1A bytes are dropped as an end mark, but only as whole characters: in the last case
  // 0x1A is the high byte of U+1A01 and stays.
  const struct {
    std::string_view bytes, text;
    Encoding found;
  } cases[] = {
      {"", "", Encoding::Ansi},
      {"caf\xE9\x1A\x1A", "café", Encoding::Ansi},
      {"café", "café", Encoding::Utf8},
      {"\xEF\xBB\xBFx", "x", Encoding::Utf8},
      {"\xFF\xFE\xE9\0\x1A\0"sv, "é", Encoding::Utf16},
      {"\xFF\xFE\x01\x1A", "\u1A01", Encoding::Utf16},
  };
  test::TestRun t;
  for (const auto& [bytes, text, found] : cases) {
    t.job.Write("in.txt", bytes);
    Encoding encoding{};
    EXPECT_EQ(ZQReadWholeFile(t.run, t.job.Path("in.txt"), Encoding::Utf8, &encoding), text);
    EXPECT_EQ(encoding, found) << text;
  }
}

TEST(TextFiles, GetOneMarkHoweverOftenTheyAreAppendedTo) {
  // The noBom setting takes the mark from UTF-8 only; UTF-16 starts with FF FE in spite of it.
  const struct {
    Encoding encoding;
    bool noBom;
    std::string_view bytes;
  } cases[] = {
      {Encoding::Utf8, false, "\xEF\xBB\xBFéé"},
      {Encoding::Utf8, true, "éé"},
      {Encoding::Utf16, true, "\xFF\xFE\xE9\0\xE9\0"sv},
      {Encoding::Ansi, false, "\xE9\xE9"},
  };
  for (const auto& [encoding, noBom, bytes] : cases) {
    test::TestRun t;
    t.run.noBom = noBom;
    for (const auto& [source, text] : {std::pair(Encoding::Utf8, "é"), {Encoding::Ansi, "\xE9"}}) {
      TextFile file;
      ASSERT_EQ(ZQOpenFileForAppend(t.run, t.job.Path("out.txt"), encoding, file), 0);
      EXPECT_EQ(ZQWriteText(t.run, file, source, text), 0);
      EXPECT_EQ(ZQCloseFile(t.run, file), 0);
    }
    EXPECT_EQ(t.job.Read("out.txt"), bytes);
  }
}

TEST(TextFiles, EveryFaultIsReportedAndARetryWritesNothingTwice) {
  const std::string text(100'000, 'x');
  for (const bool retry : {false, true}) {
    // Each round puts the fault one file operation later, until the write finishes before reaching
    // it, which ends the loop.
    for (int nth = 1;; ++nth) {
      test::TestRun t;
      if (retry) t.terminal.answers = {"retry"};
      const FaultyFiles files(nth, FaultyFiles::Lasting::Once);
      const int result =
          ZQWriteWholeFile(t.run, t.job.Path("out.txt"), Encoding::Ansi, Encoding::Ansi, text);
      if (!files.Failed()) break;

      SCOPED_TRACE(files.failure());
      EXPECT_THAT(t.Log(), HasSubstr(">>Simulated disk fault"));
      // A failed close is final, even when the answer is to retry.
      const bool mended = retry && !files.failure().starts_with("close");
      EXPECT_EQ(result, mended ? 0 : -1);
      EXPECT_TRUE(!mended || t.job.Read("out.txt") == text);
    }
  }
}

TEST(TextFiles, NeverReplaceOrDeleteAnInput) {
  test::TestRun t;
  t.job.Write("job.csv", "data");
  // Another case, a leading ./ and a suffix in parentheses must not hide that this is job.csv.
  DataInputOf(t.run, 'B').files = {t.job.Path("./JOB.CSV(FIXEDLEN)")};

  TextFile file;
  EXPECT_EQ(ZQCreateFile(t.run, t.job.Path("job.csv"), Encoding::Utf8, file), -1);
  ZQDeleteFile(t.run, t.job.Path("job.csv"));
  EXPECT_EQ(t.job.Read("job.csv"), "data");
  EXPECT_THAT(t.Log(), HasSubstr("duplicate usage"));
}

TEST(TextFiles, BufferLinesSkipEmptyOnesAndEndAtANul) {
  // With a limit of 3 the D is lost, not returned as a line of its own. The F behind the NUL is
  // out of reach.
  constexpr std::string_view kText = "ABCD\r\n\r\n\nE\0F"sv;
  std::size_t position = 0;
  int skipped = 0;
  EXPECT_EQ(GetBufferLine(kText, position, 3, &skipped), "ABC");
  EXPECT_EQ(GetBufferLine(kText, position, 3, &skipped), "E");
  EXPECT_EQ(skipped, 2);
  EXPECT_EQ(GetBufferLine(kText, position, 3), std::nullopt);
}

}  // namespace
}  // namespace zq
