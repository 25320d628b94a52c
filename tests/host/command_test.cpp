#include <gmock/gmock.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <vector>

#include "support/job.h"
#include "support/shell.h"

namespace zq {
namespace {

using namespace std::string_literals;
using test::Job;
using test::Outcome;
using test::Shell;
using testing::HasSubstr;
using testing::Not;

constexpr std::string_view kScript = R"(START CONTROL,
C=data.asc,
FINISH CONTROL,
START DATA,
SERIAL NUMBER IN 1-2,
DS $sex = $3/1-2,
FINISH DATA,
)";

TEST(Command, ExplainsItsUsage) {
  const struct {
    std::string arguments;
    int exitCode;
    std::string_view output;
  } cases[] = {
      {"--help", 0, "--convert"},
      {"--version", 0, "zq 26.2.1\n"},
      {"--quiet", 2, "no script is named\nUsage:"},
      {"job --quiet", 2, "misplaced option --quiet"},
      {"job 'O=a\" P=b'", 2, "double quote"},
      {"--convert extra", 2, "zq: --convert takes nothing more: extra\n"},
  };
  for (const auto& [arguments, exitCode, output] : cases) {
    const Outcome outcome = Shell(Job(), "zq " + arguments);
    EXPECT_EQ(outcome.exitCode, exitCode) << arguments;
    EXPECT_THAT(outcome.output, HasSubstr(output));
  }
}

TEST(Command, SaysWhyARunFailed) {
  const struct {
    std::string arguments;
    std::string_view output;
  } cases[] = {
      {"missing", "missing.stp\nUnable to open the above file"},
      {"empty", "The following file is empty"},
      {"unstarted", "A 136 Missing START CONTROL"},
      {"job CARDCOLS=5", "command line: A 150 Faulty RCP\n    CARDCOLS\n"},
      {"job OLDNAMES 'C=no such.asc'",
       "command line: no such.asc\n    The above file could not be found.\n"},
      {"blocked", "Unable to write to the following file"},
  };
  const Job job;
  job.Write("empty.stp", "");
  job.Write("unstarted.stp", "START DATA,\n");
  job.Write("job.stp", kScript);
  job.Write("job Log.txt", ">>From an earlier run\r\n");
  job.Write("blocked.stp", kScript);
  // A folder in the log's place blocks it even for the superuser.
  job.Write("blocked Log.txt/file", "");

  for (const auto& [arguments, output] : cases) {
    const Outcome outcome = Shell(job, "zq " + arguments);
    EXPECT_EQ(outcome.exitCode, 1) << arguments;
    EXPECT_THAT(outcome.output, HasSubstr(output));
    EXPECT_THAT(outcome.output, testing::Not(HasSubstr("earlier run")));
  }
}

std::size_t Occurrences(std::string_view text, std::string_view part) {
  std::size_t count = 0;
  for (std::size_t at = text.find(part); at != text.npos; at = text.find(part, at + 1)) ++count;
  return count;
}

// Each fault is shown once, by the summary, and credited to the place where its parameter was
// written: the command line, or the script's line.
TEST(Command, ShowsEachFaultOnceWhereItsParameterWasWritten) {
  const struct {
    std::string arguments;
    std::string control;
    std::string_view output, once;
  } cases[] = {
      {"unstarted", "", "unstarted.stp:1: A 136 Missing START CONTROL\n", "A 136"},
      {"job C=nothere.csv", "", "command line: nothere.csv\n    The above file could not be found.",
       "could not be found"},
      {"job EXPORT=FOO", "",
       "command line: Brivantel ZQ 64  Error number 0601\n"
       "    Faulty keyword in Run Control Parameter (RCP).\n    EXPORT\n"
       "    EXPORT= takes CSV, QUANTUM, ZORVA, SORVANE, TAMBLEX, SAS, SPSS, SSS, RVQM, or <>, "
       "several "
       "of them with ; between.\n",
       "0601"},
      {"job CC=BAD", "", "command line: F 134 Faulty printer control\n", "F 134"},
      {"job", "CC=BAD,\n", "job.stp:2: F 134 Faulty printer control\n", "F 134"},
      {"job 'EXPORT=CSV(DTV=nosuch)'", "", "command line: Brivantel ZQ 64  Error number 0604\n",
       "0604"},
      {"job", "EXPORT=CSV(DTV=nosuch),\n", "job.stp:2: Brivantel ZQ 64  Error number 0604\n",
       "0604"},
      {"job 'C=<nosuch.csv>'", "", "command line: ", "could not be found"},
      {"job", "C=<nosuch.csv>,\n", "job.stp:2: ", "could not be found"},
      {"job 'C=<list.csv>'", "", "list.csv:3: nosuch.asc\n    The above file could not be found.",
       "could not be found"},
      {"job", "C=<list.csv>,\n", "list.csv:3: nosuch.asc\n", "could not be found"},
      {"job 'P=old.asc(NEW)'", "", "command line: W 180 File name already in use\n", "W 180"},
      {"job", "P=old.asc(NEW),\n", "job.stp:2: W 180 File name already in use\n", "W 180"},
      {"job QQQ=1", "QQQ=1,\nQQQ=1,\n",
       "command line: A 150 Faulty RCP\n    QQQ=1\n    This run control parameter is misspelt, or "
       "its value is not allowed.\njob.stp:2: A 150 Faulty RCP\n    QQQ=1\n"
       "job.stp:3: A 150 Faulty RCP\n    QQQ=1\n",
       "job.stp:2: A 150"},
      {"job ITF=nosuch", "", "command line: ", "could not be found"},
      {"job", "ITF=nosuch,\n", "job.stp:2: ", "could not be found"},
      {"job QQ=" + std::string(300, 'q'), "", "command line: A 150 Faulty RCP\n", "A 150"},
      {"job", "QQ=" + std::string(300, 'q') + ",\n", "job.stp:2: A 150 Faulty RCP\n", "A 150"},
  };
  for (const auto& [arguments, control, output, once] : cases) {
    SCOPED_TRACE(arguments + " with " + std::string(control));
    const Job job;
    job.Write("unstarted.stp", "START CONTRL,\nFINISH CONTROL,\n");
    job.Write("data.asc", "011\n");
    job.Write("old.asc", "");
    job.Write("list.csv", "datafile\ndata.asc\nnosuch.asc\n");
    std::string script(kScript);
    job.Write("job.stp", script.insert(script.find("C=data.asc"), control));
    const Outcome outcome = Shell(job, "zq " + arguments);
    EXPECT_THAT(outcome.output, HasSubstr(output));
    EXPECT_EQ(Occurrences(outcome.output, once), 1u) << outcome.output;
  }
}

// An inserted file is named as the script named it, from the script's folder; the summary names it
// from the folder where the command was given.
TEST(Command, PlacesAFaultOfAnInsertedFileFromTheFolderOfTheCommand) {
  const struct {
    std::string_view inserted, output;
  } cases[] = {
      {"DS $a = $3/1-2,\nDI $b = $none,\n",
       "wave/inc/vars.stp:2: F 302 Variable referenced before definition\n"},
      {"DS $a = $3/1-2,\nX $a = 'one;two,\nDS $b = $3/1-2,\nX $b = 'one;two',\n",
       "    Line 2 leaves a quote open.\n"},
      {"DS $a = $3/1-2,\n\n[*END]\n", "wave/inc/vars.stp:3, stage 1 (data): "},
  };
  for (const auto& [inserted, output] : cases) {
    SCOPED_TRACE(inserted);
    const Job job;
    std::string script(kScript);
    job.Write("wave/job.stp", script.insert(script.find("FINISH DATA"), "[*INSERT inc/vars]\n"));
    job.Write("wave/data.asc", "011\n");
    job.Write("wave/inc/vars.stp", inserted);
    // A file of the same name where the command is given is not the one inserted.
    job.Write("inc/vars.stp", "X $a = 'one;two;',\n");
    const Outcome outcome = Shell(job, "zq wave/job");
    EXPECT_EQ(outcome.exitCode, 1);
    EXPECT_THAT(outcome.output, HasSubstr(output));
  }
}

TEST(Command, KeepsEachLogLineWholeWhateverAParameterHolds) {
  const Job job;
  job.Write("job.stp", kScript);
  job.Write("data.asc", "011\n");
  const Outcome outcome = Shell(job, "zq job CE $'C\\nINFO' $'O=a\\rb'");
  EXPECT_THAT(outcome.output, HasSubstr("command line: A 150 Faulty RCP\n    C\\nINFO\n"));
  const std::string log = job.Read("job Log.txt");
  EXPECT_THAT(log, HasSubstr("\r\n  OUTPUT=a\\rb\r\n"));
  // Every line has its prefix and its CR LF.
  for (std::size_t start = log.find('\n') + 1; start < log.size();) {
    const std::size_t end = log.find('\n', start);
    const std::string_view line = std::string_view(log).substr(start, end - start);
    EXPECT_TRUE(line.starts_with("  ") || line.starts_with(">>") || line.starts_with("= ")) << line;
    EXPECT_TRUE(line.ends_with('\r') && line.find('\r') == line.size() - 1) << line;
    start = end + 1;
  }
}

TEST(Command, PointsAtTheParameterOfACancelledQuestion) {
  const struct {
    std::string_view control, output;
  } cases[] = {
      {"C=data.asc,\nP(A)='<>',",
       "job.stp:3: A file is needed, and none was named\n"
       "    The control section names punch file A with P(A)=.\n"},
      {"C=data.asc,\nP(A)=a.asc,\nPUNCH(C)=<>(NEW),",
       "job.stp:4: A file is needed, and none was named\n"
       "    The control section names punch file C with P(C)=.\n"},
      {"C=<>,\nP(A)='<>',",
       "job.stp: A file is needed, and none was named\n"
       "    The control section names raw data with C=, and an earlier run with IDF=.\n"},
  };
  for (const auto& [control, output] : cases) {
    const Job job;
    job.Write("data.asc", "011\n");
    job.Write("job.stp",
              "START CONTROL,\n" + std::string(control) +
                  "\nFINISH CONTROL,\nSTART DATA,\nSERIAL NUMBER IN 1-2,\nFINISH DATA,\n");
    const Outcome outcome = Shell(job, "zq job");
    EXPECT_EQ(outcome.exitCode, 1) << control;
    EXPECT_THAT(outcome.output, HasSubstr(output));
  }
}

TEST(Command, SumsUpAGoodRunAndPointsOutASkippedParameter) {
  const Job job;
  job.Write("wave 2/job.stp", kScript);
  job.Write("wave 2/my data.asc", "011\n");
  const Outcome outcome = Shell(job, "zq 'wave 2/job' CE 'C=my data.asc' MAXRECS=5");
  EXPECT_EQ(outcome.exitCode, 0);
  EXPECT_EQ(outcome.output,
            "command line: A 150 Faulty RCP\n    MAXRECS=5\n"
            "    This run control parameter is misspelt, or its value is not allowed.\n"
            "Compile: done, 0 warnings, 0 errors\n"
            "Execute: done, 0 data errors, 0 errors\n"
            "The run completed. Log: wave 2/job Log.txt\n");
}

// The summary looks each faulty parameter up: comparing each with every statement would take
// minutes for this many, where the whole run takes seconds.
TEST(Command, SumsUpAControlSectionOfManyFaultyLinesAtOnce) {
  const Job job;
  std::string script(kScript);
  std::string faulty;
  for (int i = 0; i < 500; ++i) {
    std::string line = "QQQ" + std::to_string(i) + "=";
    while (line.size() < 990) line += "f" + std::to_string(line.size()) + ".csv;";
    faulty += line + ",\n";
  }
  job.Write("job.stp", script.insert(script.find("FINISH CONTROL"), faulty));
  job.Write("data.asc", "011\n");
  const Outcome outcome = Shell(job, "timeout 120 zq job CE");
  EXPECT_EQ(outcome.exitCode, 0);
  EXPECT_THAT(outcome.output, HasSubstr("(487 more)\njob.stp:500: A 150 Faulty RCP\n    QQQ497="));
}

TEST(Command, AnInterruptEndsAWaitingQuestionAsTheUsersStop) {
  const Job job;
  job.Write("job.stp", kScript);
  // The interrupt is repeated in case the first comes just before the wait begins.
  const Outcome outcome = Shell(job, R"(
    mkfifo answers
    zq job <>answers 2>prompts.txt &
    while kill -0 $! 2>/dev/null; do
      grep -qs 'File name' prompts.txt && kill -INT $!
      sleep 0.05
    done
    wait $!)");
  EXPECT_EQ(outcome.exitCode, 1);
  EXPECT_THAT(job.Text("job Log.txt"), HasSubstr(">>ZQ run stopped by user\n"));
}

// The patterns 12-3-9 and 12-4-8-9 are those of a line feed and a carriage return, which would end
// a line of text; like any other multi-punch they become a '?' there.
TEST(Command, ConvertsEachColumnBinaryRecordToOneLineOfText) {
  const Job job;
  std::string records;  // Of 12 columns each.
  for (const std::vector<std::uint16_t>& columns :
       {std::vector<std::uint16_t>{0x1000, 0x8210, 0x0800, 0x8130, 0x0400, 0xB030, 0x1000},
        std::vector<std::uint16_t>{0x9000, 0x8210, 0x8800, 0x1800, 0x8130, 0x8800}}) {
    for (std::size_t column = 0; column < 12; ++column) {
      const std::uint16_t word = column < columns.size() ? columns[column] : 0;
      records += {static_cast<char>(word & 0xFF), static_cast<char>(word >> 8)};
    }
  }
  job.Write("in.cbj", records);
  const struct {
    std::string typeRow, extension, warning, written;
  } cases[] = {
      {"2", "asc", "M00432:", "1?2?3?1\r\nA?B??B\r\n"},
      {"18", "uni", "M00872:",
       "\xFF\xFE"
       "1\0?\0002\0?\0003\0?\0001\0\r\0\n\0A\0?\0B\0?\0?\0B\0\r\0\n\0"s},
  };
  for (const auto& [typeRow, extension, warning, written] : cases) {
    SCOPED_TRACE(extension);
    // The input and its 12 columns, the output's type and columns, and its name.
    const Outcome outcome = Shell(job, "printf '1\\nin.cbj\\n3\\n12\\n6\\n" + typeRow +
                                           "\\n7\\n12\\n9\\nOK\\nout\\n10\\n' | zq --convert");
    EXPECT_EQ(outcome.exitCode, 0);
    EXPECT_EQ(job.Read("out." + extension), written);
    EXPECT_THAT(outcome.output, HasSubstr(warning + "\nYou have chosen to output"));
    EXPECT_THAT(outcome.output, HasSubstr("M00435:\n2\n"));
  }
}

// A script that counts the respondents of its own data file in one table.
std::string Counting(std::string_view data) {
  return "START CONTROL,\nC=" + std::string(data) +
         ",\nFINISH CONTROL,\n"
         "START DATA,\nSERIAL NUMBER 'id',\nDS $sex = $*/1-2,\nFINISH DATA,\n"
         "START TABLES,\nT #ALL = $sex *,\nFINISH TABLES,\n";
}

std::string Respondents(int count) {
  std::string csv = "id,sex\n";
  for (int id = 1; id <= count; ++id) csv += std::to_string(id) + ',' + (id % 2 ? "1\n" : "2\n");
  return csv;
}

std::string FilesOf(const Job& job, std::string_view script) {
  std::string files;
  for (const char* suffix : {" Log.txt", " Listing.txt", " Report.txt", " Tables.txt",
                             " Tables.csv", ".icf", ".ilf", ".idf", ".itf"}) {
    const std::string name = std::string(script) + suffix;
    files += name + '\n' + job.Read(suffix[0] == '.' ? "kfile/" + name : name);
  }
  return files;
}

std::vector<std::string> NamesIn(const Job& job, std::string_view folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(job.Path(folder))) {
    names.push_back(entry.path().filename().string());
  }
  std::ranges::sort(names);
  return names;
}

TEST(Command, GivesScriptsWhoseNamesDifferOnlyInCaseFilesOfTheirOwn) {
  const Job job;
  job.Write("thirty.csv", Respondents(30));
  job.Write("forty.csv", Respondents(40));
  job.Write("s.stp", Counting("thirty.csv"));
  job.Write("S.stp", Counting("forty.csv"));
  job.Write("wave.stp",
            "START CONTROL,\nIDF='s',\nFINISH CONTROL,\n"
            "START TABLES,\nT #ALL = $sex *,\nFINISH TABLES,\n");
  ASSERT_EQ(Shell(job, "zq --quiet s CSV2").exitCode, 0);
  const std::string lower = FilesOf(job, "s");

  const Outcome upper = Shell(job, "zq --quiet S");
  EXPECT_EQ(upper.exitCode, 0);
  EXPECT_THAT(upper.output, HasSubstr("The run completed. Log: S Log.txt\n"));
  EXPECT_EQ(FilesOf(job, "s"), lower);
  for (const char* name : {"S Log.txt", "S Listing.txt", "S Report.txt", "S Tables.txt",
                           "kfile/S.icf", "kfile/S.ilf", "kfile/S.idf", "kfile/S.itf"}) {
    EXPECT_TRUE(job.Exists(name)) << name;
  }
  EXPECT_THAT(job.Text("S Log.txt"), HasSubstr("= ZQ run completed\n"));

  const Outcome later = Shell(job, "zq --quiet s P CSV2 && zq --quiet wave CSV2");
  EXPECT_EQ(later.exitCode, 0) << later.output;
  EXPECT_THAT(job.Text("s Tables.csv"), HasSubstr("\"RT\",\"Total\",30\n"));
  EXPECT_THAT(job.Text("wave Tables.csv"), HasSubstr("\"RT\",\"Total\",30\n"));
}

TEST(Command, NamesEveryFileOfARunAsItsScriptIsSpelledOnDisk) {
  const Job job;
  job.Write("thirty.csv", Respondents(30));
  job.Write("first.stp", Counting("thirty.csv"));
  const Outcome outcome = Shell(job, "zq --quiet first && zq --quiet FIRST");
  EXPECT_EQ(outcome.exitCode, 0);
  EXPECT_THAT(outcome.output, Not(HasSubstr("FIRST")));
  const std::vector<std::string> outputs = {
      "commands.sh",      "first Contents.txt", "first Listing.txt", "first Log.txt",
      "first Report.txt", "first Tables.txt",   "first.stp",         "kfile",
      "output.txt",       "thirty.csv"};
  EXPECT_EQ(NamesIn(job, ""), outputs);
  EXPECT_EQ(NamesIn(job, "kfile"),
            (std::vector<std::string>{"first.icf", "first.idf", "first.ilf", "first.itf"}));
  const std::string log = job.Text("first Log.txt");
  std::size_t runs = 0;
  for (std::size_t at = log.find("= ZQ run completed\n"); at != log.npos;
       at = log.find("= ZQ run completed\n", at + 1)) {
    ++runs;
  }
  EXPECT_EQ(runs, 2U);
}

TEST(Command, SaysThatAPhaseWasStoppedByTheUser) {
  const Job job;
  job.Write("job.stp",
            std::string(kScript) + "START TABLES,\nIF $sex/2, T #A = $sex *,\nFINISH TABLES,\n");
  job.Write("data.asc", "011\n");
  // The print phase asks about the empty table.
  const Outcome outcome = Shell(job, R"(
    mkfifo answers
    zq job <>answers 2>prompts.txt &
    while kill -0 $! 2>/dev/null; do
      grep -qs 'Yes/No' prompts.txt && kill -INT $!
      sleep 0.05
    done
    wait $!)");
  EXPECT_EQ(outcome.exitCode, 1);
  EXPECT_THAT(outcome.output, HasSubstr("Execute: done, 0 data errors, 0 errors\n"
                                        "Print:   stopped by the user, 1 warning, 0 errors\n"));
  EXPECT_THAT(job.Text("prompts.txt"), HasSubstr("job.stp: ZQ run stopped by user\n"));
}

// Under the sanitizers the program also fails if anything is left allocated.
TEST(Library, RunsOneScriptAfterAnotherForACProgram) {
  const Job job;
  job.Write("first/job.stp", kScript);
  job.Write("first/data.asc", "011\n");
  job.Write("second/job.stp", std::string(kScript) + "START TABLES,\nNONSENSE,\nFINISH TABLES,\n");
  const Outcome outcome = Shell(
      job, "'" ZQ_C_HOST "' '" ZQ_LIBRARY R"(' '"first/job" CE' '"second/job" C' '' 2>errors.txt)");
  EXPECT_EQ(outcome.exitCode, 0) << job.Read("errors.txt");
  EXPECT_EQ(
      outcome.output,
      "result 0, compile status 3\nresult -1, compile status 4\nresult -1, compile status 0\n");
}

TEST(Library, ExportsOneFunction) {
  EXPECT_EQ(Shell(Job(), "nm -D --defined-only --format=just-symbols '" ZQ_LIBRARY "'").output,
            "ZQRunNowInC\n");
}

}  // namespace
}  // namespace zq
