// No output of a run replaces a file that the run has read, or another of its own outputs, and a
// run does not read a file that it is writing.
#include <gmock/gmock.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "support/job.h"

namespace zq {
namespace {

using test::Job;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::Not;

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
    // A writer that reports its failure gives the refusal as the reason.
    EXPECT_THAT(job.log(), Not(HasSubstr("No such file or directory")));

    // Nothing is lost, so the next run meets the same file and the same refusal.
    EXPECT_EQ(job.Run(Script(command), parameters), -1);
    EXPECT_EQ(job.Read(file), kContent);
  }
}

// A run that does not compile does not run the pre-processor either: it learns from the code file
// what the compile read.
TEST(ProtectedFiles, ARunWithoutCompilingKeepsOffWhatTheCompileRead) {
  const struct {
    std::string_view why, command, data, file, content, compile, later;
  } cases[] = {
      {"a data set", "", "[*DATA d CSV='job CSV']\nXT $sex='[d.1] or [d.2]',\n", "job CSV.csv",
       "women,men\n", "CE", "X EXPORT=CSV"},
      {"a text included", "[*INCLUDE 'job Report.txt']", "", "job Report.txt", "T #2 = $sex *,\n",
       "C", "EP"},
      {"a text inserted", "[*INSERT 'job Tables.txt']", "", "job Tables.txt", "T #2 = $sex *,\n",
       "CE", "P"},
      {"a file whose lines are counted", "[*LINES n='job Tables.xml']", "", "job Tables.xml",
       "one\ntwo\n", "C", "EP XTABML"},
  };
  for (const auto& [why, command, data, file, content, compile, later] : cases) {
    SCOPED_TRACE(why);
    Job job;
    job.Write("data.asc", kData);
    job.Write(file, content);
    ASSERT_EQ(job.Run(Script(command, data), compile), 0) << job.log();

    EXPECT_EQ(job.RunFile("job.stp", later), -1);
    EXPECT_EQ(job.Read(file), content);
    EXPECT_THAT(job.log(), HasSubstr(std::string(file) + ": Using the same one twice"));
  }
}

// What lies in the job's folder is known by where it lies within it.
TEST(ProtectedFiles, AJobMovedAfterItsCompileStillKeepsOffWhatItRead) {
  constexpr std::string_view kFile = "job Report.txt";
  constexpr std::string_view kContent = "T #2 = $sex *,\n";
  Job compiled;
  compiled.Write("data.asc", kData);
  compiled.Write(kFile, kContent);
  ASSERT_EQ(compiled.Run(Script("[*INCLUDE 'job Report.txt']"), "C"), 0) << compiled.log();
  Job moved;
  std::filesystem::copy(
      compiled.Path(), moved.Path(),
      std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
  EXPECT_EQ(moved.RunFile("job.stp", "EP"), -1);
  EXPECT_EQ(moved.Read(kFile), kContent);
  EXPECT_THAT(moved.log(), HasSubstr(std::string(kFile) + ": Using the same one twice"));
}

// The code file of a run in phases, as far as the phases after the compile read it: without the
// record of what the compile read, or with that record damaged.
std::string WithInputsRecord(std::string code, std::string_view how) {
  constexpr std::size_t kInputsPos = 32;
  constexpr std::size_t kInputCount = 36;
  std::uint32_t position = 0;
  std::memcpy(&position, code.data() + kInputsPos, sizeof position);
  if (how == "none") {
    code.resize(position - 1);
    std::fill_n(code.begin() + kInputsPos, 2 * sizeof position, '\0');
  } else {
    const std::uint32_t count = 1000;
    std::memcpy(code.data() + kInputCount, &count, sizeof count);
  }
  return code;
}

TEST(ProtectedFiles, LaterPhasesGiveWhatAWholeRunGives) {
  Job job;
  job.Write("data.asc", kData);
  const std::string script = Script("");
  ASSERT_EQ(job.Run(script, "EXPORT=CSV"), 0) << job.log();
  const std::string tables = job.Read("job Tables.txt");
  const std::string exported = job.Read("job CSV.csv");
  ASSERT_THAT(job.Text("job Tables.txt"),
              HasSubstr("Total                        3\n\n    1                        1\n"
                        "                            33%\n\n    2                        2\n"
                        "                            67%\n"));
  ASSERT_THAT(job.Text("job CSV.csv"), HasSubstr("\n1,1\n2,2\n3,2\n"));

  for (const std::string_view code : {"as compiled", "none"}) {
    SCOPED_TRACE(code);
    std::filesystem::remove(job.Path("job Tables.txt"));
    std::filesystem::remove(job.Path("job CSV.csv"));
    ASSERT_EQ(job.Run(script, "C"), 0) << job.log();
    if (code != "as compiled") {
      job.Write("kfile/job.icf", WithInputsRecord(job.Read("kfile/job.icf"), code));
    }
    ASSERT_EQ(job.RunFile("job.stp", "E"), 0) << job.log();
    ASSERT_EQ(job.RunFile("job.stp", "P"), 0) << job.log();
    ASSERT_EQ(job.RunFile("job.stp", "X EXPORT=CSV"), 0) << job.log();
    EXPECT_EQ(job.Read("job Tables.txt"), tables);
    EXPECT_EQ(job.Read("job CSV.csv"), exported);
  }
}

TEST(ProtectedFiles, ADamagedRecordOfWhatTheCompileReadIsRefused) {
  Job job;
  job.Write("data.asc", kData);
  ASSERT_EQ(job.Run(Script(""), "C"), 0) << job.log();
  job.Write("kfile/job.icf", WithInputsRecord(job.Read("kfile/job.icf"), "damaged"));
  EXPECT_EQ(job.RunFile("job.stp", "EP"), -1);
  EXPECT_THAT(job.log(), HasSubstr("kfile/job.icf\n>>F 228 Disk file error"));
  EXPECT_FALSE(job.Exists("job Tables.txt"));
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
    // The file is there: it is refused for what it is, not as one that cannot be opened.
    EXPECT_THAT(job.log(), Not(HasSubstr("Unable to open the following file")));
    EXPECT_FALSE(job.Exists("job Tables.txt"));
  }
}

// The run's files are written as its script is spelled, so a file whose name differs from one of
// them only in case is another script's, and may be read, before the run has written its own and
// after.
TEST(ProtectedFiles, AFileOfAnotherScriptIsReadThoughItsNameDiffersOnlyInCase) {
  Job job;
  job.Write("data.asc", kData);
  job.Write("Job Report.txt", "T #2 = $sex *,\n");
  job.Write("job.stp", Script("[*INCLUDE 'Job Report.txt']"));
  for (int run = 1; run <= 2; ++run) {
    ASSERT_EQ(job.RunFile("job.stp"), 0) << job.log();
    EXPECT_EQ(job.Read("Job Report.txt"), "T #2 = $sex *,\n");
    EXPECT_TRUE(job.Exists("job Report.txt"));
  }
}

// Every file of the job, by its name within the job's folder, but the log (under either name),
// which every run adds to.
using Files = std::map<std::string, std::string>;
Files FilesOf(const Job& job, std::string_view log = "job Log.txt") {
  Files files;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(job.Path())) {
    const std::string name = std::filesystem::relative(entry.path(), job.Path()).generic_string();
    if (entry.is_regular_file() && name != log && name != "job.log") files[name] = job.Read(name);
  }
  return files;
}

// The names of the files that are new, gone or changed.
std::vector<std::string> Changes(const Files& before, const Files& after) {
  std::vector<std::string> names;
  for (const auto& [name, bytes] : after) {
    if (!before.contains(name) || before.at(name) != bytes) names.push_back(name);
  }
  for (const auto& [name, bytes] : before) {
    if (!after.contains(name)) names.push_back(name);
  }
  return names;
}

// A punch file is written line by line during the execution, so whatever it names would be lost
// before any later output found out.
TEST(ProtectedFiles, APunchFileIsNoOtherFileOfTheRun) {
  for (const std::string_view file :
       {"kfile/job.icf", "kfile/job.idf", "job Log.txt", "job Tables.txt", "job Report.txt"}) {
    SCOPED_TRACE(file);
    Job job;
    job.Write("data.asc", kData);
    ASSERT_EQ(job.Run(Script("")), 0) << job.log();
    job.Write("job.stp", Script("", "PUNCH $1-3,\n"));
    const auto before = FilesOf(job);
    const std::string log = job.Read("job Log.txt");

    EXPECT_EQ(job.RunFile("job.stp", "P=\"" + std::string(file) + '"'), -1);
    EXPECT_THAT(job.log(), HasSubstr(std::string(file) + ": Using the same one twice"));
    EXPECT_THAT(Changes(before, FilesOf(job)), IsEmpty());
    EXPECT_TRUE(job.Read("job Log.txt").starts_with(log));
    // What the refused run left is still of use.
    EXPECT_EQ(job.RunFile("job.stp", "P"), 0) << job.log();
  }
}

// A first run meets none of its files on disk yet, so a punch file is told from them by where its
// name leads: through ".." and links, and in any case, as it is opened only once the listing and
// the internal files are there to match it.
TEST(ProtectedFiles, APunchFileIsNoFileThatTheRunIsStillToWrite) {
  for (const std::string_view punch :
       {"P=\"sub/../job Listing.txt\"", "P=\"link/job Report.txt\"", "P=\"JOB Tables.txt\"",
        "P=kfile/JOB.icf", "P=KFILE/job.idf", "P(A)=x.asc P(B)=sub/../X.ASC",
        "P=\"job Contents.txt\"", "P=\"job Report.csv\"", "P=ahead.asc"}) {
    SCOPED_TRACE(punch);
    Job job;
    job.Write("data.asc", kData);
    job.Write("job.stp", Script("", "PUNCH $1-3,\n"));
    std::filesystem::create_directory(job.Path("sub"));
    std::filesystem::create_directory_symlink(job.Path(), job.Path("link"));
    std::filesystem::create_symlink("kfile/job.idf", job.Path("ahead.asc"));
    const auto before = FilesOf(job);

    EXPECT_EQ(job.RunFile("job.stp", punch), -1);
    EXPECT_THAT(job.log(), HasSubstr("Using the same one twice"));
    EXPECT_THAT(Changes(before, FilesOf(job)), IsEmpty());
  }

  // The names of the exports are settled only when they are written, so the export is refused
  // then, and the punch file is kept.
  Job job;
  job.Write("data.asc", kData);
  EXPECT_EQ(job.Run(Script("", "PUNCH $1-3,\n"), "P=\"job CSV.csv\" EXPORT=CSV"), -1);
  EXPECT_THAT(job.log(), HasSubstr("job CSV.csv: Another output of this run"));
  EXPECT_EQ(job.Read("job CSV.csv"), "011\r\n022\r\n032\r\n");
}

// The dialog names a punch file before the run knows its other files, so the file is made only
// once it has been found to be none of them.
TEST(ProtectedFiles, APunchFileChosenInTheDialogIsMadeOnlyOnceItIsAccepted) {
  const struct {
    std::string_view why, parameters, chosen;
  } cases[] = {
      {"the spreadsheet", "OLDNAMES CSV2 P=<>", "job.csv"},
      {"a punch file that is added to", "P(A)=kept.asc(ADD) P(B)=<>", "kept.asc"},
  };
  for (const auto& [why, parameters, chosen] : cases) {
    SCOPED_TRACE(why);
    Job job;
    job.Write("data.asc", kData);
    ASSERT_EQ(job.Run(Script("", "PUNCH $1-3,\n"), "OLDNAMES CSV2 P=kept.asc"), 0) << job.log();
    const auto before = FilesOf(job);
    ASSERT_FALSE(job.Read(std::string(chosen)).empty());

    job.Answer({chosen, "Yes"});
    EXPECT_EQ(job.RunFile("job.stp", parameters), -1);
    EXPECT_THAT(job.log(), HasSubstr(std::string(chosen) + ": Using the same one twice"));
    EXPECT_THAT(Changes(before, FilesOf(job)), IsEmpty());
  }

  Job job;
  job.Write("data.asc", kData);
  job.Write("job.stp", Script("", "PUNCH $1-3,\n"));
  job.Answer({"chosen.asc"});
  ASSERT_EQ(job.RunFile("job.stp", "P=<>"), 0) << job.log();
  EXPECT_EQ(job.Read("chosen.asc"), "011\r\n022\r\n032\r\n");
}

// Checked when the run starts, so that the refusal leaves every file as it was and the run fails.
TEST(ProtectedFiles, ARunReadsNoneOfTheFilesThatItWrites) {
  const struct {
    std::string_view why, script, data, parameters, file;
  } cases[] = {
      {"its log as data", "job.stp", "job Log.txt", "", "job Log.txt"},
      {"its listing as data", "job.stp", "job Listing.txt", "", "job Listing.txt"},
      {"a script named like its listing", "q Listing.txt", "data.asc", "O=q", "q Listing.txt"},
  };
  for (const auto& [why, script, data, parameters, file] : cases) {
    SCOPED_TRACE(why);
    Job job;
    job.Write("data.asc", kData);
    job.Write("job Log.txt", kData);
    job.Write("job Listing.txt", kData);
    std::string text = Script("");
    text.replace(text.find("data.asc"), 8, "'" + std::string(data) + "'");
    job.Write(script, text);
    const std::string log = script == "job.stp" ? "job Log.txt" : "q Listing Log.txt";
    const auto before = FilesOf(job, log);
    const std::string kept = job.Read(file);

    EXPECT_EQ(job.RunFile(script, parameters), -1);
    EXPECT_THAT(job.log(), HasSubstr(std::string(file) + ": Using the same one twice"));
    EXPECT_EQ(job.status().compileStatus, 0);
    EXPECT_THAT(Changes(before, FilesOf(job, log)), IsEmpty());
    EXPECT_TRUE(job.Read(file).starts_with(kept));
  }
}

// A run that does not compile knows from the start every file that it reads, so it is refused
// before it deletes or writes any of the internal files that the earlier runs left.
TEST(ProtectedFiles, ARefusedRunLeavesTheInternalFilesOfEarlierRuns) {
  for (const std::string_view steps : {"EP O=x", "E ADDWRT O=x", "EP ADDTAB O=x"}) {
    SCOPED_TRACE(steps);
    Job job;
    job.Write("data.asc", kData);
    job.Write("x Report.txt", "T #2 = $sex *,\n");
    ASSERT_EQ(job.Run(Script("[*INCLUDE 'x Report.txt']")), 0) << job.log();
    const auto before = FilesOf(job);

    EXPECT_EQ(job.RunFile("job.stp", steps), -1);
    EXPECT_THAT(job.log(), HasSubstr("x Report.txt: Using the same one twice"));
    EXPECT_THAT(Changes(before, FilesOf(job)), IsEmpty());
    EXPECT_EQ(job.RunFile("job.stp", "P"), 0) << job.log();
    EXPECT_EQ(job.RunFile("job.stp", "X EXPORT=CSV"), 0) << job.log();
  }
}

// Under TIDY the code and tables files go with the temporary folder, while ADDWRT and ADDTAB would
// extend the files in kfile with records and counts that no code file of theirs describes.
TEST(ProtectedFiles, TidyAddsToNoFileOfAnEarlierRun) {
  for (const std::string_view addition : {"ADDWRT", "ADDTAB"}) {
    SCOPED_TRACE(addition);
    Job job;
    job.Write("data.asc", kData);
    ASSERT_EQ(job.Run(Script("")), 0) << job.log();
    const auto before = FilesOf(job);

    EXPECT_EQ(job.RunFile("job.stp", "TIDY " + std::string(addition)), -1);
    EXPECT_THAT(job.log(), HasSubstr(std::string(addition) +
                                     "\n>>F 585 TIDY keeps no internal files to add to"));
    EXPECT_THAT(Changes(before, FilesOf(job)), IsEmpty());
  }
}

// Raw data named when the run starts, rather than in the script, is known to later runs through
// the code file, which records what each run that executed through it has read.
TEST(ProtectedFiles, LaterRunsKeepOffTheDataThatAnExecutionRead) {
  const std::string script =
      "START CONTROL,\nC='jan.csv',\nFINISH CONTROL,\nSTART DATA,\nSERIAL NUMBER 'id',\n"
      "DS $sex = $*/1-2,\nFINISH DATA,\nSTART TABLES,\nT #1 = $sex *,\nFINISH TABLES,\n";
  constexpr std::string_view kCsv = "id,sex\n1,1\n2,2\n3,2\n";
  const struct {
    std::string_view why, first, second, later, file;
  } cases[] = {
      {"an export, after a run that only executed", "C", "E \"C=job CSV.csv\"", "X EXPORT=CSV",
       "job CSV.csv"},
      {"an export, after a run that compiled too", "CE \"C=job CSV.csv\"", "", "X EXPORT=CSV",
       "job CSV.csv"},
      {"the spreadsheet", "C", "EP C=m2.csv", "P OLDNAMES CSV2 O=m2", "m2.csv"},
  };
  for (const auto& [why, first, second, later, file] : cases) {
    SCOPED_TRACE(why);
    Job job;
    job.Write("jan.csv", kCsv);
    job.Write(file, kCsv);
    ASSERT_EQ(job.Run(script, first), 0) << job.log();
    if (!second.empty()) {
      ASSERT_EQ(job.RunFile("job.stp", second), 0) << job.log();
    }
    const auto before = FilesOf(job);

    EXPECT_EQ(job.RunFile("job.stp", later), -1);
    EXPECT_THAT(job.log(), HasSubstr(std::string(file) + ": Using the same one twice"));
    EXPECT_THAT(Changes(before, FilesOf(job)), IsEmpty());
  }

  // A run that reads only what the code file names already leaves it as it was, and so does any
  // run through a code file of an older compile, which holds no record.
  Job job;
  job.Write("jan.csv", kCsv);
  job.Write("feb.csv", kCsv);
  ASSERT_EQ(job.Run(script, "C"), 0) << job.log();
  const std::string code = job.Read("kfile/job.icf");
  ASSERT_EQ(job.RunFile("job.stp", "E"), 0) << job.log();
  EXPECT_EQ(job.Read("kfile/job.icf"), code);
  const std::string older = WithInputsRecord(code, "none");
  job.Write("kfile/job.icf", older);
  ASSERT_EQ(job.RunFile("job.stp", "E C=feb.csv"), 0) << job.log();
  EXPECT_EQ(job.Read("kfile/job.icf"), older);
}

// The record is the last thing in the file but its padding, so it grows in place, and its count is
// the only other field that changes.
TEST(ProtectedFiles, AnExecutionAddsTheDataItReadToTheRecordInPlace) {
  Job job;
  job.Write("data.asc", kData);
  job.Write("feb.asc", kData);
  ASSERT_EQ(job.Run(Script(""), "C"), 0) << job.log();
  const std::string code = job.Read("kfile/job.icf");
  ASSERT_EQ(job.RunFile("job.stp", "E C=feb.asc"), 0) << job.log();

  const auto u32At = [&](std::size_t offset) {
    std::uint32_t value = 0;
    std::memcpy(&value, code.data() + offset, sizeof value);
    return value;
  };
  constexpr std::size_t kInputsPos = 32;
  constexpr std::size_t kInputCount = 36;
  std::size_t end = u32At(kInputsPos) - 1;
  const std::uint32_t count = u32At(kInputCount);
  for (std::uint32_t i = 0; i < count; ++i) end += sizeof count + u32At(end);
  constexpr std::string_view kAdded("\x07\0\0\0feb.asc", 11);
  std::string expected = code;
  expected.resize(std::max(expected.size(), end + kAdded.size()));
  expected.replace(end, kAdded.size(), kAdded);
  expected[kInputCount] = static_cast<char>(count + 1);
  EXPECT_EQ(job.Read("kfile/job.icf"), expected);
  // Once recorded, the data is not recorded again.
  ASSERT_EQ(job.RunFile("job.stp", "E C=feb.asc"), 0) << job.log();
  EXPECT_EQ(job.Read("kfile/job.icf"), expected);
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
