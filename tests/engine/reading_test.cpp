/*
 * Runs whole jobs over small data files to pin down how lines, cards and CSV fields become
 * records, and how records are punched out again. A test writes its files, runs a script through a
 * DataJob or TablesJob, then compares the listing in "job Report.csv" and looks for messages in
 * the report or log. Both files and results stay with the job object, so tests that reuse one job
 * depend on the order of their writes and runs. The failing cases expect -1, often together with
 * the part of the listing that was still produced.
 */
#include <filesystem>
#include <string>

#include "engine/data_job.h"
#include "engine/tables_job.h"
#include "platform/code_page.h"
#include "support/faulty_files.h"

namespace zq {
namespace {

using testing::AllOf;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::Not;

// Gives the byte order mark and then each unit low byte first, so Ω (0x03A9) becomes A9 03.
// Utf16("") is the mark alone, which the tests below use as a file that has bytes but no data.
std::string Utf16(std::string_view utf8) {
  std::string bytes = "\xFF\xFE";
  for (const char16_t unit : Utf8ToWide(utf8)) {
    bytes += {static_cast<char>(unit & 0xFF), static_cast<char>(unit >> 8)};
  }
  return bytes;
}

// Digits and blanks in the layout that holds each punch word high byte first.
std::string Punched(std::string_view columns) {
  // Takes nothing but digits and blanks, since the digit is the shift count: '0' gives 0x2000, and
  // '3' gives 0x0400, stored as 04 00.
  std::string bytes;
  for (const char c : columns) {
    const int word = c == ' ' ? 0 : 0x2000 >> (c - '0');
    bytes += {static_cast<char>(word >> 8), static_cast<char>(word & 0xFF)};
  }
  return bytes;
}

TEST(Reading, EveryKindOfInputGivesTheSameVariablesAndCells) {
  // In "0011110015" the serial is 001, column 4 holds sex 1, columns 5-7 hold "110" for brands 1
  // and 2, and columns 8-10 hold 015.
  const std::string columns =
      "RECORD LENGTH 10,\nSERIAL NUMBER IN COLUMNS 1-3,\n"
      "D S$SEX=$4/1-2,\nD M$BRAND=$5/1,$6/1,$7/1,\nD I$SPEND=$8-10,\n";
  // The same answers split over two cards: $105 is column 5 of card 1 and $208-210 are columns
  // 8-10 of card 2, so sex comes from the first card and the rest from the second.
  const std::string cards =
      "CARD NUMBERS 1,2 IN COLUMN 4,\nSERIAL NUMBER IN COLUMNS 1-3,\n"
      "D S$SEX=$105/1-2,\nD M$BRAND=$205/1,$206/1,$207/1,\nD I$SPEND=$208-210,\n";
  // Each $* finds its field by the name of the variable, whatever its letter case. The two CSV
  // files have their columns in different orders to show it.
  const std::string fields = "SERIAL NUMBER,\nD S$SEX=$*/1-2,\nD M$BRAND=$*/1-3,\nD I$SPEND=$*,\n";
  // The blank line in the middle and the missing line end after the last record must neither add
  // nor lose a respondent.
  const std::string lines = "0011110015\r\n\r\n0022011 20\r\n0031000300";
  const struct {
    std::string name, bytes, statements;
  } cases[] = {
      {"fixed.asc", lines, columns},
      {"marked.asc", "\xEF\xBB\xBF" + lines + "\x1A", columns},
      {"wide.asc", Utf16(lines), columns},
      {"wide.uni", Utf16(lines), columns},
      {"narrow.uni", lines, columns},
      {"binary.csj", Punched("00111100150022011 200031000300"), columns},
      {"cards.asc", "00111\n0012110015\n0022011 20\n00212\n00311\n0032000300\n", cards},
      {"cards.cbc", "00111\n0012110015\n0022011 20\n00212\n00311\n0032000300\n", cards},
      {"comma.csv", "spend,Serial,BRAND,sex\n15,1,2;1,1\n,,,\n 20 ,2,\"2,3\",2\n300,3,,1\n",
       fields},
      {"tab.csv",
       Utf16("iobs\tsex\tbrand\tspend\r\n1\t1\t1 2\t15\r\n2\t2\t2;3\t20\r\n3\t1\tU\t300"), fields},
  };
  for (const auto& [name, bytes, statements] : cases) {
    SCOPED_TRACE(name);
    test::TablesJob job;
    job.Write(name, bytes);
    ASSERT_EQ(job.Run(test::StageOf("CONTROL", "C='" + name + "',") +
                          test::StageOf("DATA", statements + "LIST CSV $IOBS.$SEX.$BRAND.$SPEND,") +
                          test::StageOf("TABLES",
                                        "T #SPEND=$SPEND*$SEX,\n"
                                        "SELECT WR $SPEND,\nT #BRAND=$BRAND*$SEX,"),
                      "CE"),
              0)
        << job.log();
    EXPECT_EQ(job.Text("job Report.csv"), "1,1,1;2,15\n2,2,2;3,20\n3,1, ,300\n");
    // Each row is the total, the men and the women: here the count, the defined values, their sum
    // and the sum of their squares; then the total and the brands, weighted and unweighted.
    EXPECT_THAT(job.Section("SPEND"),
                ElementsAre(3, 2, 1, 3, 2, 1, 335, 315, 20, 90625, 90225, 400));
    // The weight is the spend: brand 2 was chosen by respondents 1 and 2, so its row is 15 + 20 =
    // 35 in total, 15 for sex 1 and 20 for sex 2.
    EXPECT_THAT(job.Section("BRAND"), ElementsAre(335, 315, 20, 15, 15, 0, 35, 15, 20, 20, 0, 20));
    EXPECT_THAT(job.Section("BRAND", 1), ElementsAre(3, 2, 1, 1, 1, 0, 2, 1, 1, 1, 0, 1));
  }
}

// Sound respondents stand before, between and after the faulty ones, so a fault that spilled over
// into its neighbour would change the list 1, 3, 6, 8.
TEST(Reading, FaultyCardsRejectTheirOwnRespondentOnly) {
  test::DataJob job;
  job.Write("a.asc",
            "0011\n0012\n"              // Sound.
            "0x21\n0x22\n"              // A faulty serial.
            "0031\n0032\n0033\n"        // Sound, with the optional card.
            "0041\n"                    // Card 2 is missing.
            "0051\n0052\n0059\n"        // There is no card 9.
            "0061\n0062\n"              // Sound.
            "0073\n0073\n0071\n0072\n"  // A duplicate, and a remainder that looks complete.
            "0081\n0082\n"              // Sound.
            "0092\n");                  // The last respondent lacks card 1.
  EXPECT_EQ(job.Listed("C='a.asc',\nCARDCOLS=40,",
                       "CARD NUMBERS 1,2,(3) IN COLUMN 4,\nSERIAL NUMBER IN COLUMNS 1-3,\n"
                       "D I$XIERR,\nIF $XIERR/0, LIST CSV $IOBS,"),
            "1\n3\n6\n8\n");
  // The report quotes the whole card. With CARDCOLS=40 that is the four characters written above
  // and 36 blanks.
  const std::string padding(36, ' ');
  EXPECT_THAT(job.Report(),
              AllOf(HasSubstr("Faulty serial number'0x21" + padding + "' position=3\n"),
                    HasSubstr("Faulty card number'0059" + padding + "' position=11\n"),
                    HasSubstr("Duplicate card number'0073" + padding + "' position=15\n"),
                    HasSubstr(" Record 004\n                    Missing card type 2\n"),
                    HasSubstr(" Record 009\n                    Missing card type 1\n"),
                    HasSubstr("Questionnaire rejected at line 20. Errors 1\n")));
  EXPECT_THAT(job.log(), AllOf(HasSubstr("(line 3)"), HasSubstr("Write commands accepted 4")));
  // One for each rejected respondent: 0x2, 004, 005, 007 and 009. The second card of 0x2 and the
  // cards 0071 and 0072 add none.
  EXPECT_EQ(job.status().executeDataErrors, 5);
}

TEST(Reading, SerialsCommentsAndBlankLines) {
  // The fields control and header are put into the script, data becomes a.asc, listed is the exact
  // listing, and reported need only occur somewhere in the report.
  const struct {
    std::string_view why, control, header, data, listed, reported;
  } cases[] = {
      {"identifiers are kept", "", "SERIAL IDENTIFIER IN COLUMNS 1-3,", "A-1\nb 2\n",
       "\"A-1\"\n\"b 2\"\n", " 2 lines read from a.asc"},
      {"each line of a faulty serial is rejected", "", "SERIAL NUMBER IN COLUMNS 1-3,",
       "1 2\n1 2\n 7 \n", "0\n0\n7\n", "rejected at line 2."},
      {"comments are skipped", "IC='**'(LIST),", "SERIAL NUMBER IN COLUMNS 1-3,", "**x\n001\n",
       "1\n", "                    **x "},
      {"blank lines are skipped", "", "SERIAL NUMBER IN COLUMNS 1-3,", "001\n\n   \n002\n",
       "1\n2\n", " 3 lines (plus 1 blank lines) read from a.asc"},
      {"a file without cards delivers nothing", "",
       "CARD NUMBERS (1) IN COLUMN 4,\nSERIAL NUMBER IN COLUMNS 1-3,", "  \n", "", " 1 lines read"},
  };
  for (const auto& [why, control, header, data, listed, reported] : cases) {
    SCOPED_TRACE(why);
    // A new job for each case keeps the report that is searched below free of the messages of the
    // case before.
    test::DataJob job;
    job.Write("a.asc", data);
    EXPECT_EQ(job.Listed("C='a.asc',\n" + std::string(control),
                         std::string(header) + "\nLIST CSV $IOBS,"),
              listed);
    EXPECT_THAT(job.Report(), HasSubstr(reported));
  }
}

// The column datafile names the files to read, and the column wave sets the variable $WAVE for the
// records of that file. One file is in single bytes and the other in UTF-16, so the form has to be
// found for each file on its own.
TEST(Reading, ListOfFilesSetsVariablesAndMayMixForms) {
  test::DataJob job;
  job.Write("one.asc", "0011a\n0012b\n");
  job.Write("empty.asc", "");
  job.Write("two.asc", Utf16("0021Ω\n0022d\n"));
  job.Write("files.csv", "datafile,wave\none.asc,7\nempty.asc,8\ntwo.asc,x\n");
  // The empty file is passed over, and fails the run once the others are read.
  EXPECT_EQ(job.RunData("C='<files.csv>',",
                        "CARD NUMBERS 1,2 IN COLUMN 4,\nSERIAL NUMBER IN COLUMNS 1-3,\n"
                        "D I$WAVE,\nLIST CSV $IOBS.$WAVE.$105-105.$205-205,"),
            -1);
  // The wave 8 of the empty file appears nowhere. The wave x is not a number, so $WAVE is
  // undefined in the records of two.asc, although they are kept.
  EXPECT_EQ(job.Text("job Report.csv"), "1,7,a,b\n2, ,Ω,d\n");
  EXPECT_EQ(job.status().executeErrors, 1);
  // A value that is empty, or blank, is no number either.
  job.Write("blanks.csv", "datafile,wave\none.asc,\ntwo.asc,  \n");
  EXPECT_EQ(job.Listed("C='<blanks.csv>',",
                       "CARD NUMBERS 1,2 IN COLUMN 4,\nSERIAL NUMBER IN COLUMNS 1-3,\n"
                       "D I$WAVE,\nLIST CSV $IOBS.$WAVE.$105-105.$205-205,"),
            "1, ,a,b\n2, ,Ω,d\n");

  EXPECT_EQ(job.RunData("C='<files.csv>',", "D W$WAVE=1,"), -1);
}

// An empty data file is most likely the wrong one. In every layout and input it is named for what
// it is, the other files are still read, and then the run fails.
TEST(Reading, EmptyDataFileFailsTheRunOnceTheOthersAreRead) {
  test::DataJob job;
  job.Write("one.asc", "0011\n");
  job.Write("two.asc", "0022\n");
  job.Write("one.csv", "serial,x\n1,1\n");
  job.Write("two.csv", "serial,x\n2,2\n");
  const std::string inColumns = "SERIAL NUMBER IN COLUMNS 1-3,\nLIST CSV $IOBS.$4-4,";
  const std::string inFields = "SERIAL NUMBER 'serial',\nDI $X=$*,\nLIST CSV $IOBS.$X,";
  // Input B ends at its first READ. EFIL=DONE then jumps to the label just ahead of the LIST, so
  // the record taken from one.asc is still listed.
  const std::string fromB =
      "RECORD LENGTH 20,\nSERIAL NUMBER IN COLUMNS 1-3,\nREAD $1-4,\nREAD (B) $11-14 EFIL=DONE,\n"
      "@DONE,\nLIST CSV $IOBS.$4-4,";
  const struct {
    std::string empty, bytes, control, statements, listed;
  } cases[] = {
      {"empty.asc", "", "C='<list.csv>',", inColumns, "1,1\n2,2\n"},
      {"mark.asc", Utf16(""), "C='<list.csv>',", inColumns, "1,1\n2,2\n"},
      {"mark.uni", Utf16(""), "C='<list.csv>',", inColumns, "1,1\n2,2\n"},
      {"mark.asc", "\xEF\xBB\xBF", "C='<list.csv>',", inColumns, "1,1\n2,2\n"},
      {"empty.cbc", "", "C='<list.csv>',", inColumns, "1,1\n2,2\n"},
      {"empty.csv", "", "C='<list.csv>',", inFields, "1,1\n2,2\n"},
      {"empty.cbc", "", "C='one.asc',\nC(B)='empty.cbc',", fromB, "1,1\n"},
      {"mark.asc", Utf16(""), "C='one.asc',\nC(B)='mark.asc',", fromB, "1,1\n"},
  };
  for (const auto& [empty, bytes, control, statements, listed] : cases) {
    SCOPED_TRACE(empty + " in " + control);
    job.Write(empty, bytes);
    // For an empty .uni or .cbc file the neighbours are .asc files, so these cases also mix
    // suffixes in one list. A CSV file gets CSV neighbours.
    const std::string kind = empty.ends_with(".csv") ? "csv" : "asc";
    job.Write("list.csv", "datafile\none." + kind + "\n" + empty + "\ntwo." + kind + "\n");
    // Most cases expect the same listing. Without this, a run that wrote no report would pass on
    // the one left by the case before.
    std::filesystem::remove(job.Path("job Report.csv"));
    EXPECT_EQ(job.RunData(control, statements), -1);
    EXPECT_EQ(job.status().executeStatus, ZQ_PHASE_FAILED);
    EXPECT_THAT(job.log(), AllOf(HasSubstr(">>" + job.Path(empty) + "\n>>F 564 Data file is empty"),
                                 Not(HasSubstr("451"))));
    EXPECT_EQ(job.Text("job Report.csv"), listed);
  }
}

// Column pairs 1-2 and 3-4 take the current and the following line of the main file, then the loop
// searches c.asc for the current key. For 02 the first gap is 2 - 1 = 1 and the second 0, which
// stops at "two". Key 09 runs to the end of c.asc and leaves the text blank. The rewind is what
// lets the last key, 01, find a line that earlier searches have already passed. At the last record
// there is no following line, so $3-4 is blank.
TEST(Reading, ScriptLooksAheadAndRewindsALookupFile) {
  test::DataJob job;
  job.Write("a.asc", "02\n09\n01\n");
  job.Write("c.asc", "01one\n02two\n");
  EXPECT_EQ(job.Listed("C='a.asc',\nC(C)='c.asc',",
                       "RECORD LENGTH 20,\n"
                       "READ $1-2,\nREAD NEXT $3-4,\nREAD REWIND(C),\n"
                       "@MORE,\nREAD (C) $11-15 EFIL=DONE,\n"
                       "D I$GAP=$1-2-$11-12,\nUNLESS $GAP/0, GOTO MORE,\n"
                       "@DONE,\nLIST CSV $1-2.$3-4.$13-15,"),
            "02,09,two\n09,01, \n01, ,one\n");
}

// MAXREC only keeps a faulty build from running for ever.
TEST(Reading, AStageWhoseReadsCannotMoveOnIsStopped) {
  test::DataJob job;
  job.Write("a.asc", "0102\n0304\n");
  job.Write("b.asc", "0506\n");
  // B and C both read b.asc, one for the cases on a second input and one for the lookup file. No
  // statement here gives an input D, which the last case relies on.
  const std::string inputs = "C='a.asc',\nC(B)='b.asc',\nC(C)='b.asc',\nMAXREC=50,";
  const struct {
    std::string why, statements;
  } cases[] = {
      {"only looks ahead", "READ NEXT $3-4,"},
      {"looks ahead at another input", "READ NEXT (B) $3-4,"},
      {"only rewinds", "READ REWIND(B),"},
      {"rewinds a lookup file", "READ REWIND(C),"},
      {"reads the same line again", "READ REWIND(B),\nREAD NEXT (B) $1-4,"},
      {"looks ahead at an input that has ended", "READ NEXT (D) $1-4,"},
  };
  for (const auto& [why, statements] : cases) {
    SCOPED_TRACE(why);
    EXPECT_EQ(job.RunData(inputs, "RECORD LENGTH 10,\n" + statements), -1);
    // The last matcher matters: if the limit of 50 records ended the stage, the run would fail as
    // well, but not for the reason tested.
    EXPECT_THAT(job.log(),
                AllOf(HasSubstr("F 590 No READ takes data, NEXT and REWIND never move on"),
                      HasSubstr("F 437 Execution halted"), Not(HasSubstr("halted by MAXREC"))));
    EXPECT_EQ(job.status().executeStatus, ZQ_PHASE_FAILED);
  }
  // In CSV data every READ takes its line.
  job.Write("a.csv", "serial,x\n1,5\n2,6\n");
  // Here even READ NEXT moves on, so the run gets no MAXREC and has to end by itself after two
  // rows.
  EXPECT_EQ(job.Listed("C='a.csv',", "READ NEXT,\nDI $X=$*,\nLIST CSV $X,"), "5\n6\n");
}

// After the end of the data has been delivered, the READ that follows ends the stage.
TEST(Reading, TheEndOfTheDataIsDeliveredOnce) {
  test::DataJob job;
  job.Write("a.asc", "1\n2\n");
  job.Write("a.csv", "serial\n1\n2\n");
  for (const std::string data : {"a.asc", "a.csv"}) {
    SCOPED_TRACE(data);
    // The third pass gets no line and jumps to END, which lists 3,1. The fourth READ must end the
    // stage. If it delivered the end once more, further rows would follow up to MAXREC.
    EXPECT_EQ(job.Listed("C='" + data + "',\nMAXREC=50,",
                         "D I$ENDED,\nREAD EFIL=END,\nGOTO SHOW,\n"
                         "@END,\nD $ENDED=1,\n@SHOW,\nLIST CSV $XCNTSD.$ENDED,"),
              "1,0\n2,0\n3,1\n");
  }
}

// The loop adds column 4 of each line until EREC reports that the serial has changed. Respondent 1
// gives 2 + 3 = 5. Respondent 2 gives 5 and not 10, so $SUM starts afresh with each record.
TEST(Reading, ScriptAssemblesRecordsUpToEachChangeOfSerial) {
  test::DataJob job;
  job.Write("a.asc", "0012\n0013\n0025\n0031\n0031\n");
  EXPECT_EQ(job.Listed("C='a.asc',",
                       "SERIAL NUMBER IN COLUMNS 1-3,\nD I$SUM,\n@MORE,\nREAD EREC=WHOLE,\n"
                       "D $SUM=$SUM+$4,\nGOTO MORE,\n@WHOLE,\nLIST CSV $IOBS.$SUM,"),
            "1,5\n2,5\n3,2\n");
}

TEST(Reading, TwoInputsSupplyTheCardsOfOneRecord) {
  test::DataJob job;
  // The cards of respondent 2 come in the order 2, 1. They must still land in $205 and $105 by
  // their card number, which lists c before d.
  job.Write("main.asc", "0011a\n0012b\n0022d\n0021c\n0031e\n0032f\n");
  job.Write("more.asc", "0013x\n0023y\n0033z\n");
  // The letters of the two files are exchanged while the main file is still read first, so the
  // result must not depend on which input is called A.
  const std::pair<std::string, std::string> orders[] = {{"(A)", "(B)"}, {"(B)", "(A)"}};
  for (const auto& [first, second] : orders) {
    SCOPED_TRACE(first);
    EXPECT_EQ(job.Listed("C" + first + "='main.asc',\nC" + second + "='more.asc',",
                         "CARD NUMBERS 1,2,(3) IN COLUMN 4,\nSERIAL NUMBER IN COLUMNS 1-3,\n"
                         "READ " +
                             first + " EREC=MORE,\n@MORE,\nREAD " + second +
                             " EREC=WHOLE,\n"
                             "@WHOLE,\nLIST CSV $IOBS.$105-105.$205-205.$305-305,"),
              "1,a,b,x\n2,c,d,y\n3,e,f,z\n");
    EXPECT_THAT(job.log(), HasSubstr("Write commands accepted 3"));
  }
}

TEST(Reading, LongIdentifiersKeepEveryDigitWhenTheyAreCopied) {
  const std::string copies = ",\nD J$COPY=$ID,\nD J$ONE=$ID/$ID,\nLIST CSV $ID.$COPY.$ONE,";
  // 9007199254740993 is 2^53 + 1, the first whole number that a double cannot hold. A copy that
  // went through a real number would end in 992.
  const std::string expected =
      "123456789012345678,123456789012345678,1\n-9007199254740993,-9007199254740993,1\n";
  // The blank in front brings the second number to 18 characters, so $1-18 covers both lines in
  // full. The CSV runs have to skip that blank.
  const std::string lines = "123456789012345678\n -9007199254740993\n";
  test::DataJob job;
  job.Write("a.csv", "id\n" + lines);
  EXPECT_EQ(job.Listed("C='a.csv',", "D J$ID=$*" + copies), expected);
  // The same number taken by way of the serial: $IOBS must carry 64 bits too.
  EXPECT_EQ(job.Listed("C='a.csv',", "SERIAL NUMBER 'id',\nD J$ID=$IOBS" + copies), expected);
  for (const std::string name : {"a.asc", "a.cbc"}) {
    job.Write(name, lines);
    EXPECT_EQ(job.Listed("C='" + name + "',", "D J$ID=$1-18" + copies), expected);
  }
}

// 2^63 = 9223372036854775808 is the first number that 8 bytes cannot hold, and -2^63 means
// undefined. Nearby numbers all become 2^63 as reals.
TEST(Reading, IdentifiersThatEightBytesCannotHoldAreUndefined) {
  const struct {
    std::string columns, listed;
  } cases[] = {
      {"9223372036854775807", "9223372036854775807"},
      {"9223372036854775808", " "},
      {"9223372036854776800", " "},
      {"9999999999999999999", " "},
      {"-9223372036854775807", "-9223372036854775807"},
      {"-9223372036854775808", " "},
  };
  std::string lines, expected;
  for (const auto& [columns, listed] : cases) {
    // Right-aligns each number in the 20 columns that $1-20 reads. The longest case, -2^63, has
    // exactly 20 characters. A longer one would make the unsigned difference wrap round.
    lines += std::string(20 - columns.size(), ' ') + columns + "\n";
    expected += listed + "\n";
  }
  test::DataJob job;
  job.Write("a.asc", lines);
  EXPECT_EQ(job.Listed("C='a.asc',", "D J$ID=$1-20,\nLIST CSV $ID,"), expected);
  // The three numbers from 2^63 up, and -2^63, which would fit in 8 bytes but is the mark for
  // undefined.
  EXPECT_EQ(job.status().executeDataErrors, 4);
  EXPECT_THAT(job.log(), HasSubstr("F 460 Attempt to store too large a value to an integer"));
}

// A NOREAD stage has no end of data to stop it. Here MAXREC is compiled in from the CONTROL stage
// and allows three passes, each listing one line.
TEST(Reading, ANoReadStageEndsAtMaxRec) {
  test::DataJob job;
  ASSERT_EQ(job.Run("START CONTROL,\nMAXREC=3,\nFINISH CONTROL,\nSTART DATA(NOREAD),\n"
                    "D I$N=1,\nLIST CSV $N,\nFINISH DATA,\n",
                    "CE"),
            0)
      << job.log();
  EXPECT_EQ(job.Text("job Report.csv"), "1\n1\n1\n");
}

// MAXREC on the command line bounds the runs that give it, not those that execute the compiled
// stage after them.
TEST(Reading, ANoReadStageCompiledUnderMaxRecIsRefusedWithoutIt) {
  test::DataJob job;
  ASSERT_EQ(job.Run("START CONTROL,\nFINISH CONTROL,\nSTART DATA(NOREAD),\nD I$N=1,\nLIST CSV $N,\n"
                    "FINISH DATA,\n",
                    "C MAXREC=3"),
            0)
      << job.log();
  // Executes what was compiled above without a limit. It must be refused before the data file is
  // created, which the check on job.idf shows.
  EXPECT_EQ(job.RunFile("job.stp", "E"), -1);
  EXPECT_THAT(job.log(),
              HasSubstr("F 596 Nothing ends this NOREAD stage: add a STOP, or set MAXREC"));
  EXPECT_FALSE(job.Exists("kfile/job.idf"));
  // The limit of this run counts, not the 3 given when compiling, so two lines are listed.
  ASSERT_EQ(job.RunFile("job.stp", "E MAXREC=2"), 0) << job.log();
  EXPECT_EQ(job.Text("job Report.csv"), "1\n1\n");
}

TEST(Reading, CsvFieldsAreConverted) {
  test::DataJob job;
  // Row by row: a date turns into the number 20231225 and a time into 134510. An empty field is 0,
  // while 1.5 for a whole number, "undefined" and "inf" are undefined. The single byte E9 is read
  // as é, blanks around a text go, and a line end inside quotes becomes one blank.
  job.Write("a.csv",
            "n,x,name\n"
            "25/12/2023,13:45:10,\"say \"\"hi\"\"\"\n"
            ",undefined,caf\xE9\n"
            "1.5,-1.5e1, b ,extra\n"
            "123456789012345,inf, \"two \"\"\r\nlines\" \r\n");
  EXPECT_EQ(job.Listed("C='a.csv',",
                       "D J$N=$*,\nD W$X=$*,\nD C$NAME(10),\nD $NAME=$*,\nLIST CSV $N.$X.$NAME,"),
            "20231225,134510.0,\"say \"\"hi\"\"\"\n"
            "0, ,\"café\"\n"
            " ,-15.0,\"b\"\n"
            "123456789012345, ,\"two \"\" line\"\n");
  // The third data row has four fields under a header of three. It is reported and its first three
  // fields are still used.
  EXPECT_THAT(job.log(), HasSubstr("Number of columns in data not the same as the header row"));
}

// In a.csv the quoted title wins over the column that has the name of the variable, giving 30 and
// not 99. b.csv lacks that title, so the column AGE serves, and it stands in another position.
TEST(Reading, CsvColumnsAreMatchedAnewInEachFile) {
  test::DataJob job;
  job.Write("a.csv", "id,Age in years,age\n1,30,99\n");
  job.Write("b.csv", "AGE,ID\n40,2\n");
  EXPECT_EQ(job.Listed("C='a.csv;b.csv',",
                       "SERIAL NUMBER 'ID',\nD I$AGE=$*'age in years',\nLIST CSV $IOBS.$AGE,"),
            "1,30\n2,40\n");
}

TEST(Reading, LostInputFailsTheRun) {
  test::DataJob job;
  // In the second and third case the quotes are even in number and would pair up across lines,
  // swallowing the records between them. The count in the message is of the data lines that were
  // read before the stray quote.
  const struct {
    std::string name, bytes, logged;
  } runTogether[] = {
      {"a.csv", "n,size\n1,5\" disk\n2,small\n", "Unmatched quote after 0 data lines"},
      {"a.csv", "n,size\n1,big\n2,5\"\n3,small\n4,7\"\n", "Unmatched quote after 1 data lines"},
      {"a.csv", "n,size\n1,\"big\n2,small\n3,\"huge\n", "Unmatched quote after 0 data lines"},
      {"a.csv", "n\r1\r2\r", "carriage return alone"},
      {"a.cbc", "1\r2\r", "carriage return alone"},
      {"a.uni", Utf16("1\r2\r"), "carriage return alone"},
  };
  for (const auto& [name, bytes, logged] : runTogether) {
    SCOPED_TRACE(bytes);
    job.Write(name, bytes);
    // The statement uses no field, so the failure can come only from reading the file.
    EXPECT_EQ(job.RunData("C='" + name + "',", "D I$N=1,"), -1);
    EXPECT_THAT(job.log(), HasSubstr(logged));
  }

  job.Write("a.asc", "1\n");
  job.Write("a.csv", "n\n2\n");
  EXPECT_EQ(job.RunData("C='a.asc;a.csv',", "D I$N=$*,"), -1) << "a card taken for a header";
  EXPECT_THAT(job.log(), HasSubstr("incorrect suffix"));
  // No control statement gives a file for input B.
  EXPECT_EQ(job.RunData("C='a.asc',", "READ (B),\nD I$N=$1,"), -1);
  EXPECT_THAT(job.log(), HasSubstr("Disk error reading cards (b) file"));

  // Lives to the end of the test, so it has to come after the runs that need a.asc to be readable.
  const test::FaultyFiles files(2, test::FaultyFiles::Lasting::FromThenOn, ".asc");
  EXPECT_EQ(job.RunData("C='a.asc',", "D I$N=$1,"), -1);
  EXPECT_THAT(job.log(),
              AllOf(HasSubstr("Disk error reading cards (a) file"), Not(HasSubstr("IDF records"))));
}

TEST(Punching, WritesTheRecordInItsOwnForm) {
  // $2-4 of the first record is "ab " and loses its trailing blank. The second record has nothing
  // there, so it is skipped, or gives an empty line under BRP. In the card layout the column with
  // punches 1 and 2 is the word 0x1800, and blanks fill up to ten columns.
  const struct {
    std::string why, name, data, control, output, expected;
  } cases[] = {
      {"skips blank records", "a.asc", "1ab \n2\n", "P='p.asc',", "p.asc", "ab\r\n"},
      {"keeps them under BRP", "a.asc", "1ab \n2\n", "P='p.asc',\nBRP,", "p.asc", "ab\r\n\r\n"},
      {"appends", "a.asc", "1ab\n", "P='p.asc'(ADD),", "p.asc", "old\r\nab\r\n"},
      {"keeps UTF-16", "a.uni", Utf16("1Ωb\n"), "P='p.uni',", "p.uni", Utf16("Ωb\r\n")},
      {"pads to a card", "a.cbc", "1/12/3\n", "P='p.csj',\nCARDCOLS=10,", "p.csj",
       std::string("\x18\0", 2) + Punched("3        ")},
  };
  for (const auto& [why, name, data, control, output, expected] : cases) {
    SCOPED_TRACE(why);
    test::DataJob job;
    job.Write(name, data);
    // Each output exists beforehand. That "old" is gone from the expected text shows that the file
    // is replaced, except under ADD.
    job.Write(output, "old\r\n");
    EXPECT_EQ(job.RunData("C='" + name + "',\n" + control, "PUNCH $2-4,"), 0) << job.log();
    EXPECT_EQ(job.Read(output), expected);
  }
}

TEST(Punching, AnotherRunReadsWhatWasPunchedInAnyLayout) {
  const std::string statements =
      "SERIAL NUMBER IN COLUMNS 1-2,\nD M$PUNCHES=$3/1-9,\nD W$N=$4-6,\nD C$T=$7-8,\n"
      "LIST CSV $IOBS.$PUNCHES.$N.$T,\nCOUNT $3-8 'Holes',\nPRINT $1-8,\n";
  for (const std::string layout : {"cba", "cbc", "cbe", "cbg", "cbi", "cbj", "cbr", "cbt", "cbu",
                                   "csa", "csg", "csi", "csj", "cst", "csu"}) {
    SCOPED_TRACE(layout);
    test::DataJob job;
    // Column 3 of the first line holds the punches 1, 5 and 9 together, which no plain character
    // could carry, and the second line is shorter than a card. Both must survive the way through
    // each layout.
    job.Write("a.cbc", "01/159/025AB\n024-12C\n");
    ASSERT_EQ(job.RunData("C='a.cbc',\nCARDCOLS=12,\nP='p." + layout + "',", "PUNCH,"), 0);
    EXPECT_EQ(job.Listed("C='p." + layout + "',\nCARDCOLS=12,", statements),
              "1,1;5;9,25.0,\"AB\"\n2,4,-12.0,\"C\"\n");
  }
}

// Two bytes a column, or up to fourteen for a group of punches, make lines far longer than the
// columns of a record.
TEST(Punching, LongRecordsAreReadBackWhole) {
  // Asks for the last two columns alone, so a record cut short anywhere loses codes. V matches the
  // punch & written below.
  const std::string lastTwo = "D M$P=$199999/V,$199999/1,$200000/7,\nLIST CSV $P,";
  test::DataJob job;
  job.Write("a.cbc", std::string(199998, ' ') + "/&1/7\n");
  ASSERT_EQ(job.RunData("C='a.cbc',\nP='p.cba',", "RECORD LENGTH 200000,\nPUNCH,"), 0);
  // 200000 columns of two bytes and two bytes of line end.
  EXPECT_EQ(job.Read("p.cba").size(), 400002);
  EXPECT_EQ(job.Listed("C='p.cba',", "RECORD LENGTH 200000,\n" + lastTwo), "1;2;3\n");

  std::string groups;
  // Each group takes four characters for one column, so the line has 800000. Column 200000 holds
  // no 7, hence no code 3.
  for (int column = 1; column <= 200000; ++column) groups += "/&1/";
  job.Write("groups.cbc", groups + "\r\n");
  EXPECT_EQ(job.Listed("C='groups.cbc',", "RECORD LENGTH 200000,\n" + lastTwo), "1;2\n");
}

TEST(Punching, ALineBeyondItsLayoutIsAFaultyRecord) {
  test::DataJob job;
  job.Write("a.cbc", "1\n/" + std::string(5000000, '1') + "/\n3\n");
  EXPECT_EQ(job.RunData("C='a.cbc',", "LIST CSV $1-1,"), -1);
  EXPECT_THAT(job.log(), AllOf(HasSubstr("a.cbc line 2"), HasSubstr("F 597")));
}

TEST(Punching, LostOutputFailsTheRun) {
  test::DataJob job;
  job.Write("a.asc", "1\n");
  EXPECT_EQ(job.RunData("C='a.asc',", "PUNCH (B),"), -1);
  EXPECT_THAT(job.log(), HasSubstr("Punch file error"));

  // One output is punched from data in characters and one from data in punches, since both must
  // notice a failed write.
  job.Write("a.cbc", "1\n");
  for (const char* control : {"C='a.asc',\nP='p.asc',", "C='a.cbc',\nP='p.asc',"}) {
    for (int nth = 1;; ++nth) {
      const test::FaultyFiles files(nth, test::FaultyFiles::Lasting::Once, "p.asc");
      const int result = job.RunData(control, "PUNCH,");
      // Each turn makes a later operation on p.asc fail, once. When the run has finished without
      // meeting the failure, nth lies beyond the last operation and the search is complete. The
      // check must therefore follow RunData.
      if (!files.Failed()) break;
      EXPECT_EQ(result, -1) << files.failure();
    }
  }
}

}  // namespace
}  // namespace zq
