#include <random>

#include "export/data/values.h"
#include "export/export_job.h"
#include "framework/text/numbers.h"

namespace zq::test {
namespace {

using testing::EndsWith;
using testing::HasSubstr;
using testing::StartsWith;

TEST(CsvExport, WritesEachKindOfValueAndItsMap) {
  ExportJob job;
  job.Load();
  ASSERT_EQ(job.Export("CSV"), 0) << job.log();
  EXPECT_EQ(job.Read("job CSV.csv"),
            "\xEF\xBB\xBF"
            R"("IOBS","sex","drinks_1","drinks_2","drinks_3","rating","name","visits","big",)"
            "\"weight\"\r\n"
            "1,1,1,0,1,1,\"Zoë  Z , x\",12,123456789012,1.5000,\r\n"
            "2,2, , , ,3,\"\",-105, , ,\r\n"
            "3, ,1,1,1,2,\"Al\", ,7,-0.2500,\r\n");
  EXPECT_THAT(job.Text("job CSV Map.txt"),
              StartsWith("\nfield name                            type location width repeats\n"
                         "    1 IOBS                               I        1      1\n"
                         "    2 sex                                S        2      1\n"
                         "    3 drinks_1                           M        3      1\n"));
  EXPECT_THAT(job.Text("job CSV Map.txt"),
              EndsWith("   10 weight                             W       10      7\n"));
}

TEST(CsvExport, Unicode16AndAsciiRunsGiveTheSameText) {
  for (const char* control : {"UNICODE16,\n", "ASCII,\n"}) {
    SCOPED_TRACE(control);
    ExportJob job;
    job.control = control;
    job.Load("DC $name(5),\nD $name = $*,\n", "id,name\n1,Zo\xEB\n");
    ASSERT_EQ(job.Export("CSV"), 0) << job.log();
    EXPECT_EQ(job.Text("job CSV.csv"), "\"IOBS\",\"name\"\n1,\"Zoë\",\n");
    EXPECT_EQ(job.Read("job CSV.csv").starts_with("\xFF\xFE"), control[0] == 'U');
  }
}

TEST(MultiCodedExport, EachOptionHasItsOwnForm) {
  ExportJob job;
  job.Load("DM $Q = $*/1-12,\n", "id,q\n1,2;10\n2,\n3,12\n");
  const auto exported = [&](std::initializer_list<std::string_view> answers, const char* name) {
    EXPECT_EQ(job.Dialog(answers), 0) << job.log();
    return job.Text(name);
  };
  EXPECT_EQ(exported({kCsvBare, kOneColumn, kOk, "a"}, "a.csv"),
            "1,\"010000000100~\",\n2, ,\n3,\"000000000001~\",\n");
  EXPECT_EQ(exported({kCsv, kSpread, kLowerCase, kOk, "b"}, "b.csv"),
            "\"iobs\",\"q_1\",\"q_2\"\n1,2,10,\n2, , ,\n3,12, ,\n");
  EXPECT_EQ(exported({kCsvBare, kSpread, kOneColumn, kOk, "c"}, "c.csv"),
            "1,\" 2;10\",\n2, ,\n3,\"12\",\n");
  EXPECT_EQ(exported({kFixed, kOk, "d"}, "d.asc"), "1010000000100\n2            \n3000000000001\n");
  EXPECT_EQ(exported({kFixed, kSpread, kOk, "e"}, "e.asc"), "1 210\n2    \n312  \n");
  EXPECT_THAT(job.Text("e Map.txt"), EndsWith("F        2      2      2\n"));
  // Without the measure pass there is room for every code.
  EXPECT_THAT(exported({kFixed, kSpread, kMaxSizes, kOk, "f"}, "f.asc"),
              StartsWith(std::string(14, ' ') + "1 210" + std::string(20, ' ') + "\n"));
  // A box keeps its mark, but not its effect, when the format has no use for it.
  EXPECT_EQ(exported({kCsv, kOneColumn, kOtherFormat, kSpss12, kOk, "g"}, "g.txt").substr(0, 26),
            "1,0,1,0,0,0,0,0,0,0,1,0,0\n");
}

TEST(FixedExport, FieldsAreAsWideAsTheirLongestValue) {
  ExportJob job;
  job.Load();
  ASSERT_EQ(job.Dialog({kFixed, kOk, kUsualName}), 0) << job.log();
  EXPECT_EQ(job.Read("job Fixed.asc"),
            "111011Zo\xEB \"Z\", x    12123456789012 1.5000\r\n"
            "22   3            -105                   \r\n"
            "3 1112Al                         7-0.2500\r\n");
}

TEST(FixedExport, EveryCardHasItsSerialAndNoFieldCrossesOne) {
  ExportJob job;
  job.Load("DC $a(66),\nD $a = $*,\nDC $b(10),\nD $b = $*,\n", "id,a,b\n7,first,second\n8,x,y\n");
  ASSERT_EQ(job.Dialog({kFixed80, kOk, kUsualName}), 0) << job.log();
  const auto card = [](std::string text) { return text.append(80 - text.size(), ' ') + '\n'; };
  EXPECT_EQ(job.Text("job Fixed80.asc"),
            card("00001017first") + card("0000102second") + card("00002018x") + card("0000202y"));
  EXPECT_THAT(job.Text("job Fixed80 Map.txt"), EndsWith("C      208     10\n"));

  job.Load("DC $a(74),\nD $a = $*,\n", "id,a\n1,x\n");
  EXPECT_EQ(job.Dialog({kFixed80, kOk, "wide"}), -1);
  EXPECT_THAT(job.shown(), HasSubstr("M00756"));
}

TEST(ExportedValues, TheQuickRoundingOfRealsAgreesWithTheGeneralOne) {
  std::mt19937_64 random(1);
  std::vector<double> values = {0, -0.00004, 0.00005, 2.5, -0.99995, 99999999999.99995, 1e300};
  for (int i = 0; i < 500; ++i) {
    values.push_back(std::ldexp(static_cast<double>(random() % 2'000'001) - 1e6, i % 60 - 30));
  }
  for (const double value : values) {
    for (const int decimals : {0, 4, 9, 30}) {
      char text[exporter::kNumberSlack];
      ASSERT_EQ(std::string(text, exporter::PutReal(text, value, decimals)),
                DoubleToFixed(value, decimals));
    }
  }
}

}  // namespace
}  // namespace zq::test
