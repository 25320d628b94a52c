// A beginner's mistakes in the tutorial's scripts: the terminal must say what is wrong, and where.
#include <gmock/gmock.h>

#include <filesystem>
#include <string>

#include "support/job.h"
#include "support/shell.h"

namespace zq::test {
namespace {

using testing::HasSubstr;
using testing::Not;

std::size_t Occurrences(std::string_view text, std::string_view part) {
  std::size_t count = 0;
  for (std::size_t at = text.find(part); at != text.npos; at = text.find(part, at + 1)) ++count;
  return count;
}

class Mistake : public testing::Test {
 protected:
  Mistake() { std::filesystem::copy(SourcePath("examples/tutorial"), job.Path()); }

  // Runs the command with the first `right` in the file replaced, and then puts the file back.
  Outcome Try(const std::string& command, const std::string& file, std::string_view right,
              std::string_view wrong) const {
    const std::string text = job.Read(file);
    job.Write(file, std::string(text).replace(text.find(right), right.size(), wrong));
    const Outcome outcome = Shell(job, command);
    job.Write(file, text);
    return outcome;
  }

  Job job;
};

TEST_F(Mistake, InAScriptIsNamedWithItsLine) {
  const struct {
    std::string_view right, wrong, shown;
    int exitCode = 1;
  } cases[] = {
      {"START CONTROL,", "", "first.stp:2: A 136 Missing START CONTROL"},
      {"START CONTROL,", "START CONTROL", "first.stp:1: This line runs on into the next"},
      {"csv',", "csv,", "first.stp:2: This line runs on into the next"},
      {"FINISH CONTROL,", "", "first.stp:5: A 139 Missing FINISH CONTROL"},
      {"FINISH CONTROL,", "FINISH CONTROL", "first.stp:3: This line runs on into the next", 0},
      {"C='library.csv',", "", "first.stp: A file is needed, and none was named"},
      {"library.csv", "libary.csv", "first.stp:2: libary.csv\n    The above file could not be"},
      {"csv',", "csv',\n\nEXPROT=SAS,", "first.stp:4: A 150 Faulty RCP\n    EXPROT=SAS\n", 0},
      {"csv',", "csv', EXPORT=SPS,", "first.stp:2: Brivantel ZQ 64  Error number 0601"},
      {"csv',", "csv', CP,", "must have been completed by an earlier run"},
      {"csv',", "csv', MAXREC=5,", "first.stp, stage 1 (data): W 434", 0},
      {"START DATA,", "", "first.stp:6: F 390 Statement out of order"},
      {"SERIAL", "SERAIL", "first.stp:6: F 306"},
      {"DS $sex", "D $sex", "first.stp:7: F 303 Variable wrong type"},
      {"Women',", "Women'", "first.stp:9: F 344 Statement not terminated properly"},
      {"Women',", "Women,", "Line 8 leaves a quote open.\n"},
      {"library?", "library!", "Line 11 leaves a quote open: a ! begins a comment.\n"},
      {"'Men;Women'", "‘Men;Women’", "X$sex=\n    A text stands between straight quotes"},
      {"Men;Women", "Men,Women", "first.stp:8: F 542 Wrong number of items in text"},
      {"X $sex = 'Men;Women',", "", "W 543 Text needed for table\n    H  for #RATING\n", 0},
      {"X $sex = 'Men;Women',", "", "first.stp:16: W 543 Text needed for table\n", 0},
      {"csv',", "csv', CC=XYZ,", "first.stp:2: F 134 Faulty printer control\n    XYZ\n", 0},
      {"FINISH TABLES,",
       "FINISH TABLES, START MANIP, MT #X(F=DBL) = #RATING, MT #X = %TEX(0,1,'few'), FINISH MANIP,",
       "F 370 Table must be double precision\n    Read so far: LES,STARTMANIP,MT#X(F=DBL)=#RATING,"
       "MT#X=%TEX(0,1,'\n    Define it with (F=DBL) after its name. A table made by MT from "
       "another "
       "table takes that table's precision, whatever its own (F=) says.\n"},
      {"the library", "the [town] library", "at line 11, position 39 in "},
      {"FINISH DATA,", "", "first.stp:14: F 390 Statement out of order"},
      {"FINISH DATA,", "CHECK $rating/1..4, FINISH DATA,", "0 errors, 10 records rejected", 0},
      {"FINISH DATA,", "DW $y = 1/0, FINISH DATA,", "set to UNDEFINED (300 times)", 0},
      {"START TABLES,", "START PRINT, PT #RATING,", "first.stp:14: F 365 Table not previously"},
      {"FINISH DATA,", "DI $aeg = $*, FINISH DATA,", "library.csv has no column for $aeg", 0},
      {"SPL72", "SLP72", "first.stp:15: F 371 Faulty format option name"},
      {"* $sex", "* $sx", "first.stp:16: F 302 Variable referenced before definition"},
      {"T #RATING", "IF $sex/3, T #RATING", "first.stp:16: F 311"},
      {"#RATING", "#SATISFACTION", "first.stp:16: F 351 Faulty table name"},
      {"FINISH TABLES,", "FINISH TABLES", "first.stp:17: A 395 FINISH not found"},
  };
  for (const auto& [right, wrong, shown, exitCode] : cases) {
    SCOPED_TRACE(std::string(right) + " became " + std::string(wrong));
    std::filesystem::remove_all(job.Path("kfile"));
    const Outcome outcome = Try("zq first", "first.stp", right, wrong);
    EXPECT_THAT(outcome.output, HasSubstr(shown));
    EXPECT_EQ(outcome.exitCode, exitCode);
  }
}

// Where the usual hint would send the reader looking for a missing comma, the compiler says what
// the statement cannot have.
TEST_F(Mistake, ThatNoCommaWouldMendIsExplained) {
  const struct {
    std::string_view right, wrong, shown;
  } cases[] = {
      {"T #RATING", "FILTER $rating/1..3, T #RATING",
       "first.stp:16: F 344 Statement not terminated properly\n"
       "    Read so far: NISHDATA,STARTTABLES,FORMAT=SPL72,FILTER$rating/1.\n"
       "    FILTER takes one code. For several, put the statements between IF ..., THEN, and "
       "ENDIF,\n"},
      {"SERIAL NUMBER 'id',", "CARD CHARACTERS 80, DI $x = $4BIN,",
       "first.stp:6: F 344 Statement not terminated properly\n"
       "    Read so far: STARTDATA,CARDCHARACTERS80,DI$x=$4B\n"
       "    BIN needs card mode, which CARD CHARACTERS and RECORD LENGTH leave for records of one "
       "line: without them a record is a card of 80 columns.\n"},
  };
  for (const auto& [right, wrong, shown] : cases) {
    for (const std::string parameter : {"", " NOLST"}) {
      SCOPED_TRACE(std::string(wrong) + parameter);
      const Outcome outcome = Try("zq first" + parameter, "first.stp", right, wrong);
      EXPECT_THAT(outcome.output, HasSubstr(shown));
      EXPECT_THAT(outcome.output, Not(HasSubstr("Is a comma or a quote missing")));
      EXPECT_EQ(outcome.exitCode, 1);
    }
  }
  EXPECT_EQ(Try("zq first", "first.stp", "T #RATING", "FILTER $rating/1, T #RATING").exitCode, 0);
}

TEST_F(Mistake, InAPrintStageIsNamedForEachStatement) {
  ASSERT_EQ(Shell(job, "zq first").exitCode, 0);
  job.Write("print.stp",
            "START CONTROL,\nITF=first,\nFINISH CONTROL,\nSTART PRINT,\nDS $a = 1,\n"
            "DS $b = 2,\nPT #RATING,\nT #X = $a,\nFINISH PRINT,\n");
  const Outcome outcome = Shell(job, "zq print");
  EXPECT_THAT(outcome.output, testing::AllOf(HasSubstr("print.stp:5: F 347 Statement type not"),
                                             HasSubstr("print.stp:6: F 347 Statement type not"),
                                             HasSubstr("print.stp:8: F 347 Statement type not")));
  EXPECT_EQ(outcome.exitCode, 1);

  // Without ITF= a PRINT stage asks for the run whose tables it prints.
  job.Write("alone.stp",
            "START CONTROL,\nFINISH CONTROL,\nSTART PRINT,\nPT #RATING,\n"
            "FINISH PRINT,\n");
  EXPECT_THAT(Shell(job, "zq alone").output,
              HasSubstr("alone.stp: A file is needed, and none was named\n"
                        "    The control section names the tables of an earlier run with ITF=.\n"));
}

TEST_F(Mistake, InTheDataIsNamedWithItsLine) {
  // The second record's line is the fourth of the file, since a quote holds a line end in the
  // first.
  const std::string data = job.Read("library.csv");
  std::string wrong = data;
  wrong.replace(wrong.find("1,2,55,,"), 8, "1,2,55,\"two\nlines\",");
  wrong.replace(wrong.find("2,1,45,1,3,\n"), 12, "2,1,45,1,3,,9\n");
  job.Write("library.csv", wrong);
  const Outcome outcome = Shell(job, "zq first");
  // A warning that the header gives just before is one of its own.
  const Outcome unmatched =
      Try("zq first", "first.stp", "FINISH DATA,", "DI $aeg = $*, FINISH DATA,");
  job.Write("library.csv", data);
  const std::string tooWide =
      "first.stp, stage 1 (data): F 550 Number of columns in data not the "
      "same as the header row\n    " +
      job.Path("library.csv") + ", line 4\n";
  EXPECT_THAT(outcome.output, HasSubstr(tooWide));
  EXPECT_THAT(unmatched.output,
              HasSubstr("first.stp, stage 1 (data): Warning: library.csv has no column for $aeg\n" +
                        tooWide));
}

TEST_F(Mistake, InAnInsertedFileIsFoundWhereverTheListingGoes) {
  for (const std::string parameter : {"", "NOLST", "OLDNAMES", "O=other"}) {
    const std::string output = Try("zq banner " + parameter, "variables.stp", "60+", "60;+").output;
    EXPECT_THAT(output, testing::StartsWith("variables.stp:9: F 542")) << parameter;
    // The status record alone would count the last stage's errors: none.
    EXPECT_THAT(output, HasSubstr(", 1 error\n")) << parameter;
  }
  // The listing of those runs is still there.
  EXPECT_THAT(Shell(job, "zq banner NOLST").output, Not(HasSubstr("F 542")));
}

// A phase that fails counts what failed it, and the summary shows each fault once as itself.
TEST_F(Mistake, ThatFailsAPhaseIsCountedAndShownOnce) {
  const struct {
    std::string command, file;
    std::string_view right, wrong, shown, once;
  } cases[] = {
      {"zq first NOWRITE", "first.stp", "", "",
       "first.stp, stage 1 (data): F 580 NOWRITE leaves no records for the TABLES stages to count\n"
       "    Leave out NOWRITE, or give it only to a script that has no TABLES stage.\n"
       "Compile: done, 0 warnings, 0 errors\nExecute: failed, 0 data errors, 1 error\n",
       "F 580"},
      {"zq banner", "banner.stp", "variables.stp", "nosuch.stp",
       "\nbanner.stp:6: ", "Error number 0123"},
      {"zq banner", "banner.stp", "variables.stp", "nosuch.stp",
       "Compile: failed, 0 warnings, 1 error\n", "Error number 0123"},
      {"zq first", "first.stp", "SERIAL NUMBER 'id',\nDS $sex = $*/1-2,\nX $sex = 'Men;Women',",
       "SERAIL NUMBER 'id',\nDS $sex = $*/1-2,",
       "W 543 Text needed for table\n    H  for #RATING\n", "W 543"},
      {"zq first", "first.stp", "FINISH DATA,", "ARRAYTEMP W$T(2),\nDW $w = $T(3)+1,\nFINISH DATA,",
       "first.stp, stage 1 (data): P 433 Program error\n    ARITH ARRAY 2\n", "P 433"},
      {"zq first", "first.stp", "FINISH DATA,", "ARRAYTEMP W$T(2),\nDW $w = $T(3)+1,\nFINISH DATA,",
       "Execute: failed, 0 data errors, 1 error\nThe run did not complete.", "P 433"},
      {"zq first", "first.stp", "FINISH DATA,", "D $10-11=123,\nDW $y = 1/0,\nFINISH DATA,",
       "first.stp, stage 1 (data): Value 123.0 too big for $10-11 (300 times)\n"
       "first.stp, stage 1 (data): F 459 Variable divide by zero, set to UNDEFINED (300 times)\n"
       "    ",
       "too big"},
  };
  for (const auto& [command, file, right, wrong, shown, once] : cases) {
    SCOPED_TRACE(command + ": " + std::string(wrong));
    const Outcome outcome = Try(command, file, right, wrong);
    EXPECT_THAT(outcome.output, HasSubstr(shown));
    EXPECT_EQ(Occurrences(outcome.output, once), 1u) << outcome.output;
    EXPECT_THAT(outcome.output, Not(HasSubstr("stopped by")));
  }
}

// An empty file is most likely the wrong one, so the run fails rather than count no respondents.
TEST_F(Mistake, InTheDataFileIsNamedForWhatItIs) {
  job.Write("columns.stp",
            "START CONTROL,\nC='<files.csv>',\nFINISH CONTROL,\nSTART DATA,\n"
            "SERIAL NUMBER IN COLUMNS 1-3,\nDS $sex = $4/1-2,\nX $sex = 'Men;Women',\n"
            "XT $sex = 'Sex',\nFINISH DATA,\nSTART TABLES,\nFORMAT=SPL72,\n"
            "T #SEX = $sex * $sex,\nFINISH TABLES,\n");
  job.Write("one.asc", "0011\n");
  job.Write("two.asc", "0022\n");
  const auto empty = [&](const std::string& file) {
    return "columns.stp, stage 1 (data): F 564 Data file is empty\n    " + job.Path(file) + "\n";
  };
  const std::string path = job.Path("library.csv");
  const struct {
    std::string file, data, command, shown;
  } cases[] = {
      {"library.csv", "", "zq first",
       "first.stp, stage 1 (data): F 564 Data file is empty\n    " + path + "\n"},
      {"library.csv", "id,sex,rating\n1,2,3\n2,\"1,4\n3,2,2\n", "zq first",
       "first.stp, stage 1 (data): F 565 Quote left open in CSV data file, at the line named\n"
       "    Unmatched quote after 1 data lines\n    " +
           path + ":3\n"},
      {"empty.asc", "", "zq columns", empty("empty.asc")},
      {"mark.asc", "\xFF\xFE", "zq columns", empty("mark.asc")},
      {"empty.cbc", "", "zq columns", empty("empty.cbc")},
  };
  for (const auto& [file, data, command, shown] : cases) {
    SCOPED_TRACE(file + " holding " + data);
    job.Write(file, data);
    job.Write("files.csv", "datafile\none.asc\n" + file + "\ntwo.asc\n");
    const Outcome outcome = Shell(job, command);
    EXPECT_THAT(outcome.output, HasSubstr(shown + "Compile: done, 0 warnings, 0 errors\n"
                                                  "Execute: failed, 0 data errors, 1 error\n"
                                                  "The run did not complete."));
    EXPECT_EQ(outcome.exitCode, 1);
    EXPECT_THAT(outcome.output, Not(HasSubstr("Disk error")));
    EXPECT_EQ(Occurrences(outcome.output, " F 56"), 1);
  }
}

TEST_F(Mistake, AskedAboutIsShownWithItsQuestion) {
  job.Write("library.csv", "id,sex,age,used,rating,fare\n");
  const Outcome outcome = Shell(job, "zq first");
  EXPECT_THAT(outcome.output, HasSubstr("first.stp: Table #RATING output as RATING\n"
                                        "    A table is empty.  Do you wish to see this message if "
                                        "the problem occurs again?\n"
                                        "Compile: done, 0 warnings, 0 errors\n"));
  EXPECT_EQ(outcome.exitCode, 0);
}

TEST_F(Mistake, InTheTargetsIsNamedWithItsStage) {
  EXPECT_THAT(Try("zq weighted", "weighted.stp", "48, 52", "48, 50").output,
              HasSubstr("weighted.stp, stage 3 (manip): F 470 Values do not add to total"));
}

// A later run that cannot go on from an earlier one says which run to make again.
TEST_F(Mistake, BetweenRunsSaysWhatToRunAgain) {
  ASSERT_EQ(Shell(job, "zq first").exitCode, 0);
  const Outcome otherData = Shell(job, "cp library.csv library.asc && zq first EP C=library.asc");
  EXPECT_EQ(otherData.exitCode, 1);
  EXPECT_THAT(otherData.output,
              HasSubstr("A 570 Code compiled for CSV data cannot read data in columns\n"));
  EXPECT_THAT(otherData.output, HasSubstr("Compile again for this data: run the phases CEP"));
  const Outcome changed = Try("zq first C && zq first X EXPORT=CSV", "first.stp",
                              "SERIAL NUMBER 'id',", "SERIAL NUMBER 'id', DS $extra = $*/1-3,");
  EXPECT_EQ(changed.exitCode, 1);
  EXPECT_THAT(changed.output, HasSubstr("F 560 IDF written under other variables"));
  EXPECT_THAT(changed.output, HasSubstr("\"Runs that share files\" says what to run"));
}

TEST_F(Mistake, AddingRecordsOfAnotherSizeNamesBothFiles) {
  ASSERT_EQ(Shell(job, "zq first").exitCode, 0);
  const Outcome outcome = Try("zq first ADDWRT", "first.stp", "SERIAL NUMBER 'id',",
                              "SERIAL NUMBER 'id', DS $extra = $*/1-3, DI $n = $*, DI $m = $*,");
  EXPECT_EQ(outcome.exitCode, 1);
  EXPECT_THAT(
      outcome.output,
      HasSubstr("F 456 IDF not compatible, not same questions/variables/version\n    " +
                job.Path("kfile/first.idf") + "\n    read through the layout of " +
                job.Path("kfile/first.icf") + "\n    The variables or the version changed"));
}

TEST_F(Mistake, KeepsItsLineInAScriptSavedWithAMarkAndCarriageReturns) {
  job.Write("job.stp",
            "\xEF\xBB\xBFSTART CONTROL,\r\n\r\nC=library.csv, NOSUCH,\r\nFINISH CONTROL,\r\n\r\n"
            "START DATA,\r\nDI $age = $none,\r\nFINISH DATA,\r\n");
  EXPECT_THAT(Shell(job, "zq job").output,
              testing::AllOf(HasSubstr("job.stp:3: A 150"), HasSubstr("job.stp:7: F 302")));
}

}  // namespace
}  // namespace zq::test
