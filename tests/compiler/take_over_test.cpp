// Building on the data and the tables of earlier runs.
#include <filesystem>
#include <map>

#include "compiler/evaluation.h"

namespace zq::test {
namespace {

using enum RunMessage;
using testing::ElementsAre;
using testing::HasSubstr;

// The option, the special text and the title are set here and nowhere in the later scripts, so
// finding them there proves that they were taken over. The long name checks that names are carried
// whole.
const std::string kData =
    StageOf("DATA",
            "F=DPT1, %PTR='Everyone', D I$XTEMP=1,\n"
            "D S$A_NAME_OF_MORE_THAN_28_CHARACTERS=$1/1-2, X='a1;a2', XT='Title',");
const std::string kTable = "T #OLD=$A_NAME_OF_MORE_THAN_28_CHARACTERS*,";

TEST(TakeOver, IdfBringsVariablesTextsAndOptions) {
  Job job;
  // The second argument names the run. Its files stay in the job, where a later run finds them
  // through IDF or ITF, so the order of these compilations matters.
  ASSERT_EQ(Compilation(job, "data", kData).result(), 0);
  Compilation c(job, "job", StageOf("TABLES", kTable), "IDF=data");
  ASSERT_EQ(c.result(), 0) << job.log();
  // Two variables were defined, but $XTEMP does not come along.
  EXPECT_EQ(c.Variables(0).size(), 1);
  const TableDirEntry table = c.Table("OLD");
  // Text is given the table together with the member, because the texts of a table from an ITF are
  // found with the help of its labelsBase.
  EXPECT_EQ(c.Text(table, &TableDirEntry::textV), "a1{2}a2{2}");
  EXPECT_EQ(c.Text(table, SpecialText::PTR), "Everyone{2}");
  EXPECT_THAT(c.Options(table.formatRecord), ElementsAre(OptionPair{Opt::DPT, 1}));
}

TEST(TakeOver, ItfTablesKeepTheirTextsAndTheirSpace) {
  Job job;
  ASSERT_EQ(Compilation(job, "data", kData).result(), 0);
  // The middle run sets DPT2 and its own row labels over those of the data run. The last run then
  // has to prefer r1 and r2 and DPT 2.
  ASSERT_EQ(
      Compilation(job, "tabs", StageOf("TABLES", "F=DPT2," + kTable + "V='r1;r2',"), "IDF=data")
          .result(),
      0);
  Compilation c(job, "job",
                StageOf("TABLES",
                        "D S$COPY(2), V $COPY=#OLD, T #NEW=$COPY*, VT='New',\n"
                        "VT #OLD=$A_NAME_OF_MORE_THAN_28_CHARACTERS, FT #OLD='Late',"),
                "IDF=data ITF=tabs");
  ASSERT_EQ(c.result(), 0) << job.log();
  const TableDirEntry old = c.Table("OLD");
  EXPECT_GT(old.labelsBase, 0);
  EXPECT_EQ(c.Text(old, &TableDirEntry::textV), "r1{2}r2{2}");
  // This title comes from the data run, two runs back, and 'Late' below it from the current one.
  EXPECT_EQ(c.Text(old, &TableDirEntry::textVT), "Title{3}") << "a text from before its base";
  EXPECT_EQ(c.Text(old, &TableDirEntry::textFT), "Late{3}");
  EXPECT_EQ(c.Text(old, SpecialText::PTR), "Everyone{2}");

  const TableDirEntry added = c.Table("NEW");
  EXPECT_EQ(c.Text(added, &TableDirEntry::textV), "r1{2}r2{2}");
  EXPECT_EQ(c.Text(added, SpecialText::PTR), "Everyone{2}");
  EXPECT_THAT(c.Options(added.formatRecord), ElementsAre(OptionPair{Opt::DPT, 2}));
  // Three cells end at byte 12, the next multiple of eight is 16, and positions count from 1.
  EXPECT_EQ(added.itfPosition, 17) << "behind three cells of four bytes, on a boundary of eight";
  // Only #OLD counts here, although #NEW is in the directory too.
  EXPECT_EQ(c.Header().itfTableCount, 1);
}

TEST(TakeOver, ALaterRunCountsTheOldDataBesideTheOldTables) {
  Job job;
  job.Write("old.asc", kRecords);
  job.Write("old.stp", "START CONTROL,\nC='old.asc',\nFINISH CONTROL,\n" +
                           StageOf("DATA", "D W$XTEMP=1," + kVariables) +
                           StageOf("TABLES", "F=NPTB, T #S=$S*,"));
  ASSERT_EQ(job.RunFile("old.stp", "CE"), 0) << job.log();
  // The CONTROL stage is empty, so the records can only come from the earlier run. #S is taken
  // from its tables, #M is counted now, and MANIP needs both: 4+4 and 1+2 give 8/3.
  ASSERT_EQ(job.Run("START CONTROL,\nFINISH CONTROL,\n" + StageOf("TABLES", "T #M=$M*,") +
                        StageOf("MANIP", "MT #BOTH=#S+#M,"),
                    "CE IDF=old ITF=old"),
            0)
      << job.log();
  EXPECT_EQ(Cells(job, "S"), "4/1/1/1");
  EXPECT_EQ(Cells(job, "M"), "4/2/2/2");
  EXPECT_EQ(Cells(job, "BOTH"), "8/3/3/3");
}

TEST(TakeOver, TheFilesOfTheLatestRunWinOverOlderCopiesBesideTheScript) {
  Job job;
  job.Write("old.stp", "START CONTROL,\nC='old.asc',\nFINISH CONTROL,\n" +
                           StageOf("DATA", "D S$S=$1/1-2,") + StageOf("TABLES", "T #S=$S*,"));
  job.Write("old.asc", "1\n");
  ASSERT_EQ(job.RunFile("old.stp", "CE"), 0) << job.log();
  // Read before the second run, which writes files of the same names into kfile.
  std::map<std::string, std::string> earlier;
  for (const std::string extension : {".icf", ".ilf", ".idf", ".itf"}) {
    earlier[extension] = job.Read("kfile/old" + extension);
  }
  // One record before and three now, so the totals tell which run a file belongs to.
  job.Write("old.asc", "1\n2\n2\n");
  ASSERT_EQ(job.RunFile("old.stp", "CE"), 0) << job.log();
  // Copies of the files of the first run, put back beside the script after the second.
  for (const auto& [extension, bytes] : earlier) job.Write("old" + extension, bytes);

  const auto countBoth = [&job] {
    return job.Run("START CONTROL,\nFINISH CONTROL,\n" + StageOf("TABLES", "T #M=$S*,"),
                   "CE IDF=old ITF=old");
  };
  ASSERT_EQ(countBoth(), 0) << job.log();
  // #M shows which data was counted and #S which tables were taken. Both have to come from the
  // second run.
  EXPECT_EQ(Cells(job, "M"), "3/1/2");
  EXPECT_EQ(Cells(job, "S"), "3/1/2");

  // Without a code file in its kfile folder, the script's files are all taken from beside it.
  std::filesystem::remove(job.Path("kfile/old.icf"));
  // Removing the code file alone switches all four files to the older copies. old.asc still holds
  // three records, so a total of 1 also shows that the count does not go back to it.
  ASSERT_EQ(countBoth(), 0) << job.log();
  EXPECT_EQ(Cells(job, "M"), "1/1/0");
  EXPECT_EQ(Cells(job, "S"), "1/1/0");
}

TEST(TakeOver, TablesReadTheRecordOfTheLatestDataStage) {
  const std::string a = "D S$A=$1/1-2,";
  // The codes are swapped against $A. Reading $B in place of $A would give 3/2/1 instead of 3/1/2.
  const std::string b = "D S$B=$1/2,1,";
  const std::string control = "START CONTROL,\nC='job.asc',\nFINISH CONTROL,\n";
  const std::string first = StageOf("DATA", a + "X='One;Two'," + b);
  const std::string tables = StageOf("TABLES", "T #A=$A*,");
  Job job;
  job.Write("job.asc", "1\n2\n2\n");

  // The two records have one size, so that nothing else can tell them apart.
  job.Write("old.stp", control + first + StageOf("DATA", b + a) + StageOf("DATA", ""));
  // The second DATA stage stores $B ahead of $A, and an empty third one follows. The tables must
  // use the later layout, within one run and again through IDF.
  ASSERT_EQ(job.Run(job.Read("old.stp") + tables, "CE"), 0) << job.log();
  EXPECT_EQ(Cells(job, "A"), "3/1/2");
  ASSERT_EQ(job.RunFile("old.stp", "CE"), 0) << job.log();
  ASSERT_EQ(job.Run(control + tables, "CE IDF=old"), 0) << job.log();
  EXPECT_EQ(Cells(job, "A"), "3/1/2");

  Compilation same(first + StageOf("DATA", a + b) + tables);
  // The labels were given only in the first DATA stage, and the repeated definition still leads to
  // them.
  EXPECT_EQ(same.Text(same.Table("A").textV), "One{2}Two{2}");
}

TEST(TakeOver, NeedsARunThatHasWhatIsWanted) {
  Job job;
  ASSERT_EQ(Compilation(job, "data", kData).result(), 0);
  // A run without a DATA stage, to be refused as an IDF.
  ASSERT_EQ(Compilation(job, "manip", StageOf("MANIP", "MT #A=(1,2),")).result(), 0);
  const std::string tables = StageOf("TABLES", "");
  EXPECT_THAT(Compilation(job, "job", tables, "IDF=manip").Diagnostics(),
              ElementsAre(NoDataStageFoundOnIdf));
  EXPECT_THAT(Compilation(job, "job", StageOf("PRINT", ""), "ITF=data").Diagnostics(),
              ElementsAre(NoTablesFoundOnItf));
  // QUIT is not a known statement, so it makes the TABLES stage faulty and leaves the DATA stage
  // before it intact.
  ASSERT_EQ(Compilation(job, "faulty", kData + StageOf("TABLES", kTable + "QUIT,")).result(), -1);
  const Compilation onFaulty(job, "job", StageOf("PRINT", ""), "ITF=faulty");
  EXPECT_THAT(onFaulty.Diagnostics(), ElementsAre(ItfContainsErrors));
  EXPECT_EQ(onFaulty.result(), -1);
  // Its DATA stage compiled cleanly, but its records are no longer those of its data file.
  const Compilation onFaultyData(job, "job", tables, "IDF=faulty");
  EXPECT_THAT(onFaultyData.Diagnostics(), ElementsAre(PreviousStageHasErrors));
  EXPECT_EQ(onFaultyData.result(), -1);
  // The same for any wave of a list, not only the first.
  const Compilation onFaultyWave(job, "job", tables, "IDF=data;faulty");
  EXPECT_THAT(onFaultyWave.Diagnostics(), ElementsAre(PreviousStageHasErrors));
  EXPECT_EQ(onFaultyWave.result(), -1);
  // With several waves the log has to name the file at fault.
  EXPECT_THAT(job.log(), HasSubstr(">>" + job.Path("kfile/faulty.icf") + "\n"));
  // The counterpart: a list of good waves compiles, even with the same run twice.
  EXPECT_EQ(Compilation(job, "job", tables, "IDF=data;data").result(), 0);
  // The rule also holds inside one script, where the faulty DATA stage is reported first and the
  // stage that depends on it second.
  EXPECT_THAT(Compilation(StageOf("DATA", "QUIT,") + tables).Diagnostics(),
              ElementsAre(UnrecognisedStatement, PreviousStageHasErrors));
}

TEST(TakeOver, RefusesAFileThatHasLostItsEnd) {
  Job job;
  ASSERT_EQ(Compilation(job, "old", kData + StageOf("TABLES", kTable)).result(), 0);
  for (const char* name : {"kfile/old.icf", "kfile/old.ilf"}) {
    const std::string whole = job.Read(name);
    // Keeps the first 2300 bytes, so the start of the file can still be read and only its end is
    // gone.
    job.Write(name, whole.substr(0, 2300));
    EXPECT_EQ(Compilation(job, "job", StageOf("TABLES", ""), "IDF=old ITF=old").result(), -1);
    EXPECT_THAT(job.log(), HasSubstr("F 228 Disk file error")) << name;
    // Put back so that the next pass has one damaged file and not two.
    job.Write(name, whole);
  }
}

}  // namespace
}  // namespace zq::test
