// No output of a run replaces a file that the run has read, or another of its own outputs, and a
// run does not read a file that it is writing.
#include <gmock/gmock.h>

#include <string>
#include <string_view>

#include "support/job.h"

namespace zq {
namespace {

using test::Job;
using testing::HasSubstr;

// Three respondents: two women, one man.
constexpr std::string_view kData = "011\n022\n032\n";

// The command stands at the start of the TABLES stage.
std::string Script(std::string_view command, std::string_view data = "") {
  return "START CONTROL,\nC=data.asc,\nFINISH CONTROL,\nSTART DATA,\nSERIAL NUMBER IN 1-2,\n"
         "DS $sex = $3/1-2,\n" +
         std::string(data) + "FINISH DATA,\nSTART TABLES,\n" + std::string(command) +
         "\nT #1 = $sex *,\nFINISH TABLES,\n";
}

TEST(ProtectedFiles, WhatThePreProcessorReadsIsNeverReplaced) {
  const struct {
    std::string_view why, command, file, parameters;
  } cases[] = {
      {"a text included", "[*INCLUDE 'job Report.txt']", "job Report.txt", ""},
      {"a text inserted", "[*INSERT 'job Tables.txt']", "job Tables.txt", ""},
      {"a data set", "[*DATA d CSV='job CSV']", "job CSV.csv", "EXPORT=CSV"},
      {"a file whose lines are counted", "[*LINES n='job Tables.xml']", "job Tables.xml", "XTABML"},
  };
  for (const auto& [why, command, file, parameters] : cases) {
    SCOPED_TRACE(why);
    Job job;
    job.Write("data.asc", kData);
    constexpr std::string_view kContent = "T #2 = $sex *,\n";
    job.Write(file, kContent);
    EXPECT_EQ(job.Run(Script(command), parameters), -1);
    EXPECT_EQ(job.Read(file), kContent);
    EXPECT_THAT(job.log(), HasSubstr(std::string(file) + ": Using the same one twice"));

    // Nothing is lost, so the next run meets the same file and the same refusal.
    EXPECT_EQ(job.Run(Script(command), parameters), -1);
    EXPECT_EQ(job.Read(file), kContent);
  }
}

TEST(ProtectedFiles, ARunDoesNotReadWhatItIsWriting) {
  const struct {
    std::string_view why, command, file, parameters;
  } cases[] = {
      {"its listing", "[*INCLUDE 'job Listing.txt']", "job Listing.txt", ""},
      {"its log", "[*LINES n='job Log.txt']", "job Log.txt", ""},
      {"its punch file", "[*INCLUDE 'punched.asc']", "punched.asc", "P=punched.asc"},
  };
  for (const auto& [why, command, file, parameters] : cases) {
    SCOPED_TRACE(why);
    Job job;
    job.Write("data.asc", kData);
    job.Write(file, "T #2 = $sex *,\n");
    EXPECT_EQ(job.Run(Script(command), parameters), -1);
    EXPECT_THAT(job.log(), HasSubstr(std::string(file) + ": Using the same one twice"));
    EXPECT_FALSE(job.Exists("job Tables.txt"));
  }
}

TEST(ProtectedFiles, UnderOldNamesTheSpreadsheetKeepsOffTheCsvReport) {
  Job job;
  job.Write("data.asc", kData);
  const std::string script = Script("", "LIST CSV $sex,\n");
  ASSERT_EQ(job.Run(script, "CSV2"), 0) << job.log();
  EXPECT_EQ(job.Text("job Report.csv"), "1\n2\n2\n");
  EXPECT_THAT(job.Text("job Tables.csv"), HasSubstr("\"TE\""));

  EXPECT_EQ(job.Run(script, "CSV2 OLDNAMES"), -1);
  EXPECT_EQ(job.Text("job.csv"), "1\n2\n2\n");
  EXPECT_THAT(job.log(), HasSubstr("job.csv: Another output of this run"));

  // Either of them alone keeps its name.
  ASSERT_EQ(job.Run(Script(""), "CSV2 OLDNAMES"), 0) << job.log();
  EXPECT_THAT(job.Text("job.csv"), HasSubstr("\"TE\""));
  ASSERT_EQ(job.Run(script, "OLDNAMES"), 0) << job.log();
  EXPECT_EQ(job.Text("job.csv"), "1\n2\n2\n");
}

}  // namespace
}  // namespace zq
