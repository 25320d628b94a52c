/*
 * Checks how paths written in any case and with either slash find files in a case-sensitive
 * folder, how exact spelling narrows that, and which errors come back. A temporary job folder
 * supplies the files, and the code under test reaches them through Files().
 */
#include "platform/file_system.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "framework/files/text_files.h"
#include "support/job.h"

namespace zq::platform {
namespace {

// Turns a failed open into its error text, so one comparison covers both outcomes. A single read
// of up to 100 bytes is enough for the short texts used here.
std::string Contents(const std::string& path) {
  const std::unique_ptr<File> file = Files().Open(path, OpenMode::Read);
  if (!file) return LastErrorText();
  std::string bytes(100, ' ');
  bytes.resize(static_cast<std::size_t>(file->Read(WritableBytes(bytes))));
  return bytes;
}

TEST(FileSystem, MatchesExactlyFirstAndThenInAnyCase) {
  const test::Job job;
  job.Write("Wave/data.asc", "lower");
  job.Write("Wave/DATA.asc", "upper");
  job.Write("Wave/café.asc", "accent");

  // The folder matches in another case, while data.asc wins over DATA.asc because its spelling is
  // exact.
  EXPECT_EQ(Contents(job.Path("WAVE\\data.asc")), "lower");
  EXPECT_EQ(Contents(job.Path("wave/DATA.asc")), "upper");
  EXPECT_EQ(Contents(job.Path("wave/../WAVE/CAFÉ.ASC")), "accent");
  EXPECT_EQ(Contents(job.Path("wave/other.asc")), "No such file or directory");
  EXPECT_EQ(Contents(job.Path("wave")), "Is a directory");
  // Cut at the null character, this path would name the existing data.asc.
  EXPECT_FALSE(Files().Exists(job.Path("Wave/data.asc") + '\0' + ".bak"));

  ASSERT_TRUE(Files().Open(job.Path("WAVE/New.txt"), OpenMode::CreateNew));
  EXPECT_TRUE(job.Exists("Wave/New.txt"));
  // New.txt already answers to this name in another case, so CreateNew must refuse.
  EXPECT_FALSE(Files().Open(job.Path("wave/NEW.TXT"), OpenMode::CreateNew));
}

TEST(FileSystem, HoldsTheLastNameToItsSpellingWhenAsked) {
  const test::Job job;
  job.Write("Wave/data.asc", "lower");

  EXPECT_TRUE(Files().Exists(job.Path("WAVE/data.asc"), Spelling::Exact));
  EXPECT_FALSE(Files().Exists(job.Path("Wave/DATA.asc"), Spelling::Exact));
  EXPECT_FALSE(Files().Open(job.Path("Wave/DATA.asc"), OpenMode::Read, Spelling::Exact));

  // Exact binds the last name alone: wave still finds Wave, but DATA.asc becomes a second file
  // beside data.asc.
  const std::unique_ptr<File> made =
      Files().Open(job.Path("wave/DATA.asc"), OpenMode::Create, Spelling::Exact);
  ASSERT_TRUE(made);
  ASSERT_EQ(made->Write(BytesOf("upper")), 0);
  EXPECT_EQ(job.Read("Wave/data.asc"), "lower");
  EXPECT_EQ(job.Read("Wave/DATA.asc"), "upper");
  EXPECT_EQ(NativePath(job.Path("WAVE/Other.asc"), Spelling::Exact), job.Path("Wave/Other.asc"));
}

TEST(FileSystem, KnowsOneFileUnderSeveralNames) {
  const test::Job job;
  job.Write("a.csv", "1");
  job.Write("b.csv", "1");
  std::filesystem::create_symlink(job.Path("a.csv"), job.Path("link.csv"));

  EXPECT_TRUE(Files().SameFile(job.Path("A.CSV"), job.Path("link.csv")));
  EXPECT_FALSE(Files().SameFile(job.Path("a.csv"), job.Path("b.csv")));
  // Two equal names are not one file when nothing exists under them.
  EXPECT_FALSE(Files().SameFile(job.Path("missing"), job.Path("missing")));
}

TEST(FileSystem, ReportsAFullDisk) {
  // Linux lets /dev/full be opened but fails writes to it with ENOSPC, so no real disk has to be
  // filled.
  const std::unique_ptr<File> file = Files().Open("/dev/full", OpenMode::Append);
  ASSERT_TRUE(file);
  EXPECT_EQ(file->Write(BytesOf("x")), -1);
  EXPECT_EQ(LastErrorText(), "No space left on device");
}

}  // namespace
}  // namespace zq::platform
