/*
 * Checks the SPSS and SAS exports, the first by having PSPP load the syntax that was written and
 * give the values back. A test loads a survey, exports it, takes out the one setting PSPP lacks
 * where the variant writes it, and passes the syntax to Pspp with further commands. The result is
 * then read from values.csv or from the printed output. The SAS programs are not run, so their
 * text is compared instead.
 */
#include "export/export_job.h"
#include "framework/text/strings.h"
#include "support/shell.h"

namespace zq::test {
namespace {

using testing::AllOf;
using testing::HasSubstr;
using testing::Not;
using testing::StartsWith;

// Has PSPP load the syntax files, in its stricter batch mode, and run the commands. Returns what it
// printed, as CSV.
std::string Pspp(const Job& job, const std::vector<std::string>& files,
                 const std::string& commands) {
  // The exported files are read as windows-1252, while the UTF-8 locale of the shell command
  // governs what is printed. The caller's commands come last because they need the data that the
  // inserted files define.
  std::string syntax = "SET LOCALE='windows-1252'.\n";
  for (const std::string& file : files) {
    syntax += "INSERT FILE=\"" + file + "\" SYNTAX=BATCH ENCODING='windows-1252'.\n";
  }
  job.Write("check.sps", syntax + commands);
  const Outcome outcome = Shell(job, "LC_ALL=C.UTF-8 pspp -O format=csv check.sps");
  EXPECT_EQ(outcome.exitCode, 0) << outcome.output;
  // A warning fails the test as well as an error. The whole output is searched, so no label or
  // value in these surveys may contain either word.
  EXPECT_THAT(outcome.output, AllOf(Not(HasSubstr("error")), Not(HasSubstr("warning"))));
  return outcome.output;
}

// Takes out the first line of the syntax for versions 8 and 9, a setting that PSPP does not have.
void DropMemorySetting(const Job& job, const std::string& file) {
  constexpr std::string_view kSetting = "SET MXMEMORY=64000.\r\n";
  const std::string syntax = job.Read(file);
  // A failed assertion leaves only this helper. The test that called it goes on with the file
  // unchanged.
  ASSERT_THAT(syntax, StartsWith(kSetting));
  job.Write(file, syntax.substr(kSetting.size()));
}

// /REPLACE is needed because some tests save to the same file several times within one job.
const std::string kSaveValues = "SAVE TRANSLATE /OUTFILE='values.csv' /TYPE=CSV /REPLACE.\n";

TEST(SpssExport, PsppGivesBackTheValuesLabelsAndFrequencies) {
  ExportJob job;
  // The apostrophe gets into the names of the exported files, which the syntax has to quote.
  job.script = "Jo's.stp";
  job.Load();
  // Codes with a <V> have a score: the first respondent gets 2 for Tea and 5 for Good. "Mean" in
  // the rating's labels takes no code, so code 2 is "So;so", without a score, and code 3 is Poor
  // with -1.5.
  ASSERT_EQ(job.Export("SPSS"), 0) << job.log();
  const std::string printed =
      Pspp(job, {"Jo's SPSS.sps"}, kSaveValues + "FREQUENCIES sex drinks_2 drinks_3 rating.\n");
  // The last two are the scores of the drinks and of the rating.
  EXPECT_EQ(job.Read("values.csv"),
            "1,1,1,0,1,1,\"Zoë  Z , x\",12,123456789012,1.5,2,5\n"
            "2,2, , , ,3,,-105, , , ,-1.5\n"
            "3, ,1,1,1,2,Al, ,7,-0.25,2, \n");
  // Men is one of three respondents but one of two with a known sex, hence 33.3% and 50.0%. The
  // second percentage holds only if empty values load as missing.
  for (const char* expected :
       {"Sex of \"\"the\"\" {one}", "Valid,Men,1,33.3%,50.0%", ",Women,1,33.3%,50.0%",
        "Drinks - Café", "Valid,Not Café,1,", "\"Juice & \"\"ice\"\"\",2,66.7%,100.0%",
        "Valid,Good,1,", ",So;so,1,", ",Poor,1,"}) {
    EXPECT_THAT(printed, HasSubstr(expected));
  }
}

TEST(SpssExport, EmptyValuesKeepTheirPlacesWhereverALineBreaks) {
  // Every variant has to break the lines of the second and third respondents.
  ExportJob job;
  job.Load("DM $m = $*/1-600,\nDI $last = $*,\n", "id,m,last\n1,,\n2,1;600,5\n3,,7\n");
  // The first respondent has 601 empty values, 600 flags and the last number. The second has 598
  // zeros between the flags for codes 1 and 600, and the third has a value only at the very end,
  // where a lost place would show.
  const std::string expected = "1" + Repeated(", ", 601) + "\n2,1" + Repeated(",0", 598) +
                               ",1,5\n3" + Repeated(", ", 600) + ",7\n";
  for (const std::string_view variant : {kSpssOldest, kSpss8, kSpss10, kSpss12}) {
    SCOPED_TRACE(variant);
    // A name for each variant keeps its files apart and spares the dialog's question about
    // replacing one.
    const std::string name = "v" + std::string(variant);
    ASSERT_EQ(job.Dialog({variant, kOk, name}), 0) << job.log();
    const std::string data = job.Text(name + ".txt");
    for (const std::string_view line : Split(data, '\n')) {
      EXPECT_LE(line.size(), variant == kSpss10 || variant == kSpss12 ? 1000 : 254);
    }
    if (variant == kSpss8) DropMemorySetting(job, name + ".sps");
    Pspp(job, {name + ".sps"}, kSaveValues);
    EXPECT_EQ(job.Read("values.csv"), expected);
  }
}

TEST(SpssExport, RealsShowTheDecimalsOfTheDataFile) {
  ExportJob job;
  job.Load("DW $w = $*,\n", "id,w\n1,0.25\n2,1.875\n3,-0.5\n");
  job.Write("two.dtv", "IOBS,I,0,I,1,0,0,\nw,W,0,W,5,2,0,\n");
  job.Write("many.dtv", "IOBS,I,0,I,1,0,0,\nw,W,0,W,30,20,0,\n");
  job.Write("wide.dtv", "IOBS,I,0,I,1,0,0,\nw,W,0,W,45,4,0,\n");
  // Without a list the width comes from the longest value, -0.5000 with its seven characters.
  // Sizes from a list are kept up to a limit: 20 decimals become 16, and a width of 45 becomes 40.
  const struct {
    const char *request, *format, *listed;
  } cases[] = {
      {"SPSS", "(f7.4)", "1,.2500\n2,1.8750\n3,-.5000\n"},
      {"SPSS(DTV='two')", "(f5.2)", "1,.25\n2,1.88\n3,-.50\n"},
      // More decimals than SPSS can show.
      {"SPSS(DTV='many')", "(f30.16)",
       "1,.2500000000000000\n2,1.8750000000000000\n3,-.5000000000000000\n"},
      {"SPSS(DTV='wide')", "(f40.4)", "1,.2500\n2,1.8750\n3,-.5000\n"},
  };
  for (const auto& [request, format, listed] : cases) {
    SCOPED_TRACE(request);
    ASSERT_EQ(job.Export(request), 0) << job.log();
    EXPECT_THAT(job.Text("job SPSS.sps"), HasSubstr(std::string(" w ") + format + "\n"));
    EXPECT_THAT(Pspp(job, {"job SPSS.sps"}, "LIST.\n"),
                HasSubstr(std::string("IOBS,w\n") + listed));
  }
}

TEST(SpssExport, ATextTooLongForALineIsWrittenWholeOnALongerOne) {
  // Each length is past the usual line limit of its variant, 1000 characters for the first and 254
  // for the second.
  const struct {
    std::string_view variant;
    int length;
  } cases[] = {{kSpss12, 1100}, {kSpss8, 300}};
  for (const auto& [variant, length] : cases) {
    SCOPED_TRACE(length);
    const std::string text(length, 'x');
    ExportJob job;
    job.Load(Format("DI $n = $*,\nDC $t(%d),\nD $t = $*,\nDI $after = $*,\n", length),
             "id,n,t,after\n1,5," + text + ",6\n");
    ASSERT_EQ(job.Dialog({variant, kOk, "long"}), 0) << job.log();
    // The text gets a line to itself. No separator is written where a line breaks, as the line end
    // already parts the values.
    EXPECT_EQ(job.Text("long.txt"), "1,5\n\"" + text + "\"\n6\n");
    if (variant == kSpss8) DropMemorySetting(job, "long.sps");
    Pspp(job, {"long.sps"}, kSaveValues);
    EXPECT_EQ(job.Read("values.csv"), "1,5," + text + ",6\n");
  }
}

TEST(SpssExport, AwkwardNamesAndLabelsStillLoad) {
  const std::string longName(65, 'n');
  ExportJob job;
  job.Load("DS $q = $*/1-2,\nV $q = '" + std::string(255, 'x') + "\"cut<V10>;`<?withheld<V20>',\n" +
               "DI $qSCORE = 7,\nDI $to = 1,\nDI $'a%b.' = 2,\nDI $'a-b' = 3,\nDI $" + longName +
               " = 4,\nDI $m_1 = 5,\nDM $m = $q/1-2,\n",
           "id,q\n1,2\n");
  // The codes of m would take the name m_1, which another variable has, so they become @4_1 and
  // @4_2. Likewise the score of q cannot be qSCORE and becomes @5, holding 20 for the respondent's
  // code 2.
  ASSERT_EQ(job.Export("SPSS"), 0) << job.log();
  EXPECT_THAT(job.Text("job SPSS Map.txt"),
              StartsWith("to Renamed @1\nA-B Renamed @2\n" + longName +
                         " Renamed @3\nm Renamed @4\nqSCORE Renamed @5\n\nfield name"));
  // The label is cut after 256 characters, 255 times x and the quote. That quote is written double
  // and the closing one follows, which makes three. No variable has a title, so there are no
  // variable labels.
  EXPECT_THAT(job.Text("job SPSS.sps"), AllOf(HasSubstr("x\"\"\"\n.\n"), Not(HasSubstr("withheld")),
                                              Not(HasSubstr("VARIABLE LABELS"))));

  // PSPP itself keeps one byte less of a label, and says so.
  std::string syntax = job.Read("job SPSS.sps");
  job.Write("job SPSS.sps", syntax.erase(syntax.find("xxx"), 1));
  EXPECT_THAT(
      Pspp(job, {"job SPSS.sps"}, "LIST.\n"),
      HasSubstr("IOBS,q,qSCORE,@1,A#B#,@2,@3,m_1,@4_1,@4_2,@5\n1,2,7,1,2,3,4,5,0,1,20.00\n"));
}

TEST(SpssExport, Version8GoesOnInContinuationFiles) {
  // Each label of 200 digits is written twice, once after "Not" for the value 0. For 120 codes
  // that is over 48,000 characters, too many for one file of 32,000 and few enough for two.
  std::string labels = Format("%0200d", 1);
  for (int code = 2; code <= 120; ++code) labels += Format(";\n%0200d", code);
  ExportJob job;
  job.Load("DM $brand = $*/1-120,\nV $brand = '" + labels + "',\n", "id,brand\n1,120\n");
  ASSERT_EQ(job.Dialog({kSpss8, kOk, "old"}), 0) << job.log();
  EXPECT_THAT(job.shown(), HasSubstr("M00636"));
  EXPECT_LE(job.Read("old.sps").size(), 32000);
  EXPECT_THAT(job.Text("old part 2.sps"), StartsWith("VALUE LABELS\n /@1_"));
  EXPECT_FALSE(job.Exists("old part 3.sps"));
  // Only the first file begins with the setting. It also has to be loaded first, since the second
  // labels variables that it defines.
  DropMemorySetting(job, "old.sps");
  EXPECT_THAT(Pspp(job, {"old.sps", "old part 2.sps"}, "FREQUENCIES @1_1 @1_120.\n"),
              AllOf(HasSubstr(Format("Not %0200d,1,", 1)), HasSubstr(Format(",%0200d,1,", 120))));
}

TEST(SasExport, TheProgramDescribesTheFileThatWasWritten) {
  ExportJob job;
  // The name starts with a digit and holds a space and an apostrophe. The data set becomes
  // _2_Jo_s, while the file name keeps them and doubles the apostrophe.
  job.script = "2 Jo's.stp";
  job.Load(
      "DS $all = $*/1-2,\nV $all = 'A \"b\";Mean<A>;C',\nVT $all = 'The \"all\"',\n"
      "DC $longtexts(600),\nD $longtexts = $*,\n",
      "id,all,longtexts\n1,2,\"a," + std::string(598, 'b') + "\"\n");
  ASSERT_EQ(job.Export("SAS"), 0) << job.log();
  EXPECT_EQ(job.Text("2 Jo's SAS.txt"), "1,2,\n\"a " + std::string(598, 'b') + "\",\n");
  EXPECT_EQ(job.Text("2 Jo's SAS.sas"),
            "PROC FORMAT;\n  VALUE ff0002f\n   1= \"A 'b'\"\n   2= \"C\"\n   ;\nrun;\n"
            "DATA _2_Jo_s;\nINFILE '2 Jo''s SAS.txt' lrecl=603 dlm=',';\n"
            "  FORMAT\n   _1 ff0002f.\n  ;\n"
            "INPUT\n   IOBS \n   _1 \n   longtexts :$602.\n;\n"
            "LABEL\n   _1=\"The 'all'\"\n;\n");

  // The older form also renames longtexts, whose nine letters are one more than old SAS names
  // could have.
  ASSERT_EQ(job.Dialog({kSasOld, kOk, "old"}), 0) << job.log();
  EXPECT_THAT(job.Text("old Map.txt"), StartsWith("all Renamed _1\nlongtexts Renamed _2\n"));
}

}  // namespace
}  // namespace zq::test
