/*
 * Checks how the export phase behaves around the formats themselves: cancelled dialogs, file names
 * already in use, suppressed data, damaged internal files and failing reads and writes. A test
 * loads its job and then exports it repeatedly, each time from the internal files under kfile,
 * which lets it damage them between exports. The outcome shows in the result, 0 or -1, in the
 * messages shown, in the log and in which files exist afterwards.
 */
#include "export/export_job.h"
#include "support/faulty_files.h"

namespace zq::test {
namespace {

using testing::HasSubstr;
using testing::Not;

TEST(ExportPhase, ACancelledDialogIsASuccessThatWritesNothing) {
  ExportJob job;
  job.Load();
  // The dialog is left at each of its stages in turn: at the list of formats, at the options and
  // at the file name.
  EXPECT_EQ(job.Dialog({}), 0);
  EXPECT_THAT(job.shown(), HasSubstr("* 3. Triple-s version 2.0 XML"));
  EXPECT_EQ(job.Dialog({kCsv, "Cancel"}), 0);
  EXPECT_EQ(job.Dialog({kCsv, kOk, "Cancel"}), 0);
  EXPECT_THAT(job.log(), HasSubstr("export phase completed"));
  EXPECT_FALSE(job.Exists("job CSV.csv"));
}

TEST(ExportPhase, TheFileDialogGuardsWhatIsThere) {
  ExportJob job;
  job.Load();
  job.Write("old.csv", "precious");
  // A file old.csv is there, so that name leads to a question. The empty answer to it is not a
  // "Yes", the file stays as it was, and the export ends up in new.csv.
  ASSERT_EQ(job.Dialog({kCsv, kOk, "job", "nowhere/new", "old", "", "new"}), 0) << job.log();
  EXPECT_THAT(job.shown(), testing::AllOf(HasSubstr("M00760"), HasSubstr("M00758")));
  EXPECT_EQ(job.Read("old.csv"), "precious");
  EXPECT_TRUE(job.Exists("new.csv"));

  ASSERT_EQ(job.Dialog({kCsv, kOk, "old", "Yes"}), 0);
  EXPECT_EQ(job.Read("old.csv"), job.Read("new.csv"));
}

TEST(ExportPhase, NoExportReplacesAnInput) {
  ExportJob job;
  // Only the last extension is taken off for the usual output name, which gives "wave1.2 CSV.csv".
  // Cutting at the first point would give another name.
  job.script = "wave1.2.stp";
  job.dataName = "wave1.csv";
  job.Load();
  ASSERT_EQ(job.Export("CSV"), 0) << job.log();
  EXPECT_TRUE(job.Exists("wave1.2 CSV.csv"));
  // The name becomes wave1.csv, the survey's own data, and here even "Yes" does not allow the
  // replacement.
  EXPECT_EQ(job.Dialog({kCsv, kOk, "wave1", "Yes"}), -1);
  EXPECT_EQ(job.Read("wave1.csv"), kSurveyData);

  // Here the usual output name is itself the data file, so the refusal has to work without a
  // dialog too. Loading again is needed because the script holds the name of its data.
  job.dataName = "wave1.2 CSV.csv";
  job.Load();
  EXPECT_EQ(job.Export("CSV"), -1);
  EXPECT_EQ(job.Read(job.dataName), kSurveyData);
}

TEST(ExportPhase, SorvaneGetsCopiesOfTheInternalFilesEvenUnderMinShow) {
  ExportJob job;
  job.control = "MINSHOW=5,\n";
  job.Load();
  EXPECT_EQ(job.Export("CSV"), -1);
  EXPECT_THAT(job.shown(), HasSubstr("M00751"));

  ASSERT_EQ(job.Export("SORVANE"), 0) << job.log();
  EXPECT_THAT(job.shown(), HasSubstr("M00156"));
  EXPECT_THAT(job.Text("job Sorvane.ykwn"),
              HasSubstr("C F job Sorvane\nC U   M      E   F\nC N (UNI)\nC M 5\nC P S\n"
                        "Q B\nQ [IOBS] Serial number\nT I\nL 0L0\nQ E\n"));
  // Copying the files onto themselves would empty them.
  EXPECT_EQ(job.Dialog({kSorvane, kOk, "kfile/job.ykwn"}), -1);
  // The copies were made before the refused export, so a source file emptied by that one would
  // differ from its copy here.
  for (const std::string extension : {".icf", ".ilf", ".idf"}) {
    EXPECT_EQ(job.Read("job Sorvane" + extension), job.Read("kfile/job" + extension));
  }
}

TEST(ExportPhase, ARefusedRequestLeavesTheOthersToBeMade) {
  ExportJob job;
  job.control = "MINSHOW=3,\n";
  job.Load();
  const auto count = [](const std::string& text, std::string_view part) {
    std::size_t found = 0;
    for (std::size_t at = text.find(part); at != text.npos; at = text.find(part, at + 1)) ++found;
    return found;
  };
  // Under MINSHOW only Sorvane may have the data: the two others are refused, each on its own.
  EXPECT_EQ(job.Export("CSV;SORVANE;SSS"), -1);
  // Sorvane stands between the two refused requests. Its success must neither be prevented by the
  // first failure nor hide it in the final status.
  EXPECT_EQ(job.status().exportStatus, ZQ_PHASE_FAILED);
  EXPECT_EQ(count(job.shown(), "M00751"), 2u);
  EXPECT_TRUE(job.Exists("job Sorvane.ykwn"));
  EXPECT_TRUE(job.Exists("job Sorvane.idf"));
  EXPECT_FALSE(job.Exists("job CSV.csv"));
  EXPECT_FALSE(job.Exists("job SSS.xml"));
  // Each request starts a phase of its own, and just one of the three reaches its completion line.
  EXPECT_EQ(count(job.log(), "export phase startup"), 3u);
  EXPECT_EQ(count(job.log(), "export phase completed"), 1u);
  EXPECT_THAT(job.log(), HasSubstr("ZQ run failed and aborted"));
}

TEST(ExportPhase, DataThatCannotBeTrustedFailsTheRun) {
  ExportJob job;
  job.Load();
  const std::string sound = job.Read("kfile/job.idf");
  // Gives a copy of the sound file with a single byte changed, so that each case differs from a
  // good file in one respect.
  const auto with = [&](std::size_t offset, char byte) {
    return std::string(sound).replace(offset, 1, 1, byte);
  };
  // Offsets count from the start of the file. Versions 5 and 3 at offset 106 lie on either side of
  // the one accepted. The survey has three respondents, so a count of 2 at offset 112 leaves one
  // record over.
  const struct {
    std::string why, bytes, message;
  } cases[] = {
      {"no header", sound.substr(0, 100), "M00141"},
      {"another kind of file", with(14, 'X'), "M00751"},
      {"unfinished", with(100, 0), "M00751"},
      {"later version", with(106, 5), "M00158"},
      {"earlier version", with(106, 3), "M00159"},
      {"no records", with(112, 0), "M00752"},
      {"a record more than counted", with(112, 2), "M00751"},
      {"another script's records", with(120, 1), "M00751"},
      {"cut short", sound.substr(0, 230), "M00751"},
  };
  for (const auto& [why, bytes, message] : cases) {
    SCOPED_TRACE(why);
    // Export runs the export step alone, so the damaged file is read as it stands and not made
    // anew from the survey.
    job.Write("kfile/job.idf", bytes);
    EXPECT_EQ(job.Export("CSV"), -1);
    EXPECT_EQ(job.status().exportStatus, ZQ_PHASE_FAILED);
    EXPECT_THAT(job.shown(), HasSubstr(message));
    EXPECT_THAT(job.log(), Not(HasSubstr("export phase completed")));
  }

  // The sound data goes back first, so that the failure can come only from the labels, where two
  // bytes just before the text "Rating" are overwritten.
  job.Write("kfile/job.idf", sound);
  std::string labels = job.Read("kfile/job.ilf");
  job.Write("kfile/job.ilf", labels.replace(labels.find("Rating") - 4, 2, "??"));
  EXPECT_EQ(job.Export("SPSS"), -1);
  EXPECT_THAT(job.shown(), HasSubstr("M00757"));
}

TEST(ExportPhase, NoFailedWriteOrReadPassesForSuccess) {
  ExportJob job;
  job.Load();
  // Most suffixes pick files that the export writes. The last case picks job.idf, which it reads.
  const struct {
    const char *request, *suffix;
  } cases[] = {{"CSV", "CSV.csv"}, {"CSV", "Map.txt"},  {"SPSS", ".sps"},
               {"SAS", ".sas"},    {"QUANTUM", ".run"}, {"SORVANE", ".idf"},
               {"ZORVA", ".kvd"},  {"SSS", ".xml"},     {"SSS", "job.idf"}};
  for (const auto& [request, suffix] : cases) {
    // The fault moves one place further with each round, until an export finishes without meeting
    // it. That way no count of the file operations has to be kept here. A wrong result ends the
    // test at once.
    for (int nth = 1;; ++nth) {
      const FaultyFiles files(nth, FaultyFiles::Lasting::Once, suffix);
      const int result = job.Export(request);
      ASSERT_EQ(result, files.Failed() ? -1 : 0) << request << ": " << files.failure();
      if (!files.Failed()) break;
    }
  }
}

}  // namespace
}  // namespace zq::test
