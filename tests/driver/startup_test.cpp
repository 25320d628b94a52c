/*
 * Calls start-up directly, without running any phase, and checks the settings it leaves in the
 * run, what it logs, what it asks at the terminal and which files it makes or deletes. Script
 * makes the Selection pass and then, only if that gives 0, the Control pass with the same
 * arguments; With does so for a small standard script. Files and terminal answers must be in place
 * before either is called. The passes leave their results in the fixture's run, so each case of a
 * table builds a new Startup.
 */
#include "driver/startup.h"

#include <gmock/gmock.h>

#include "framework/files/text_files.h"
#include "support/job.h"
#include "support/test_run.h"

namespace zq {
namespace {

using testing::ElementsAre;
using testing::FieldsAre;
using testing::HasSubstr;

// Both passes of start-up, in a folder that holds some data files and an earlier run.
struct Startup : test::TestRun {
  Startup() {
    for (const char* name : {"a.asc", "b.asc", "a.csv", "a.cba", "a.dat", "list.dtv",
                             "kfile/old.icf", "kfile/old.ilf", "kfile/old.idf"}) {
      // The known content lets a test tell a file left alone from one that was emptied. No old.itf
      // is among them, and the refusal of ITF=old under MANIP depends on that.
      job.Write(name, "kept");
    }
  }

  int Script(std::string_view script, std::string_view options = "") {
    if (ZQStartup(run, StartupPass::Selection, options, script) != 0) return -1;
    return ZQStartup(run, StartupPass::Control, options, script);
  }

  // The script stops at the START line of the stage, which is as far as start-up needs it here.
  // C=a.asc is the data unless the options give another C=.
  int With(std::string_view options, const std::string& stage = "DATA") {
    return Script("START CONTROL,\nC=a.asc,\nFINISH CONTROL,\nSTART " + stage + ",\n", options);
  }
};

// Each name is followed by a semicolon, the last one too: "old" and 2 give "old;old;". A count of
// 0 or less gives an empty string.
std::string Repeated(std::string_view name, int count) {
  std::string names;
  while (count-- > 0) names.append(name).append(";");
  return names;
}

TEST(Startup, ReadsTheControlSectionAsPeopleWriteIt) {
  Startup s;
  s.job.Write("My data!.asc", "");
  // Quotes keep the exclamation mark and the case of 'My data!.asc', while the bare b.asc comes
  // out as B.ASC. Of two values the first stands, so maxrec is 5 and not 6, and the host's OUTPUT
  // beats the script's.
  ASSERT_EQ(s.Script("! A survey\r\n\r\nstart control,\r\n"
                     "*Coffee, wave 2  ! not part of the title\r\n"
                     "\tc = 'My data!.asc' ;\r\n  b.asc, no lst,, maxrec=5, ! first five\r\n"
                     "output=script, maxrec=6, cc=fortran, ic='1-4(list)',\r\n"
                     "finish control,\r\n[*DATA brands=a,\r\n b]\r\nstart data, xref,\r\n",
                     "/INFO OUTPUT=\"out/from host\""),
            0);

  EXPECT_EQ(s.run.runTitle, "Coffee, wave 2");
  EXPECT_THAT(DataInputOf(s.run, 'A').files,
              ElementsAre(s.job.Path("My data!.asc"), s.job.Path("B.ASC")));
  EXPECT_THAT(DataInputOf(s.run, 'B').files, ElementsAre());
  EXPECT_EQ(s.run.outputBase, s.job.Path("out/from host.stp"));
  EXPECT_EQ(s.run.maxRec, 5);
  EXPECT_EQ(s.run.carriageControl, CarriageControl::Fortran);
  EXPECT_EQ(s.run.icPattern, "1-4");
  // The (list) after the IC pattern is split off into icList. XREF stays off because it stands on
  // the START DATA line, outside the control section.
  EXPECT_TRUE(s.run.info && s.run.noListing && s.run.icList && !s.run.xref);
  EXPECT_THAT(s.Log(), HasSubstr("  CEP\n  INFO\n  MAXREC=5\n  IC=1-4(list)\n  NOLST\n"));
  EXPECT_THAT(s.Log(), testing::Not(HasSubstr(">>")));
  EXPECT_EQ(s.terminal.shown, "");
}

TEST(Startup, FindsTheDataOfAStageThatAnInsertedFileStarts) {
  Startup s;
  // After the control section the script has an insert but no START line of its own, and the data
  // named by C= must be taken up all the same.
  ASSERT_EQ(s.Script("START CONTROL,\nC='a.asc',\nFINISH CONTROL,\n[*INSERT head]\nDI $n = $1,\n"),
            0);
  EXPECT_THAT(DataInputOf(s.run, 'A').files, ElementsAre(s.job.Path("a.asc")));
}

TEST(Startup, SelectsThePhases) {
  // EXPORT adds X when no phases are named, but not to phases that are, as in "ce". ITF=old takes
  // E away, and PPONLY leaves C alone.
  const struct {
    std::string options, stage, steps;
  } cases[] = {
      {"", "DATA", "CEP"},
      {"EXPORT=SPSS", "DATA", "CEPX"},
      {"ce EXPORT=SPSS", "DATA", "CE"},
      {"CEPX ITF=old", "PRINT", "CPX"},
      {"CEP PPONLY", "TABLES", "C"},
  };
  for (const auto& [options, stage, steps] : cases) {
    Startup s;
    EXPECT_EQ(s.With(options, stage), 0) << options;
    // The line ends around the letters make the match exact; without the last one, CE would also
    // be found in CEP.
    EXPECT_THAT(s.Log(), HasSubstr("\n  " + steps + '\n'));
  }
}

TEST(Startup, AppliesTheOutputParameters) {
  Startup s;
  ASSERT_EQ(s.With("csv2002GLF2P20O XTABMLR UNICODE16 NOBOM RPT MARKERSEP3 VERBOSE=60 "
                   "EXPORT=spss;CSV(dtv='list');<> P=p.asc(add) PUNCH(C)=c.asc(NEW)"),
            0);
  EXPECT_THAT(s.Log(), HasSubstr("CSV 2002 style + Global footer sig level + Labelled columns"
                                 " + Round figure DPs to 2 + Round other DPs to 0\n"
                                 "  XTABML + Rounded numbers\n  CARDCOLS=60\n"));
  EXPECT_EQ(s.run.zqvars.outEncoding, Encoding::Utf16);
  EXPECT_TRUE(s.run.noBom && !s.run.noReport);
  EXPECT_EQ(s.run.markerSep, 3);
  // The exports keep the order of the list. The DTV name gains its suffix and folder, and the
  // empty <> becomes an entry of type Ask.
  EXPECT_THAT(s.run.zqvars.exports,
              ElementsAre(FieldsAre(ExportType::Spss, 4, ""),
                          FieldsAre(ExportType::Csv, 2, s.job.Path("list.dtv")),
                          FieldsAre(ExportType::Ask, 0, "")));
  // P without a letter fills the first place, as P(A) would, and PUNCH(C) the third. The flag is
  // true for (NEW) and false for (add).
  EXPECT_THAT(s.run.punchFile[0], FieldsAre(s.job.Path("p.asc"), false, std::nullopt));
  EXPECT_THAT(s.run.punchFile[2], FieldsAre(s.job.Path("c.asc"), true, std::nullopt));
}

TEST(Startup, SetsEachSwitchByTheSpellingOfItsParameter) {
  const struct {
    std::string_view options;
    // A pointer to member, so that one loop can check a different field for each option. Several
    // fields hold the negative: DIS is right when noDisplay is false.
    bool RunContext::*setting;
    bool on;
  } cases[] = {
      {"ADDTAB", &RunContext::addTab, true},       {"BINARYDATA", &RunContext::binaryData, true},
      {"INX", &RunContext::indexFile, true},       {"NODIS", &RunContext::noDisplay, true},
      {"DIS", &RunContext::noDisplay, false},      {"NOLOOP", &RunContext::noLoop, true},
      {"NOLST", &RunContext::noListing, true},     {"NORPT", &RunContext::noReport, true},
      {"NOBOM", &RunContext::noBom, true},         {"BOM", &RunContext::noBom, false},
      {"OLDJY", &RunContext::oldJy, true},         {"TIDY", &RunContext::tidy, true},
      {"FIRSTPAGE", &RunContext::firstPage, true}, {"NOPPINDB", &RunContext::noPpInDb, true},
      {"NOPPINCSV", &RunContext::noPpInCsv, true}, {"PPINCSV", &RunContext::noPpInCsv, false},
      {"NOTAB", &RunContext::noTables, true},      {"UNDEFINED", &RunContext::undefinedOk, true},
      {"XREF", &RunContext::xref, true},
  };
  for (const auto& [options, setting, on] : cases) {
    Startup s;
    EXPECT_EQ(s.With(options), 0) << options;
    EXPECT_EQ(s.run.*setting, on) << options;
  }
}

// Start-up still returns 0 for these, unlike the cases of RefusesWhatCannotWork. The text of the
// parameter is logged on the line above its message.
TEST(Startup, LogsAndSkipsAParameterItCannotUse) {
  for (const std::string faulty : {"NOINFO", "P(M)=x", "YES", "INFO/XREF", "PPx"}) {
    Startup s;
    EXPECT_EQ(s.With(faulty), 0);
    EXPECT_THAT(s.Log(), HasSubstr(">>" + faulty + "\n>>A 150 Faulty RCP\n"));
  }
  Startup s;
  EXPECT_EQ(s.With("CC=fortran CHARSET=x"), 0);
  EXPECT_THAT(s.Log(), HasSubstr("Faulty printer control\n>>x\n>>F 135 Faulty character set"));
}

TEST(Startup, CutsTheTextOfAMessageBetweenCharacters) {
  test::Job job;
  std::string accents;
  // With QQQQ this makes 404 bytes, well past the cut.
  for (int i = 0; i < 200; ++i) accents += "\u00E9";
  job.Run("START CONTROL,\nQQQQ" + accents + ",\nFINISH CONTROL,\n");
  // The text is cut at 271 bytes: 4, and 133 accents of two, and not the first byte of another.
  EXPECT_THAT(job.log(),
              HasSubstr(">>QQQQ" + accents.substr(0, 2 * 133) + "\n>>A 150 Faulty RCP\n"));
}

// Some cases differ from good input by little: MAXREC=1O00 has a letter O among its digits,
// P=kfile/../A.asc is the data file a.asc by another path and in another case, and 17 names for
// IDF= are one more than it takes.
TEST(Startup, RefusesWhatCannotWork) {
  const struct {
    std::string options, logged;
    std::string stage = "DATA";
  } cases[] = {
      {"CARDCOLS=9", "CARDCOLS\n>>A 150"},
      {"CARDCOLS=100", "CARDCOLS\n>>A 150"},
      {"MINSHOW=-1", "MINSHOW\n>>A 150"},
      {"MAXREC=1O00", "MAXREC\n>>A 150"},
      {"CSVDATA BINARYDATA", "You cannot use both"},
      {"EXPORT=SPSSX", "Faulty keyword"},
      {"EXPORT=SAS(x)", "Faulty keyword"},
      {"EXPORT=SORVANE;TAMBLEX", "Duplicate keyword"},
      {"EXPORT=CSV(DTV=none)", "DTV file to be used for export does not exist"},
      {"EP", "kfile/job.icf\n>>A 142"},
      {"P", "kfile/job.itf\n>>A 142"},
      {"C=none.asc", "could not be found"},
      {"C=a.csv;a.asc", "incorrect suffix"},
      {"C=a.asc;a.csv", "incorrect suffix"},
      {"C=a.cba C(D)=a.csv", "incorrect suffix"},
      {"C=" + Repeated("a.asc", 17), "Too many data files"},
      {"P=b.asc(NEW)", "W 180"},
      {"P=kfile/../A.asc", "duplicate usage"},
      {"NEWTAB OLDNAMES O=taken", "taken.tab\n>>W 180"},
      {"IDF=old;none", "kfile/none.icf", "TABLES"},
      {"IDF=" + Repeated("old", 17), "IDF= takes 16 names", "TABLES"},
      {"ITF=old", "kfile/old.itf", "MANIP"},
      {"FRAME=none.csv", "could not be found"},
  };
  for (const auto& [options, logged, stage] : cases) {
    Startup s;
    // Needed only by the case with O=taken, where the output file must already exist.
    s.job.Write("taken.tab", "");
    EXPECT_EQ(s.With(options, stage), -1) << options;
    EXPECT_THAT(s.Log(), HasSubstr(logged));
  }
}

TEST(Startup, TakesDataFilesFromAListAndGuardsThem) {
  for (const std::string punch : {"new.csv", "waves/w2.csv", "waves/list.csv"}) {
    Startup s;
    // Names in a list are relative to the list's own folder, so w2.csv becomes waves/w2.csv. The
    // row ",2" names no file and is dropped, which leaves two rows for two files.
    s.job.Write("waves/list.csv", "DataFile,Wave\n../a.csv,1\n,2\nw2.csv,3\n");
    s.job.Write("waves/w2.csv", "");
    // Only new.csv is free for output. The others are a file that the list names and the list
    // itself, and both are refused.
    EXPECT_EQ(s.With("C=<waves/list.csv> P=" + punch), punch == "new.csv" ? 0 : -1);

    const DataInput& data = DataInputOf(s.run, 'A');
    // These checks hold for the refused cases too: the list has been read by the time the punch
    // file is turned down.
    EXPECT_THAT(data.files, ElementsAre(s.job.Path("waves/../a.csv"), s.job.Path("waves/w2.csv")));
    EXPECT_THAT(data.listHeader, ElementsAre("DataFile", "Wave"));
    EXPECT_THAT(data.listRows, ElementsAre(testing::_, ElementsAre("w2.csv", "3")));
    EXPECT_TRUE(s.run.csvData);
  }
}

TEST(Startup, GuardsDataFilesThatThisRunDoesNotRead) {
  Startup s;
  // A run of P alone is refused without this file, as the case "P" above shows.
  s.job.Write("kfile/job.itf", "");
  s.job.Write("list.csv", "job.csv\n");
  s.job.Write("job.csv", "");
  ASSERT_EQ(s.With("P C(B)=<list.csv>"), 0);
  // P reads no data, yet a.asc from the control section and job.csv from the list are still
  // guarded. No parameter names b.asc, so it may be written.
  EXPECT_EQ(CheckOutputIsNotInput(s.run, s.job.Path("a.asc")), -1);
  EXPECT_EQ(CheckOutputIsNotInput(s.run, s.job.Path("job.csv")), -1);
  EXPECT_EQ(CheckOutputIsNotInput(s.run, s.job.Path("b.asc")), 0);
}

TEST(Startup, AsksForFilesThatAreMissingOrLeftOpen) {
  Startup s;
  // As none.csv is missing, a.dat replaces the whole of C=, a.csv included. C(B) then gets a.asc,
  // "yes" for another file, b.asc, and "no" to finish.
  s.terminal.answers = {"a.dat", "a.asc", "yes", "b.asc", "no"};
  ASSERT_EQ(s.With("C=a.csv;none.csv C(B)=<>"), 0);
  EXPECT_THAT(DataInputOf(s.run, 'A').files, ElementsAre(s.job.Path("a.dat")));
  EXPECT_THAT(DataInputOf(s.run, 'B').files, ElementsAre(s.job.Path("a.asc"), s.job.Path("b.asc")));
  EXPECT_THAT(s.terminal.shown, HasSubstr("treated as fixed format ASCII"));

  Startup tables;
  tables.job.Write("old.stp", "");
  // Asked for an earlier run, the user first gives a data file. That is not accepted, and the
  // second answer is the one that counts.
  tables.terminal.answers = {"a.asc", "old.stp"};
  ASSERT_EQ(tables.With("", "TABLES"), 0);
  EXPECT_THAT(tables.run.idfName, ElementsAre(tables.job.Path("old.stp")));
}

TEST(Startup, CreatesAChosenPunchFileOnlyOnceItsNameIsAccepted) {
  Startup s;
  // The answers pass over a.dat and settle on new.asc for the first punch file, then offer a.asc,
  // the run's own data, for the second, and start-up fails.
  s.terminal.answers = {"a.dat", "yes", "retry", "new.asc", "a.asc", "yes"};
  EXPECT_EQ(s.With("P(A)=<> P(B)=<>"), -1);
  // Nor is an accepted one made by a start-up that fails.
  EXPECT_FALSE(s.job.Exists("new.asc"));
  EXPECT_EQ(s.job.Read("a.dat"), "kept");
  EXPECT_EQ(s.job.Read("a.asc"), "kept");

  Startup accepted;
  accepted.terminal.answers = {"new.asc"};
  EXPECT_EQ(accepted.With("P(A)=<>"), 0);
  EXPECT_TRUE(accepted.job.Exists("new.asc"));
}

TEST(Startup, DeletesOnlyTheInternalFilesThatTheRunSupersedes) {
  // A full run makes code and data again, so both old files go. C replaces only the code, and
  // PPONLY neither.
  const struct {
    std::string_view options;
    bool keepsCode, keepsData;
  } cases[] = {{"", false, false}, {"C", false, true}, {"PPONLY", true, true}};
  for (const auto& [options, keepsCode, keepsData] : cases) {
    Startup s;
    s.job.Write("job.icf", "");
    s.job.Write("job.idf", "");
    ASSERT_EQ(s.With(options), 0);
    EXPECT_EQ(s.job.Exists("job.icf"), keepsCode) << options;
    EXPECT_EQ(s.job.Exists("job.idf"), keepsData) << options;
  }
}

}  // namespace
}  // namespace zq
