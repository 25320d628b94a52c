/*
 * Drives the paged units through FLPUTS, FLGETS and FLGETW and compares them with plain strings,
 * with the files on disk and with the log. AttachCodeFile opens the internal code file and lends
 * its handle to the Code unit, on which Put and Get then work. Positions count from 1. Faults are
 * provoked by bad addresses and by a file layer that fails on request, and must show in the log
 * and stop the run.
 */
#include "framework/files/paged_files.h"

#include <gmock/gmock.h>

#include <random>

#include "framework/files/internal_files.h"
#include "framework/files/text_files.h"
#include "support/faulty_files.h"
#include "support/test_run.h"

namespace zq {
namespace {

using test::FaultyFiles;
using testing::HasSubstr;

constexpr std::size_t kPage = 4096;

// The handle stays with internalFiles and the unit only refers to it. The folder is made first
// because a file being created goes there.
int AttachCodeFile(RunContext& run, InternalMode mode) {
  MakeKfileFolder(run.zqvars.scriptFolder);
  if (ZQOpenInternalFile(run, InternalUnit::ICF, mode) != 0) return -1;
  const InternalFile& file = run.zqvars.internalFiles[InternalUnit::ICF];
  return FLATTACH(run, FileUnit::Code, file.name, *file.handle,
                  mode == InternalMode::Read ? UnitMode::AttachedRead : UnitMode::AttachedWrite);
}

int Put(RunContext& run, FileUnit unit, FilePosition position, std::string_view text) {
  return FLPUTS(run, unit, position, BytesOf(text));
}

std::string Get(RunContext& run, FileUnit unit, FilePosition position, std::size_t count) {
  // The question marks show up in a comparison if FLGETS leaves any part of the buffer unfilled.
  std::string text(count, '?');
  FLGETS(run, unit, position, WritableBytes(text));
  return text;
}

TEST(PagedFiles, BehaveLikeMemoryWhenTwoUnitsOutgrowThePool) {
  test::TestRun t;
  ASSERT_EQ(AttachCodeFile(t.run, InternalMode::Create), 0);
  std::string name;
  const auto labels = platform::Files().CreateTemporary("labels", name);
  ASSERT_EQ(FLATTACH(t.run, FileUnit::Labels, name, *labels, UnitMode::AttachedWrite), 0);
  const FileUnit units[] = {FileUnit::Code, FileUnit::Labels};
  // The models start as zeros, so reading a place that was never written has to give zeros as
  // well.
  std::string models[] = {std::string(100 * kPage, '\0'), std::string(100 * kPage, '\0')};

  std::mt19937 random(1);
  for (int step = 0; step < 2000; ++step) {
    // A count may be 0 and goes up to 8191, so one access can touch three pages: from offset 4095
    // it takes the last byte of one page, a whole page and most of a third.
    const std::size_t which = random() % 2, count = random() % (2 * kPage);
    const std::size_t offset = random() % (100 * kPage - count);
    const auto position = static_cast<FilePosition>(offset + 1);
    if (random() % 2 == 0) {
      models[which].replace(offset, count, count, static_cast<char>(step));
      ASSERT_EQ(Put(t.run, units[which], position, models[which].substr(offset, count)), 0);
    } else {
      // Compared inside ASSERT_TRUE so that a failure does not print thousands of bytes.
      ASSERT_TRUE(Get(t.run, units[which], position, count) == models[which].substr(offset, count));
    }
  }
  ASSERT_EQ(FLCLOSE(t.run, FileUnit::Code), 0);
  // No step reaches the very last byte of the model, so the file can only match if its last page
  // is written out in full.
  EXPECT_TRUE(t.job.Read("kfile/job.icf") == models[0]);
}

TEST(PagedFiles, WordsMoveUpToTheirBoundary) {
  test::TestRun t;
  t.job.Write("short.icf", "abcdefgh");
  ASSERT_EQ(FLOPEN(t.run, FileUnit::Code, t.job.Path("short.icf")), 0);

  // Position 4 is odd-sized against the words, which start at 1, 3, 5 and so on. The read
  // therefore moves to 5, takes e and f with the low byte first as 0x6665, and leaves 7 as the
  // next position.
  FilePosition position = 4;
  std::uint16_t word = 0;
  EXPECT_EQ(FLGETW(t.run, FileUnit::Code, position, word), 0);
  EXPECT_EQ(std::pair(word, position), std::pair(std::uint16_t{0x6665}, FilePosition{7}));
}

TEST(PagedFiles, AReusedUnitStartsAfreshAndAReadingUnitNeverWrites) {
  test::TestRun t;
  std::string name;
  const auto earlier = platform::Files().CreateTemporary("code", name);
  ASSERT_EQ(FLATTACH(t.run, FileUnit::Code, name, *earlier, UnitMode::AttachedWrite), 0);
  // Fills three pages with x, which would show up below if the unit kept anything of its earlier
  // file.
  ASSERT_EQ(Put(t.run, FileUnit::Code, 1, std::string(3 * kPage, 'x')), 0);
  ASSERT_EQ(FLCLOSE(t.run, FileUnit::Code), 0);

  t.job.Write("job.icf", "ab");
  ASSERT_EQ(AttachCodeFile(t.run, InternalMode::Read), 0);
  EXPECT_EQ(FLSIZE(t.run, FileUnit::Code), 2);
  // Past the two bytes of the file the rest must read as zeros, on its own page and on the next.
  EXPECT_EQ(Get(t.run, FileUnit::Code, 1, kPage + 2), "ab" + std::string(kPage, '\0'));
  EXPECT_EQ(Put(t.run, FileUnit::Code, 1, "z"), -1);
  EXPECT_EQ(FLCLOSE(t.run, FileUnit::Code), 0);
  EXPECT_EQ(t.job.Read("job.icf"), "ab");
}

TEST(PagedFiles, AFaultyAddressIsLoggedAndAbortsTheRun) {
  // Zero lies before the first position, and the largest value leaves no room for the second byte.
  for (const FilePosition position : {FilePosition{0}, std::numeric_limits<FilePosition>::max()}) {
    test::TestRun t;
    ASSERT_EQ(AttachCodeFile(t.run, InternalMode::Create), 0);
    EXPECT_EQ(Get(t.run, FileUnit::Code, position, 2), std::string(2, '\0'));
    EXPECT_EQ(t.Log(), ">>Q 234 Disk error, faulty address (get)\n");
    EXPECT_TRUE(Stopped(t.run));
  }
}

TEST(PagedFiles, NoFaultOfTheFilePassesAsSuccess) {
  // Each round lets a later file operation fail, until a round gets through without reaching its
  // fault; by then every operation of the sequence has failed once.
  for (int nth = 1;; ++nth) {
    // Declared before the run so that the faults are in place when its files are opened and until
    // it is gone.
    const FaultyFiles files(nth, FaultyFiles::Lasting::Once, ".icf");
    test::TestRun t;
    if (AttachCodeFile(t.run, InternalMode::Create) == 0) {
      Put(t.run, FileUnit::Code, 1, "first");
      // Reading 64 other pages crowds the pool between writing the first page and reading it
      // again, so that the fault can also hit the traffic this causes.
      Get(t.run, FileUnit::Code, kPage + 1, 64 * kPage);
      Get(t.run, FileUnit::Code, 1, 5);
      Put(t.run, FileUnit::Code, 9 * kPage, "last");
      ZQCloseInternalFile(t.run, InternalUnit::ICF);
      // Results of the calls above are ignored on purpose: the run must have stopped if a fault
      // occurred, and only then.
      EXPECT_EQ(Stopped(t.run), files.Failed()) << files.failure();
    }
    if (!files.Failed()) break;
    EXPECT_THAT(t.Log(), HasSubstr("Simulated disk fault")) << files.failure();
  }
}

TEST(InternalFiles, UnderTidyOutliveTheirUnitButLeaveNoTrace) {
  test::TestRun t;
  t.run.tidy = true;
  ASSERT_EQ(AttachCodeFile(t.run, InternalMode::Create), 0);
  ASSERT_EQ(Put(t.run, FileUnit::Code, 1, "code"), 0);
  ASSERT_EQ(ZQCloseInternalFile(t.run, InternalUnit::ICF), 0);

  EXPECT_TRUE(InternalFileExists(t.run, InternalUnit::ICF));
  ASSERT_EQ(AttachCodeFile(t.run, InternalMode::Read), 0);
  EXPECT_EQ(Get(t.run, FileUnit::Code, 1, 4), "code");
  // The code could be read back although kfile holds no such file, so under tidy it is kept
  // elsewhere.
  EXPECT_FALSE(t.job.Exists("kfile/job.icf"));

  // Creating the file again must not bring back the four bytes of the earlier one.
  ASSERT_EQ(AttachCodeFile(t.run, InternalMode::Create), 0);
  EXPECT_EQ(FLSIZE(t.run, FileUnit::Code), 0);
  EXPECT_EQ(t.Log(), "");
}

}  // namespace
}  // namespace zq
