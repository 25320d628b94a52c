/*
 * Runs small scripts through compile (C), execute (E), print (P) and export (X), and checks what
 * becomes of the internal files in kfile: the data file (.idf), the tables file (.itf) and the
 * code file (.icf). A test writes raw data and scripts into a job of its own, runs them, and
 * judges by the result, the log, the cells of a table or the bytes of a file. The order of the
 * runs within a test matters, since a run starts from the files that earlier ones left. Expected
 * counts build on the small data: six respondents, three of each sex.
 */
#include <algorithm>
#include <filesystem>

#include "engine/tables_job.h"
#include "formats/data_file/data_file.h"
#include "formats/data_file/record_codec.h"
#include "support/faulty_files.h"

namespace zq::test {
namespace {

using testing::HasSubstr;
using testing::Not;

// The data file and the tables file both keep their state in this byte of the header: 1 when the
// file was completed, 0 when the run that wrote it was halted.
constexpr std::size_t kStateOffset = 100;
// The section of this table lists the total first and then each code: 6, 3, 3 for the small data.
constexpr std::string_view kBySex = "T #T=$SEX*,";

// The data file of a script of that name.
void MakeDataFile(TablesJob& job, const std::string& name, std::string_view data) {
  // The script has no TABLES stage: what later scripts use of it is kfile/<name>.idf, which they
  // name in their IDF= control. A failed assertion leaves only this helper, not the test that
  // called it.
  job.Write(name + ".asc", data);
  job.Write(name + ".stp",
            StageOf("CONTROL", "C='" + name + ".asc',") + StageOf("DATA", kSmallDefinitions));
  ASSERT_EQ(job.RunFile(name + ".stp", "CE"), 0) << job.log();
}

int CountFrom(TablesJob& job, std::string_view control, std::string_view tables = kBySex) {
  // Without a DATA stage, the records counted are those of the files that the control names with
  // IDF=.
  return job.Run(StageOf("CONTROL", control) + StageOf("TABLES", tables), "CE");
}

// The small data's definitions, then so many records written for the first respondent that some
// reach the disk before a GOBACK without a GOOUTTO halts the stage.
std::string HaltingDefinitions() {
  // $XN runs from 0 to 9999 at the WRITE, so 10000 records are written before the GOBACK. Weight
  // and spend change on each pass, so no record merely repeats the one before it.
  return std::string(kSmallDefinitions) +
         "D I$XN=0, @AGAIN, D $WT=$XN/7, D $SPEND=$XN/3, WRITE, D $XN=$XN+1,\n"
         "IF $XN/<10000, GOTO @AGAIN, GOBACK,";
}

// The lines with which the log names a file and says that it was never completed.
std::string IncompleteFile(const TablesJob& job, std::string_view name) {
  return ">>" + job.Path(name) +
         "\n>>F 582 File incomplete: the run that wrote it failed or was stopped";
}

TEST(InternalFiles, LaterRunsAddRecordsOrCounts) {
  TablesJob job;
  ASSERT_EQ(job.Count(kBySex, "ADDTAB,"), 0) << job.log();
  EXPECT_THAT(job.log(), HasSubstr(".ITF (ADDTAB)"));
  // A line holds the serial in columns 1-3 and the sex in column 4, so these are respondents 7 and
  // 8, both of code 2: 6, 3, 3 becomes 8, 3, 5.
  job.Write("job.asc", "0072\n0082\n");
  ASSERT_EQ(job.Count(kBySex, "ADDWRT,"), 0) << job.log();
  EXPECT_THAT(job.log(), HasSubstr("Records already on IDF 6"));
  EXPECT_EQ(job.Section("T"), (Cells{8, 3, 5}));
  // ADDTAB adds what this run reads, not all the records gathered so far: the same two lines again
  // make 8 + 2 = 10, and 5 + 2 = 7 for code 2.
  ASSERT_EQ(job.Count(kBySex, "ADDTAB,"), 0) << job.log();
  EXPECT_EQ(job.Section("T"), (Cells{10, 3, 7}));

  // Old counts can be added to only under the same tables, so one table more than the file holds
  // is refused, and the log gives both numbers.
  EXPECT_EQ(job.Count("T #T=$SEX*, T #MORE=$SEX*,", "ADDTAB,"), -1);
  EXPECT_THAT(job.log(), HasSubstr(job.Path("kfile/job.itf") +
                                   "\n>>Tables on ITF 1, in the code 2\n>>.ITF\n"));
  EXPECT_EQ(job.Count(kBySex), 0);
  // These definitions store $SEX alone, so their records cannot extend a file of records that hold
  // more variables.
  EXPECT_EQ(job.Count(kBySex, "ADDWRT,", "D S$SEX=$4/1-2,"), -1);
  EXPECT_THAT(job.log(), HasSubstr("IDF not compatible"));
}

TEST(InternalFiles, ARunThatKeepsNoRecordsRefusesToCountTables) {
  TablesJob job;
  ASSERT_EQ(job.Count(kBySex), 0) << job.log();
  const std::string records = job.Read("kfile/job.idf");
  const std::string tables = job.Read("kfile/job.itf");
  job.Write("job.asc", "0072\n0081\n");
  // The changed raw data would show in both files if the run got as far as writing them, so equal
  // bytes prove that it was refused before that.
  EXPECT_EQ(job.Count(kBySex, "NOWRITE,"), -1);
  EXPECT_THAT(job.log(), HasSubstr("NOWRITE leaves no records for the TABLES stages to count"));
  EXPECT_EQ(job.Read("kfile/job.idf"), records);
  EXPECT_EQ(job.Read("kfile/job.itf"), tables);

  // Checking the data alone needs no records.
  ASSERT_EQ(
      job.Run(StageOf("CONTROL", "C='job.asc', NOWRITE,") + StageOf("DATA", kSmallDefinitions),
              "CE"),
      0)
      << job.log();
  EXPECT_THAT(job.log(), HasSubstr("Records not written to IDF"));
}

TEST(InternalFiles, EachDataStageOfARunAddsItsRecordsOnce) {
  TablesJob job;
  ASSERT_EQ(job.Count(kBySex), 0) << job.log();
  job.Write("job.asc", "0072\n0082\n");
  // These stages follow the first TABLES stage, so one run reads the two new lines twice, once in
  // each DATA stage. The second must start again from the six earlier records, or AGAIN would
  // total 10 instead of 8.
  const std::string again =
      StageOf("DATA", kSmallDefinitions) + StageOf("TABLES", "T #AGAIN=$SEX*,");
  ASSERT_EQ(job.Count(kBySex, "ADDWRT,", kSmallDefinitions, again), 0) << job.log();
  EXPECT_EQ(job.Section("T"), (Cells{8, 3, 5}));
  EXPECT_EQ(job.Section("AGAIN"), (Cells{8, 3, 5}));

  // A later DATA stage that is halted leaves the records of earlier runs alone.
  const std::string halting = HaltingDefinitions();
  ASSERT_EQ(job.Count(kBySex, "ADDWRT,", kSmallDefinitions,
                      StageOf("DATA", halting) + StageOf("TABLES", "T #AGAIN=$SEX*,")),
            -1);
  job.Write("job.asc", "0091\n");
  // Counting on from 8 shows that nothing of the halted run is kept, not even the two records of
  // its first DATA stage, which had finished. Respondent 9 has code 1, so 3 becomes 4.
  ASSERT_EQ(job.Count(kBySex, "ADDWRT,"), 0) << job.log();
  EXPECT_THAT(job.log(), HasSubstr("Records already on IDF 8"));
  EXPECT_EQ(job.Section("T"), (Cells{9, 4, 5}));
}

TEST(InternalFiles, TablesReadAListOfDataFiles) {
  TablesJob job;
  MakeDataFile(job, "one", kSmallData);
  // A lone line end makes a data file without records, which must neither stop the list nor add to
  // its counts.
  MakeDataFile(job, "none", "\n");
  MakeDataFile(job, "two", "0072\n0081\n0092\n");
  const std::string list = "IDF='one;none;two',";
  ASSERT_EQ(CountFrom(job, list), 0) << job.log();
  EXPECT_EQ(job.Section("T"), (Cells{9, 4, 5}));
  // The limit applies to the list as a whole: six records of the first file and one of the last,
  // respondent 7 with code 2, make 7, 3, 4.
  ASSERT_EQ(CountFrom(job, list + "MAXIDF=7,"), 0) << job.log();
  EXPECT_EQ(job.Section("T"), (Cells{7, 3, 4}));
  EXPECT_THAT(job.log(), HasSubstr("Not all data will be processed"));
}

TEST(InternalFiles, TablesOfAnotherRunAreTakenOver) {
  TablesJob job;
  job.Write("first.stp", StageOf("CONTROL", "C='job.asc',") + StageOf("DATA", kSmallDefinitions) +
                             StageOf("TABLES", kBySex));
  ASSERT_EQ(job.RunFile("first.stp", "CE"), 0) << job.log();
  // Only NEW is counted here; T arrives with the figures that the first script gave it. The codes
  // of NEW add up to 3 + 2 + 3 = 8, above its total of 6, because a respondent can have several
  // brands.
  ASSERT_EQ(CountFrom(job, "IDF='first', ITF='first',", "T #NEW=$BRAND*,"), 0) << job.log();
  EXPECT_EQ(job.Section("T"), (Cells{6, 3, 3}));
  EXPECT_EQ(job.Section("NEW"), (Cells{6, 3, 2, 3}));
}

TEST(InternalFiles, OldDataFilesHoldTheirNumbersBackToFront) {
  TablesJob job;
  // A normal run first makes the code file that belongs to this name; afterwards only the data
  // file is replaced by one built by hand.
  MakeDataFile(job, "old", kSmallData);
  IdfHeader header;
  header.state = FileState::Complete;
  header.version = 3;
  header.recordCount = 2;
  header.recordWords = 13;
  const auto headerBytes = EncodeIdfHeader(header);
  std::string file(headerBytes.begin(), headerBytes.end());
  std::vector<std::uint16_t> previous(13), record(13), packed(MaxPackedWords(13));
  for (const double spend : {12.5, -1.23456789e34}) {
    SetNumber(&record[9], spend);
    // A number fills the last four of the 13 words, 9 to 12. Reversing just those four gives the
    // word order that a version 3 file is read with.
    std::reverse(record.begin() + 9, record.end());
    // The packer returns a length in words of two bytes, while append takes a number of bytes.
    file.append(reinterpret_cast<const char*>(packed.data()),
                2 * TX_PackIdfRecord(record, previous, packed));
  }
  job.Write("kfile/old.idf", file);
  ASSERT_EQ(CountFrom(job, "IDF='old',", "T #T(F=NANV)=$SPEND*,"), 0) << job.log();
  // Both records are in the total of 2, but only 12.5 counts as a value: 1 record with a value,
  // the sum 12.5 and the sum of squares 156.25. The huge negative number is read as no value at
  // all.
  EXPECT_EQ(job.Section("T"), (Cells{2, 1, 12.5, 156.25}));
}

TEST(InternalFiles, TheEarliestDataFilesHaveShortRecordHeadsAndSwappedTexts) {
  TablesJob job;
  job.Write("old.stp", StageOf("CONTROL", "C='job.asc',") +
                           StageOf("DATA", "SERIAL NUMBER IN COLUMNS 1-3, D C$C=$1-2,"));
  ASSERT_EQ(job.RunFile("old.stp", "CE"), 0) << job.log();
  // The text word 0x4142 has the A in its high byte, whereas on a little-endian machine the text
  // AB copied into a word has it in the low byte, as 0x4241. Both records match 'AB' below only if
  // the reader swaps the letters back.
  const struct {
    std::uint16_t version;
    std::vector<std::uint16_t> records;  // No serial and "AB", uncoded or coded; then repeated.
  } cases[] = {{0, {0x8008, 0, 0, 0, 0, 0x4142, 0, 0, 2, 0x6007}},
               {1, {5, 0xC004, 0x4142, 0, 0, 2, 0x6007}},
               {2, {4, 0, 0xC004, 0x4142, 0, 0, 1, 0, 0x6007}}};
  for (const auto& [version, records] : cases) {
    IdfHeader header;
    header.state = FileState::Complete;
    header.version = version;
    header.recordCount = 2;
    header.recordWords = 7;
    const auto headerBytes = EncodeIdfHeader(header);
    job.Write("kfile/old.idf",
              std::string(headerBytes.begin(), headerBytes.end())
                  .append(reinterpret_cast<const char*>(records.data()), 2 * records.size()));
    ASSERT_EQ(CountFrom(job, "IDF='old',", "D S$AB=$C.EQ.'AB', T #T=$AB*,"), 0) << job.log();
    EXPECT_EQ(job.Section("T"), (Cells{2, 2})) << version;
  }
}

TEST(InternalFiles, WriteBackReachesTheRecordsSinceTheMark) {
  // Households: a line with a 1 opens one, and each line tells the others its size so far.
  const std::string definitions =
      "PRESERVE TEMPORARY, D I$XSIZE, IF $1/1, THEN, WRITE MARK(0), D $XSIZE=0, ENDIF,\n"
      "D $XSIZE=$XSIZE+1, D S$HEAD=$1/1-2, D S$SIZE=$XSIZE/1-3, WRITE BACK(0) $SIZE,";
  TablesJob job;
  job.Write("job.asc", "1\n2\n2\n1\n1\n2\n");
  ASSERT_EQ(job.Count("T #T=$SIZE*$HEAD,", "", definitions), 0) << job.log();
  // At their own WRITE the six lines have the sizes 1, 2, 3, 1, 1, 2; writing back turns these
  // into 3, 3, 3, 1, 2, 2. Each row is a total, the heads and the others, so size 3 ends as 3, 1,
  // 2: one household of a head and two more.
  EXPECT_EQ(job.Section("T"), (Cells{6, 3, 3, 1, 1, 0, 2, 1, 1, 3, 1, 2}));

  // A level that is never marked reaches the records written for the current raw record.
  ASSERT_EQ(job.Count("T #T=$N*,", "", "D S$N=T,F, WRITE, D $N=$1/2-1, WRITE BACK(9) $N,"), 0)
      << job.log();
  EXPECT_EQ(job.Section("T"), (Cells{6, 3, 3}));
}

TEST(InternalFiles, ADamagedDataFileIsRefused) {
  TablesJob job;
  MakeDataFile(job, "data", kSmallData);
  // Each case alters a fresh copy of these bytes in one place, so damage does not pile up from
  // case to case.
  const std::string sound = job.Read("kfile/data.idf");
  const auto changed = [&](std::size_t offset, char byte) {
    return std::string(sound).replace(offset, 1, 1, byte);
  };
  // Offset 112 belongs to the record count, which is 6, so 7 and 5 miss the truth by one on either
  // side. The last cut takes off two bytes, a single word, which is enough to leave the final
  // record short.
  const struct {
    std::string why, file, message;
  } cases[] = {
      {"another kind of file", changed(20, '?'), ".IDF A"},
      {"a damaged start of the magic", changed(0, '?'), ".IDF A"},
      {"a damaged end of its first part", changed(13, '?'), ".IDF A"},
      {"never completed", changed(kStateOffset, 0), IncompleteFile(job, "kfile/data.idf")},
      {"complete under a MINSHOW of none", changed(kStateOffset, 11), ".IDF B"},
      {"a later version", changed(106, 5), "later version"},
      {"other records", changed(120, 12), "IDF not compatible"},
      {"a count that is too high", changed(112, 7), "M00141"},
      {"a count that is too low", changed(112, 5), "M00141"},
      {"a count of none", changed(112, 0), "M00141"},
      {"an endless record", changed(203, 0x7F), "M00141"},
      {"a run of no words", changed(204, 0), "M00141"},
      {"cut in the header", sound.substr(0, 150), "M00141"},
      {"cut in the last record", sound.substr(0, sound.size() - 2), "M00141"},
  };
  for (const auto& [why, file, message] : cases) {
    SCOPED_TRACE(why);
    job.Write("kfile/data.idf", file);
    EXPECT_EQ(CountFrom(job, "IDF='data',"), -1);
    EXPECT_THAT(job.log(), HasSubstr(message));
    // These messages fill a whole line directly below the path of the file, so the line end is
    // checked too.
    if (message.starts_with(".IDF")) {
      EXPECT_THAT(job.log(), HasSubstr(job.Path("kfile/data.idf") + "\n>>" + message + "\n"));
    }
  }
}

TEST(InternalFiles, AFailedRunLeavesItsFilesIncomplete) {
  TablesJob job;
  ASSERT_EQ(job.Count(kBySex), 0);
  EXPECT_EQ(job.Read("kfile/job.itf").at(kStateOffset), 1);
  // The GOBACK stands in the TABLES stage, which runs after the DATA stage has finished its file.
  // Hence the data file keeps state 1 while the tables file is left at 0.
  ASSERT_EQ(job.Count("T #T=$SEX*, IF $SEX/2, GOBACK,"), -1);
  EXPECT_EQ(job.Read("kfile/job.idf").at(kStateOffset), 1);
  EXPECT_EQ(job.Read("kfile/job.itf").at(kStateOffset), 0);
  // Partial counts must not become the base for later ones, so ADDTAB refuses the file and names
  // it.
  EXPECT_EQ(job.Count(kBySex, "ADDTAB,"), -1);
  EXPECT_THAT(job.log(), HasSubstr(IncompleteFile(job, "kfile/job.itf")));
  // Refused before it wrote anything, the run leaves the data file complete.
  EXPECT_EQ(job.Read("kfile/job.idf").at(kStateOffset), 1);
}

TEST(InternalFiles, ADataFileIsExportedWholeWhenALaterStageOfItsRunFailed) {
  TablesJob job;
  // The records were complete before the TABLES stage failed, and the X step exports them without
  // running the script again.
  ASSERT_EQ(job.Count("T #T=$SEX*, IF $SEX/2, GOBACK,"), -1);
  ASSERT_EQ(job.RunFile("job.stp", "X EXPORT=CSV"), 0) << job.log();
  // A line of names, then the six respondents, down to the last: a man of no brand, weight 0.5 and
  // spend 60.
  const std::string exported = job.Text("job CSV.csv");
  EXPECT_EQ(std::ranges::count(exported, '\n'), 7);
  EXPECT_THAT(exported, HasSubstr("\n6,1, , , ,0.5000,60.0000"));
}

TEST(InternalFiles, AnIncompleteDataFileIsNamedAsIncomplete) {
  TablesJob job;
  job.Write("base.stp", StageOf("CONTROL", "C='job.asc',") + StageOf("DATA", kSmallDefinitions));
  ASSERT_EQ(job.RunFile("base.stp", "CE"), 0) << job.log();
  // This run succeeds while the data of base is complete, so the refusal further down can only
  // come from what the halted run did to it.
  ASSERT_EQ(CountFrom(job, "IDF='base',"), 0) << job.log();
  // Here the GOBACK is in the DATA stage, so it is the data file that stays incomplete.
  job.Write("base.stp", StageOf("CONTROL", "C='job.asc',") +
                            StageOf("DATA", std::string(kSmallDefinitions) + "IF $SEX/2, GOBACK,"));
  ASSERT_EQ(job.RunFile("base.stp", "CE"), -1);
  EXPECT_EQ(CountFrom(job, "IDF='base',"), -1);
  EXPECT_THAT(job.log(), HasSubstr(IncompleteFile(job, "kfile/base.idf")));
  EXPECT_THAT(job.log(), Not(HasSubstr("Disk file error")));
}

TEST(InternalFiles, AFailedRunLosesNothingThatEarlierRunsGathered) {
  TablesJob job;
  ASSERT_EQ(job.Count(kBySex), 0);
  ASSERT_EQ(job.Count("T #T=$SEX*, IF $SEX/2, GOBACK,", "ADDTAB,"), -1);
  // 6 + 6 = 12 shows that the halted run in between added nothing to the counts.
  ASSERT_EQ(job.Count(kBySex, "ADDTAB,"), 0) << job.log();
  EXPECT_EQ(job.Section("T"), (Cells{12, 6, 6}));

  // So many records that some reach the disk before the run is halted.
  const std::size_t bytes = job.Read("kfile/job.idf").size();
  const std::string halting = HaltingDefinitions();
  ASSERT_EQ(job.Count(kBySex, "ADDWRT,", halting), -1);
  // The file has really grown by records of the halted run, yet the next wave goes on from the six
  // valid ones: 6 + 1 = 7, not thousands.
  ASSERT_GT(job.Read("kfile/job.idf").size(), bytes);
  job.Write("job.asc", "0072\n");
  ASSERT_EQ(job.Count(kBySex, "ADDWRT,"), 0) << job.log();
  EXPECT_EQ(job.Section("T"), (Cells{7, 3, 4}));
}

TEST(InternalFiles, EveryFailureOfTheirDiskFailsTheRun) {
  for (const std::string suffix : {".idf", ".itf"}) {
    // The job is kept while nth rises, so each run must also cope with the files that the failed
    // run before it left behind.
    TablesJob job;
    // The nth operation on a file of this suffix is made to fail, with nth rising by one until a
    // run ends without meeting its fault. A run must return -1 exactly when its fault was met; an
    // error that went unnoticed would return 0 and stop the test.
    for (int nth = 1;; ++nth) {
      const FaultyFiles files(nth, FaultyFiles::Lasting::Once, suffix);
      const int result = job.Count(kBySex);
      ASSERT_EQ(result, files.Failed() ? -1 : 0) << files.failure();
      if (!files.Failed()) break;
    }
  }
}

TEST(InternalFiles, FaultyCodeIsFoundBeforeItRuns) {
  TablesJob job;
  ASSERT_EQ(job.Count(kBySex), 0);
  const std::string sound = job.Read("kfile/job.icf");
  // The lengths are given because the bytes include zeros, at which a plain literal would end.
  // Words lie low byte first: 0x15 0x27 is 0x2715, which is 10005.
  const std::string store("\x26\x00\x15\x27\x00\x00", 6);  // OP_SSTORE into word 10005.
  const std::string count("\x13\x00\x01\x00\x00\x00", 6);  // OP_TABCOUNT at position 1.
  // Offsets are bytes from the opcode on. Byte 4 starts the high word of a position, so a 1 there
  // adds 65536: word 10005 becomes 75541, and table position 1 becomes 65537. Byte 10 starts the
  // sixth word of OP_TABCOUNT, its cell kind.
  const struct {
    std::string why, instruction;
    std::size_t offset;
    char byte;
    int opcode;
  } cases[] = {
      {"no such opcode", store, 0, 102, 102},
      {"a word outside the record", store, 4, 1, 38},
      {"a shift beyond the word", store, 6, 40, 38},
      {"a table outside the tables file", count, 4, 1, 19},
      {"no such cell kind", count, 10, 9, 19},
  };
  for (const auto& [why, instruction, offset, byte, opcode] : cases) {
    SCOPED_TRACE(why);
    job.Write("kfile/job.icf",
              std::string(sound).replace(sound.find(instruction) + offset, 1, 1, byte));
    // Only the execute step runs, since compiling again would replace the altered code file.
    EXPECT_EQ(job.RunFile("job.stp", "E"), -1);
    EXPECT_THAT(job.log(), HasSubstr("instruction is " + std::to_string(opcode) + "\n"));
  }
}

TEST(InternalFiles, TheFirstWaveStartsTheFileThatLaterWavesExtend) {
  TablesJob job;
  ASSERT_EQ(job.Count(kBySex, "ADDWRT,"), 0) << job.log();
  // A missing file is noted in the log but does not stop the first wave, which has nothing to add
  // to yet.
  EXPECT_THAT(job.log(), HasSubstr(">>.IDF (ADDWRT)\n>>F 059 File not found"));
  EXPECT_EQ(job.Section("T"), (Cells{6, 3, 3}));
  job.Write("job.asc", "0072\n0081\n0092\n");
  ASSERT_EQ(job.Count(kBySex, "ADDWRT,"), 0) << job.log();
  EXPECT_THAT(job.log(), HasSubstr("Records already on IDF 6"));
  EXPECT_EQ(job.Section("T"), (Cells{9, 4, 5}));

  // The records of earlier waves that lie beside the script are neither lost nor taken for none.
  const std::string waves = job.Read("kfile/job.idf");
  // The nine records now lie beside the script instead of in kfile. Starting a new file would
  // silently leave them out of all later counts, so the run stops and creates nothing.
  job.Write("job.idf", waves);
  std::filesystem::remove(job.Path("kfile/job.idf"));
  EXPECT_EQ(job.Count(kBySex, "ADDWRT,"), -1);
  EXPECT_THAT(job.log(), HasSubstr("kfile/job.idf: The above file could not be found."));
  EXPECT_EQ(job.Read("job.idf"), waves);
  EXPECT_FALSE(job.Exists("kfile/job.idf"));
}

// A run that is refused the files it would add to, or take tables from, is refused before it writes
// any of its internal files: its earlier respondents are still there for another script to count.
TEST(InternalFiles, ARefusedRunLeavesTheFilesOfEarlierRunsAsTheyWere) {
  const auto script = [](std::string_view control, std::string_view tables) {
    return StageOf("CONTROL", "C='job.asc'," + std::string(control)) +
           StageOf("DATA", kSmallDefinitions) + StageOf("TABLES", tables);
  };
  // In the second case base is compiled while T is the only table of weights, which then gets
  // FIRST ahead of it. The name and shape of T stay the same but its place does not, and base runs
  // with E alone, so its code still goes by the old layout.
  const struct {
    std::string why, weights, changedWeights, base, changedBase, steps, refusedFile;
  } cases[] = {
      {"its tables renamed under ADDTAB", "", "", script("", kBySex),
       script("", "T #RENAMED=$SEX*,"), "CE C=wave2.asc ADDTAB", "kfile/base.itf"},
      {"the tables that it takes over changed", script("", kBySex),
       script("", "T #FIRST=$BRAND*, T #T=$SEX*,"), script("ITF='weights',", "T #OWN=$SEX*,"), "",
       "E", "kfile/weights.itf"},
  };
  for (const auto& [why, weights, changedWeights, base, changedBase, steps, refusedFile] : cases) {
    SCOPED_TRACE(why);
    TablesJob job;
    job.Write("wave2.asc", "0072\n0081\n");
    if (!weights.empty()) {
      job.Write("weights.stp", weights);
      ASSERT_EQ(job.RunFile("weights.stp", "CE"), 0) << job.log();
    }
    job.Write("base.stp", base);
    ASSERT_EQ(job.RunFile("base.stp", "CE"), 0) << job.log();
    const std::string records = job.Read("kfile/base.idf");
    const std::string tables = job.Read("kfile/base.itf");

    if (!changedWeights.empty()) {
      job.Write("weights.stp", changedWeights);
      ASSERT_EQ(job.RunFile("weights.stp", "CE"), 0) << job.log();
    }
    if (!changedBase.empty()) job.Write("base.stp", changedBase);
    EXPECT_EQ(job.RunFile("base.stp", steps), -1);
    EXPECT_THAT(job.log(), HasSubstr(">>" + job.Path(refusedFile) + "\n>>read through the layout"));
    EXPECT_THAT(job.log(), HasSubstr("F 562 ITF written under other tables"));
    EXPECT_EQ(job.Read("kfile/base.idf"), records);
    EXPECT_EQ(job.Read("kfile/base.itf"), tables);
    // Counting through another script shows that the records are not just unchanged but still
    // usable, with six respondents and none of wave2.asc.
    ASSERT_EQ(CountFrom(job, "IDF='base',"), 0) << job.log();
    EXPECT_EQ(job.Section("T"), (Cells{6, 3, 3}));
  }
}

// The earlier waves' records are in the layout of the last DATA stage, which an earlier one that
// stores other variables cannot extend.
TEST(InternalFiles, AddedWavesNeedTheSameVariablesInEveryDataStage) {
  TablesJob job;
  // The CONTROL stage has no number in the log: DATA, TABLES, DATA and TABLES are stages 1 to 4.
  // Stage 3 stores only sex and weight, fewer variables than stage 1.
  const std::string script =
      StageOf("CONTROL", "C='job.asc',") + StageOf("DATA", kSmallDefinitions) +
      StageOf("TABLES", kBySex) +
      StageOf("DATA", "SERIAL NUMBER IN COLUMNS 1-3,\nD S$SEX=$4/1-2,\nD W$WT=$8-9/10,\n") +
      StageOf("TABLES", "T #AGAIN=$SEX*,");
  job.Write("job.stp", script);
  // The same script passes the first time, as there are no earlier records yet that its stages
  // would have to extend.
  ASSERT_EQ(job.RunFile("job.stp", "CE ADDWRT"), 0) << job.log();
  EXPECT_EQ(job.Section("AGAIN"), (Cells{6, 3, 3}));
  const std::string records = job.Read("kfile/job.idf");
  const std::string tables = job.Read("kfile/job.itf");

  job.Write("job.asc", "0072\n0081\n");
  EXPECT_EQ(job.RunFile("job.stp", "CE ADDWRT"), -1);
  EXPECT_THAT(job.log(),
              HasSubstr(">>Stages 1 and 3\n"
                        ">>F 581 ADDWRT needs every DATA stage to store the same variables"));
  // Only the cause within the script is reported, not the mismatch with the file on disk that
  // follows from it.
  EXPECT_THAT(job.log(), Not(HasSubstr("IDF written under other variables")));
  EXPECT_THAT(job.log(), Not(HasSubstr("IDF not compatible")));
  EXPECT_EQ(job.Read("kfile/job.idf"), records);
  EXPECT_EQ(job.Read("kfile/job.itf"), tables);
}

TEST(InternalFiles, AMissingDataFileIsNamedAsMissing) {
  TablesJob job;
  MakeDataFile(job, "base", kSmallData);
  const struct {
    std::string why, script, steps;
  } cases[] = {
      {"only compiled",
       StageOf("CONTROL", "C='job.asc',") + StageOf("DATA", kSmallDefinitions) +
           StageOf("TABLES", kBySex),
       "C"},
      {"its data taken from another script",
       StageOf("CONTROL", "IDF='base',") + StageOf("TABLES", kBySex), "CE"},
  };
  // Neither script ever writes kfile/job.idf: the first is not executed, and the second reads the
  // records of base. Both runs succeed, so it is the export that has to notice the missing file.
  for (const auto& [why, script, steps] : cases) {
    SCOPED_TRACE(why);
    job.Write("job.stp", script);
    ASSERT_EQ(job.RunFile("job.stp", steps), 0) << job.log();
    EXPECT_EQ(job.RunFile("job.stp", "X EXPORT=CSV"), -1);
    EXPECT_THAT(job.log(), HasSubstr("kfile/job.idf: The above file could not be found."));
    EXPECT_THAT(job.log(), Not(HasSubstr("Unable to write")));
  }
}

// A table that a MANIP stage rewrites holds a result, and a wave added to it would be counted into
// that result and worked on once more.
TEST(InternalFiles, AddtabRefusesTablesThatAManipStageRewrites) {
  TablesJob job;
  const std::string doubling = StageOf("MANIP", "MT #T=#T*2,");
  ASSERT_EQ(job.Count(kBySex, "", kSmallDefinitions, doubling), 0) << job.log();
  EXPECT_EQ(job.Section("T"), (Cells{12, 6, 6}));
  const std::string records = job.Read("kfile/job.idf");
  const std::string tables = job.Read("kfile/job.itf");
  job.Write("job.asc", "0072\n0082\n");
  // Adding the two respondents to the doubled total and doubling it again would give (12 + 2) * 2
  // = 28, where twice the 8 respondents is 16.
  EXPECT_EQ(job.Count(kBySex, "ADDTAB,", kSmallDefinitions, doubling), -1);
  EXPECT_THAT(job.log(),
              HasSubstr(">>Table T, counted in stage 2, is rewritten in stage 3\n"
                        ">>F 591 ADDTAB cannot add to a table that a MANIP stage rewrites\n"
                        ">>Count into one table, and let the MANIP stage write its result into "
                        "another\n"));
  EXPECT_EQ(job.Read("kfile/job.idf"), records);
  EXPECT_EQ(job.Read("kfile/job.itf"), tables);

  // Kept apart from the counts, the result is worked out again from all of them.
  job.Write("job.asc", kSmallData);
  // T keeps plain counts that can grow from 6, 3, 3 to 8, 3, 5, and the MANIP stage then derives
  // 16, 6, 10 from them without touching T.
  const std::string fromCounts = StageOf("MANIP", "MT #TWICE=#T*2,");
  ASSERT_EQ(job.Count(kBySex, "", kSmallDefinitions, fromCounts), 0) << job.log();
  job.Write("job.asc", "0072\n0082\n");
  ASSERT_EQ(job.Count(kBySex, "ADDTAB,", kSmallDefinitions, fromCounts), 0) << job.log();
  EXPECT_EQ(job.Section("T"), (Cells{8, 3, 5}));
  EXPECT_EQ(job.Section("TWICE"), (Cells{16, 6, 10}));
}

// A table that a MANIP stage makes holds its result even when a later TABLES stage counts into it
// as well, and one that its TABLES stage only shapes holds what the MANIP stage made of the
// earlier runs: either is refused wherever its counts come from.
TEST(InternalFiles, AddtabRefusesATableThatAStageCountsIntoAfterAManipStage) {
  // In the first case R holds 2 * 6 from the MANIP stage and 6 counted after it: 18, 9, 9. In the
  // second R is never counted and stays 0 until the MANIP stage adds 1; a further run on top of
  // that would add 1 again.
  const struct {
    std::string why, tables, later, log;
    Cells before;
  } cases[] = {
      {"counted after the MANIP stage", std::string(kBySex),
       StageOf("MANIP", "MT #R=#T*2,") + StageOf("TABLES", "T #R=$SEX*,"),
       ">>Table R, counted in stage 4, is rewritten in stage 3\n", Cells{18, 9, 9}},
      {"shaped and never counted", "T #R(F=NITB)=$SEX*,", StageOf("MANIP", "MT #R=#R+1,"),
       ">>Table R, counted in stage 2, is rewritten in stage 3\n", Cells{1, 1, 1}},
  };
  for (const auto& [why, tables, later, log, before] : cases) {
    SCOPED_TRACE(why);
    TablesJob job;
    ASSERT_EQ(job.Count(tables, "", kSmallDefinitions, later), 0) << job.log();
    EXPECT_EQ(job.Section("R"), before);
    const std::string cells = job.Read("kfile/job.itf");
    job.Write("job.asc", "0072\n0082\n");
    EXPECT_EQ(job.Count(tables, "ADDTAB,", kSmallDefinitions, later), -1);
    EXPECT_THAT(
        job.log(),
        HasSubstr(log + ">>F 591 ADDTAB cannot add to a table that a MANIP stage rewrites\n"));
    EXPECT_EQ(job.Read("kfile/job.itf"), cells);
  }
}

// After a compile that failed, the data and tables files of a script still hold what the compile
// before it made of them, and its code file no longer describes them.
TEST(InternalFiles, FilesOfAScriptWhoseCompileFailedAreRefused) {
  const std::string base = StageOf("CONTROL", "C='job.asc',") + StageOf("DATA", kSmallDefinitions) +
                           StageOf("TABLES", kBySex);
  const struct {
    std::string why, script, steps, output;
  } cases[] = {
      {"its data", StageOf("CONTROL", "IDF='base',") + StageOf("TABLES", "T #N=$SEX*,"), "EP",
       "kfile/job.itf"},
      {"its data in a list",
       StageOf("CONTROL", "IDF='one;base',") + StageOf("TABLES", "T #N=$SEX*,"), "EP",
       "kfile/job.itf"},
      {"its tables",
       StageOf("CONTROL", "IDF='one', ITF='base',") + StageOf("TABLES", "T #N=$SEX*,"), "E",
       "kfile/job.itf"},
      {"its tables printed", StageOf("CONTROL", "ITF='base',") + StageOf("PRINT", "PT #T,"), "P",
       "job Tables.txt"},
  };
  for (const auto& [why, script, steps, output] : cases) {
    SCOPED_TRACE(why);
    TablesJob job;
    MakeDataFile(job, "one", kSmallData);
    job.Write("base.stp", base);
    ASSERT_EQ(job.RunFile("base.stp", "CE"), 0) << job.log();
    ASSERT_EQ(job.Run(script, "CEP"), 0) << job.log();
    const std::string before = job.Read(output);

    // $NOSUCH is not defined, so the compile fails and nothing is executed: the new raw data does
    // not reach the files of base, which keep their old figures.
    job.Write("base.stp", base + StageOf("TABLES", "T #BAD=$NOSUCH*,"));
    job.Write("job.asc", "0072\n0082\n");
    ASSERT_EQ(job.RunFile("base.stp", "CE"), -1);
    // The steps leave out C, so the job still runs the code of its own good compile, and the
    // failed compile of base is the only reason to refuse.
    EXPECT_EQ(job.RunFile("job.stp", steps), -1);
    EXPECT_THAT(job.log(), HasSubstr(">>" + job.Path("kfile/base.icf") +
                                     "\n>>W 366 Previous stage has errors\n"));
    // The print phase has started its own output afresh, but prints nothing of the old figures.
    if (output.ends_with(".txt")) {
      EXPECT_THAT(job.Text(output), Not(HasSubstr("Table T")));
    } else {
      EXPECT_EQ(job.Read(output), before);
    }
  }
}

TEST(InternalFiles, AnExportSaysWhyItRefusesTheData) {
  const std::string script =
      StageOf("CONTROL", "C='job.asc',") + StageOf("DATA", kSmallDefinitions);
  const struct {
    std::string why, control, steps, log;
  } cases[] = {
      {"kept by no DATA stage", "", "CEX C=wave2.asc NOWRITE EXPORT=CSV",
       ">>F 592 NOWRITE leaves no records for the export\n"},
      {"left incomplete", "IF $SEX/2, GOBACK,", "X EXPORT=CSV",
       "\n>>F 582 File incomplete: the run that wrote it failed or was stopped\n"},
      {"made under MINSHOW", "MINSHOW=3,", "X EXPORT=CSV",
       "\n>>F 593 Data made under MINSHOW is exported only as copies of the internal files\n"},
  };
  for (const auto& [why, change, steps, log] : cases) {
    SCOPED_TRACE(why);
    TablesJob job;
    job.Write("wave2.asc", "0072\n0082\n");
    ASSERT_EQ(job.Run(script, "CE"), 0) << job.log();
    const std::string records = job.Read("kfile/job.idf");
    if (!change.empty()) {
      // A change that starts with IF is a statement for the DATA stage; the other one is a setting
      // for CONTROL.
      const bool inData = change.starts_with("IF");
      // The result is not asserted, because the variant with the GOBACK is meant to fail.
      job.Run(StageOf("CONTROL", "C='job.asc'," + std::string(inData ? "" : change)) +
                  StageOf("DATA", std::string(kSmallDefinitions) + (inData ? change : "")),
              "CE");
    }
    const std::string changed = job.Read("kfile/job.idf");
    EXPECT_EQ(job.RunFile("job.stp", steps), -1);
    EXPECT_THAT(job.log(), HasSubstr(log));
    // Under NOWRITE the earlier file is not at fault, so no path is expected. The other two texts
    // begin with a line end and must follow the path of the data file directly.
    if (change.empty()) {
      EXPECT_EQ(changed, records);
    } else {
      EXPECT_THAT(job.log(), HasSubstr(">>" + job.Path("kfile/job.idf") + log));
      EXPECT_THAT(job.log(), HasSubstr("internal file(s) for the above ZQ script are not usable"));
    }
    EXPECT_EQ(job.Read("kfile/job.idf"), changed);
  }
}

TEST(InternalFiles, PrintingNamesTheTablesFileThatItRefuses) {
  TablesJob job;
  ASSERT_EQ(job.Count(kBySex), 0) << job.log();
  ASSERT_EQ(job.Count("T #T=$SEX*, IF $SEX/2, GOBACK,"), -1);
  // P works from the tables file as the halted run left it, so the refusal has to come from the
  // state in its header.
  EXPECT_EQ(job.RunFile("job.stp", "P"), -1);
  EXPECT_THAT(job.log(), HasSubstr(IncompleteFile(job, "kfile/job.itf")));
  EXPECT_THAT(job.log(), Not(HasSubstr("Disk file error")));

  // A script that prints the tables of another has them in the number that it was compiled for.
  job.Write("base.stp", StageOf("CONTROL", "C='job.asc',") + StageOf("DATA", kSmallDefinitions) +
                            StageOf("TABLES", kBySex));
  ASSERT_EQ(job.RunFile("base.stp", "CE"), 0) << job.log();
  ASSERT_EQ(job.Run(StageOf("CONTROL", "ITF='base',") + StageOf("PRINT", "PT #T,"), "CP"), 0)
      << job.log();
  // T itself stays as it was, but the second table changes the layout as a whole, and the code of
  // the job, which is not compiled again, still describes a file of one table.
  job.Write("base.stp", StageOf("CONTROL", "C='job.asc',") + StageOf("DATA", kSmallDefinitions) +
                            StageOf("TABLES", "T #T=$SEX*, T #MORE=$SEX*,"));
  ASSERT_EQ(job.RunFile("base.stp", "CE"), 0) << job.log();
  EXPECT_EQ(job.RunFile("job.stp", "P"), -1);
  EXPECT_THAT(job.log(),
              HasSubstr(">>" + job.Path("kfile/base.itf") + "\n>>read through the layout of " +
                        job.Path("kfile/job.icf") +
                        "\n>>F 562 ITF written under other tables: their names, places or shapes "
                        "differ\n"));
  EXPECT_THAT(job.log(), Not(HasSubstr("Disk file error")));
}

}  // namespace
}  // namespace zq::test
