#include <random>
#include <set>

#include "export/data/values.h"
#include "export/export_job.h"
#include "framework/text/numbers.h"
#include "framework/text/strings.h"
#include "support/shell.h"

namespace zq::test {
namespace {

using testing::EndsWith;
using testing::HasSubstr;
using testing::Not;
using testing::StartsWith;

TEST(CsvExport, WritesEachKindOfValueAndItsMap) {
  ExportJob job;
  job.Load();
  ASSERT_EQ(job.Export("CSV"), 0) << job.log();
  EXPECT_EQ(job.Read("job CSV.csv"),
            "\xEF\xBB\xBF"
            R"("IOBS","sex","drinks_1","drinks_2","drinks_3","rating","name","visits","big",)"
            "\"weight\"\r\n"
            "1,1,1,0,1,1,\"Zoë  Z , x\",12,123456789012,1.5000\r\n"
            "2,2, , , ,3,\"\",-105, , \r\n"
            "3, ,1,1,1,2,\"Al\", ,7,-0.2500\r\n");
  EXPECT_THAT(job.Text("job CSV Map.txt"),
              StartsWith("\nfield name                            type location width repeats\n"
                         "    1 IOBS                               I        1      1\n"
                         "    2 sex                                S        2      1\n"
                         "    3 drinks_1                           M        3      1\n"));
  EXPECT_THAT(job.Text("job CSV Map.txt"),
              EndsWith("   10 weight                             W       10      7\n"));
}

// Reads a CSV file as other packages do, by the names in its header, and prints the values of the
// columns named, a line for each respondent; says so when the lines do not fit the header.
constexpr std::string_view kCsvReader = R"(import csv, sys
csv.field_size_limit(sys.maxsize)
with open(sys.argv[1], encoding='utf-8-sig', newline='') as file:
    header, *rows = csv.reader(file)
if len(set(header)) != len(header):
    print('a name is used twice')
for row in rows:
    if len(row) != len(header):
        print(len(row), 'fields under', len(header), 'names')
    record = dict(zip(header, row))
    print(' '.join(name + '=' + record.get(name, '?').strip() for name in sys.argv[2:]))
)";

std::string ReadCsv(const Job& job, const std::string& file, const std::string& names) {
  job.Write("reader.py", kCsvReader);
  return Shell(job, "PYTHONUTF8=1 python3 reader.py '" + file + "' " + names).output;
}

TEST(CsvExport, EveryLineHasAFieldForEachNameOfTheHeader) {
  ExportJob job;
  job.Load();
  ASSERT_EQ(job.Export("CSV"), 0) << job.log();
  EXPECT_EQ(ReadCsv(job, "job CSV.csv", "IOBS sex drinks_3 name weight"),
            "IOBS=1 sex=1 drinks_3=1 name=Zoë  Z , x weight=1.5000\n"
            "IOBS=2 sex=2 drinks_3= name= weight=\n"
            "IOBS=3 sex= drinks_3=1 name=Al weight=-0.2500\n");

  // Two variables of 30,000 codes, each in one column of six characters a code, give a line of
  // 360,000 characters, past where a line without a header goes on in the next.
  std::string allCodes = "1";
  for (int code = 2; code <= 30000; ++code) allCodes += ';' + std::to_string(code);
  job.Load("DM $a = $*/1-30000,\nDM $b = $*/1-30000,\nDI $last = $*,\n",
           "id,a,b,last\n1," + allCodes + ',' + allCodes + ",5\n2,,,7\n");
  ASSERT_EQ(job.Dialog({kCsv, kSpread, kOneColumn, kOk, "header"}), 0) << job.log();
  EXPECT_EQ(ReadCsv(job, "header.csv", "IOBS last"), "IOBS=1 last=5\nIOBS=2 last=7\n");
  ASSERT_EQ(job.Dialog({kCsvBare, kSpread, kOneColumn, kOk, "bare"}), 0) << job.log();
  EXPECT_EQ(Split(job.Text("bare.csv"), '\n').size(), 3u);
}

TEST(CsvExport, TwoColumnsNeverShareAName) {
  const struct {
    std::string definitions, names, renamings;
  } cases[] = {
      // The numbered name that a variable has already is passed over.
      {"DI $'@1' = 1,\nDM $q = $*/1-2,\nDI $q_1 = $*,\n", "IOBS @1 q_1 q_2 @2", "q_1 Renamed @2\n"},
      {"DI $Q_1 = $*,\nDM $q = $*/1-2,\n", "IOBS Q_1 @1_1 @1_2", "q Renamed @1\n"},
  };
  for (const auto& [definitions, names, renamings] : cases) {
    SCOPED_TRACE(definitions);
    ExportJob job;
    job.Load(definitions, "id,q,q_1\n1,2,7\n2,1;2,\n");
    ASSERT_EQ(job.Export("CSV"), 0) << job.log();
    const std::string read = ReadCsv(job, "job CSV.csv", names);
    EXPECT_THAT(read, Not(HasSubstr("twice")));
    EXPECT_THAT(read, Not(HasSubstr("?")));
    EXPECT_THAT(job.Text("job CSV Map.txt"), StartsWith(renamings + "\nfield name"));
  }
}

TEST(CsvExport, Unicode16AndAsciiRunsGiveTheSameText) {
  for (const char* control : {"UNICODE16,\n", "ASCII,\n"}) {
    SCOPED_TRACE(control);
    ExportJob job;
    job.control = control;
    job.Load("DC $name(5),\nD $name = $*,\n", "id,name\n1,Zo\xEB\n");
    ASSERT_EQ(job.Export("CSV"), 0) << job.log();
    EXPECT_EQ(job.Text("job CSV.csv"), "\"IOBS\",\"name\"\n1,\"Zoë\"\n");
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
            "\"iobs\",\"q_1\",\"q_2\"\n1,2,10\n2, , \n3,12, \n");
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
  EXPECT_THAT(job.shown(), HasSubstr("M00890:\na\nThe above field is wider than a card"));
}

// The 0 and 1 fields of a multi-coded variable with `count` codes, each with its separator.
std::string FlagFields(int count, const std::set<int>& codes) {
  std::string fields;
  for (int code = 1; code <= count; ++code) {
    fields += codes.empty() ? " ," : codes.contains(code) ? "1," : "0,";
  }
  return fields;
}

std::set<int> AllCodes(int count) {
  std::set<int> codes;
  for (int code = 1; code <= count; ++code) codes.insert(code);
  return codes;
}

std::string CodeList(const std::set<int>& codes) {
  std::string list;
  for (const int code : codes) list += (list.empty() ? "" : ";") + std::to_string(code);
  return list;
}

// Codes of one, two and three digits, the widest that fit their fields and those that do not, and
// rows of 0 and 1 fields that cross a byte and a word of the record, with none, some or all codes.
TEST(DelimitedExport, CodesAndFlagRowsKeepTheirValuesAtEveryEdge) {
  ExportJob job;
  job.Load(
      "DS $a = $*/1-9,\nDS $b = $*/1-12,\nDS $c = $*/1-150,\nDM $m = $*/1-9,\n"
      "DM $w = $*/1-70,\nDI $last = $*,\n",
      "id,a,b,c,m,w,last\n"
      "1,9,12,150,1;9,1;64;65;70,1\n"
      "2,,,,,,\n"
      "3,1,9,99," +
          CodeList(AllCodes(9)) + "," + CodeList(AllCodes(70)) +
          ",-3\n"
          "4,,10,100,8,8;9,0\n");
  const std::string lines[] = {
      "1,9,12,150," + FlagFields(9, {1, 9}) + FlagFields(70, {1, 64, 65, 70}) + "1,",
      "2, , , ," + FlagFields(9, {}) + FlagFields(70, {}) + " ,",
      "3,1,9,99," + FlagFields(9, AllCodes(9)) + FlagFields(70, AllCodes(70)) + "-3,",
      "4, ,10,100," + FlagFields(9, {8}) + FlagFields(70, {8, 9}) + "0,",
  };
  ASSERT_EQ(job.Export("CSV"), 0) << job.log();
  const std::string csvText = job.Text("job CSV.csv");
  const std::vector<std::string_view> csv = Split(csvText, '\n');
  ASSERT_EQ(csv.size(), std::size(lines) + 1);
  // Below the header a line has no separator after its last value.
  for (std::size_t i = 0; i < std::size(lines); ++i) {
    EXPECT_EQ(csv[i + 1], std::string_view(lines[i]).substr(0, lines[i].size() - 1));
  }

  // The oldest SPSS writes a point for an empty value.
  ASSERT_EQ(job.Dialog({kSpssOldest, kOk, "old"}), 0) << job.log();
  const std::string spssText = job.Text("old.txt");
  const std::vector<std::string_view> spss = Split(spssText, '\n');
  ASSERT_EQ(spss.size(), std::size(lines));
  for (std::size_t i = 0; i < std::size(lines); ++i) {
    std::string line = lines[i];
    std::ranges::replace(line, ' ', '.');
    EXPECT_EQ(spss[i], line);
  }

  // Narrower fields: a code that does not fit is a row of '>'.
  job.Write("narrow.dtv", "b,S,12,S,1,0,1,\nc,S,150,S,2,0,2,\n");
  ASSERT_EQ(job.Export("CSV(DTV='narrow')"), 0) << job.log();
  EXPECT_EQ(job.Text("job CSV.csv"), "\"b\",\"c\"\n>,>>\n , \n9,99\n>,>>\n");
  EXPECT_THAT(job.shown(), HasSubstr("value too big, 4 occurrences"));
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
