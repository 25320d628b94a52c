/*
 * Checks exports whose field layout is taken from an entry list, a text file with a line for each
 * variable that gives its width, decimals or repeats, and location. Each test loads a survey into
 * an ExportJob first, since the later exports work on what that step compiled and executed. The
 * list is then written by hand or made by the dialog, and named by DTV= in a request or picked in
 * the dialog. The tests compare the bytes of the data files and look for message numbers in what
 * was shown.
 */
#include "export/export_job.h"

namespace zq::test {
namespace {

using testing::HasSubstr;

TEST(EntryList, AListThatWasMadeGivesTheSameLayoutWhenItIsUsed) {
  ExportJob job;
  job.Load(std::string(kSurvey) + "DI $'né, or not' = $visits,\n");
  ASSERT_EQ(job.Dialog({kFixed, kSpread, kOk, "measured"}), 0) << job.log();
  // The first kOk closes the entry list dialog, the second the options, and the last answer names
  // the data file. The list made on the way is job.dtv.
  ASSERT_EQ(job.Dialog({kFixed, kSpread, kEntryList, kMakeList, kUsualName, kUseLocations, kOk, kOk,
                        "listed"}),
            0)
      << job.log();
  EXPECT_EQ(job.Read("listed.asc"), job.Read("measured.asc"));
  EXPECT_EQ(job.Read("listed Map.txt"), job.Read("measured Map.txt"));

  const std::string list = job.Read("job.dtv");
  // Nine variables, IOBS among them, in lines of equal size: a name padded to 100 bytes, 29 bytes
  // of fields with their commas, and the line end of two.
  EXPECT_EQ(list.size(), 9 * 131);
  EXPECT_THAT(list,
              HasSubstr("drinks" + std::string(94, ' ') + ",M,    3,F,    1,    3,    3,\r\n"));
  EXPECT_THAT(list,
              HasSubstr("weight" + std::string(94, ' ') + ",W,    0,W,    7,    4,   35,\r\n"));
}

TEST(EntryList, GivesTheOrderAndSizesAndPerhapsTheLocations) {
  ExportJob job;
  job.Load();
  // The lines end in four ways: LF, CR LF, CR alone, and nothing after the last. The unknown
  // variable and the line short of commas are passed over, and WEIGHT finds weight whatever its
  // case.
  job.Write("wave.dtv",
            "WEIGHT,W,0,W,4,2,10,\n"
            "absent,I,0,I,3,0,20,\r\n"
            "sex,S,2,S,1,0\n"  // Too few commas.
            "visits ,I,0,I,3,0,1,\r"
            "drinks,M,3,F,2,2,5,\n"
            "name,C,12,C,2,0,0,");
  ASSERT_EQ(job.Export("QUANTUM(DTV='wave');CSV(DTV='wave')"), 0) << job.log();
  // With two decimals -0.25 needs five characters in a field of four, so it loses a decimal and
  // becomes -0.2. A whole number has nothing to give up, so -105 in three columns becomes '>>>'.
  EXPECT_EQ(job.Text("job Quantum.asc"), "1.50 12 1 3Zo\n    >>>      \n-0.2    1 2Al\n");
  EXPECT_EQ(job.Text("job CSV.csv"),
            "\"weight\",\"visits\",\"drinks_1\",\"drinks_2\",\"name\"\n"
            "1.50,12,1,3,\"Zoë  Z , x\"\n ,>>>, , ,\"\"\n-0.2, ,1,2,\"Al\"\n");

  // Now the last number of each line counts: visits starts in column 1, drinks in 5 and weight in
  // 10. The name has location 0 and follows the last field, in column 14.
  ASSERT_EQ(job.Dialog({kFixed, kEntryList, kSelectList, "wave", kUseLocations, kOk, kOk, "at"}),
            0);
  EXPECT_EQ(job.Text("at.asc"), " 12  1 3 1.50Zo\n>>>            \n     1 2 -0.2Al\n");
}

// The second respondent's -105 needs four columns, and the third has three drinks. What is written
// stays as it was; the export says how many values lost something.
TEST(EntryList, ValuesThatDoNotFitAreCountedOncePerExport) {
  ExportJob job;
  job.Load();
  job.Write("narrow.dtv", "visits,I,0,I,3,0,1,\ndrinks,M,3,F,1,2,4,\nrating,S,3,S,1,0,6,\n");
  job.Write("wide.dtv", "visits,I,0,I,4,0,1,\ndrinks,M,3,F,1,3,5,\n");
  for (const auto& [request, data] : {std::pair{"QUANTUM(DTV='narrow')", "job Quantum.asc"},
                                      std::pair{"CSV(DTV='narrow')", "job CSV.csv"}}) {
    SCOPED_TRACE(request);
    ASSERT_EQ(job.Export(request), 0) << job.log();
    const std::string path = job.Path(data);
    EXPECT_THAT(job.shown(), HasSubstr("M00870:\n" + path + ", value too big, 1 occurrence\n"));
    EXPECT_THAT(job.shown(), HasSubstr("M00871:\n" + path + ", codes dropped, 1 occurrence\n"));
    EXPECT_THAT(job.log(), HasSubstr(path + ", codes dropped, 1 occurrence"));
  }
  EXPECT_EQ(job.Text("job Quantum.asc"), " 12131\n>>>  3\n   122\n");
  EXPECT_EQ(job.Text("job CSV.csv"),
            "\"visits\",\"drinks_1\",\"drinks_2\",\"rating\"\n12,1,3,1\n>>>, , ,3\n ,1,2,2\n");

  // Four columns hold -105 and three repeats hold every drink, so neither this list nor the
  // measured sizes may raise a message.
  for (const std::string request : {"QUANTUM(DTV='wide')", "CSV(DTV='wide')", "QUANTUM", "CSV"}) {
    SCOPED_TRACE(request);
    ASSERT_EQ(job.Export(request), 0) << job.log();
    EXPECT_THAT(job.shown(), testing::Not(HasSubstr("M0087")));
  }
}

// In the overlap case visits fills columns 1 to 4 and sex asks for 4. On cards a location is the
// card times 100 plus the column: 107 lies within the serial in columns 1 to 7, and four columns
// from 178 would end in 81.
TEST(EntryList, OneThatWouldLoseDataIsRefused) {
  const struct {
    std::string_view why, list, format, message;
  } cases[] = {
      {"empty", "", kFixed, "M00107"},
      {"no width", "sex,S,2,S,0,0,1,", kFixed, "M00113"},
      {"huge width", "sex,S,2,S,99999999999,0,1,", kCsv, "M00113"},
      {"huge spread", "drinks,M,3,F,30000,30000,1,", kFixed, "M00113"},
      {"too many decimals", "weight,W,0,W,9,999,1,", kFixed, "M00113"},
      {"negative location", "sex,S,2,S,1,0,-1,", kFixed, "M00113"},
      {"overlap", "visits,I,0,I,4,0,1,\nsex,S,2,S,1,0,4,", kFixed, "M00113"},
      {"on a card's serial", "sex,S,2,S,1,0,107,", kFixed80, "M00113"},
      {"beyond a card", "visits,I,0,I,4,0,178,", kFixed80, "M00113"},
  };
  ExportJob job;
  job.Load();
  for (const auto& [why, list, format, message] : cases) {
    SCOPED_TRACE(why);
    job.Write("job.dtv", list);
    EXPECT_EQ(job.Dialog({format, kEntryList, kUseLocations, kOk, kOk, "out"}), -1);
    EXPECT_THAT(job.shown(), HasSubstr(message));
    // A refused list must leave no data file behind. Both extensions are looked for because the
    // cases mix fixed and CSV formats.
    EXPECT_FALSE(job.Exists("out.asc") || job.Exists("out.csv"));
  }
}

}  // namespace
}  // namespace zq::test
