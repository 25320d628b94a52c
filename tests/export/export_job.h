// A job that reads a small survey and exports it, by EXPORT= or through the dialog.
#pragma once

#include <gmock/gmock.h>

#include <string>
#include <string_view>

#include "support/job.h"

namespace zq::test {

// Answers to the dialog's list of formats ...
inline constexpr std::string_view kSorvane = "1", kTripleS20 = "3", kTripleS12 = "4",
                                  kTripleSXml11 = "5", kTripleSText11 = "6", kTripleSText10 = "7",
                                  kRvqm = "8", kSpss12 = "9", kSpss10 = "10", kSpss8 = "11",
                                  kSpssOldest = "12", kSasOld = "14", kQuantum = "15", kCsv = "16",
                                  kCsvBare = "17", kFixed = "18", kFixed80 = "19";
// ... to its options ...
inline constexpr std::string_view kOk = "1", kLowerCase = "2", kSpread = "3", kOneColumn = "4",
                                  kMaxSizes = "5", kEntryList = "6", kOtherFormat = "7";
// ... to the entry list dialog, and to any question for a file name.
inline constexpr std::string_view kMakeList = "2", kSelectList = "3", kUseLocations = "5";
inline constexpr std::string_view kUsualName = "";

inline constexpr std::string_view kSurveyData =
    "id,sex,drinks,rating,name,visits,big,weight\n"
    "1,1,1;3,1,\"Zoë \"\"Z\"\", x\",12,123456789012,1.5\n"
    "2,2,,3,,-105,,\n"
    "3,,1;2;3,2,Al,,7,-0.25\n";

inline constexpr std::string_view kSurvey = R"(
DS $sex = $*/1-2,
V $sex = 'Men<K=DPT2>;Women',
VT $sex = '<JC>Sex*of "the" {one}',
DM $drinks = $*/1-3,
V $drinks = 'Hot\Tea<G1B><V2>;Café<G1E><Z>;Cold\Juice & "ice"',
VT $drinks = 'Drinks',
DS $rating = $*/1-3,
V $rating = 'Good<V5>;Mean<T=AVG>;So`;so;Poor<V-1.5><D2><F=NPTC>',
VT $rating = 'Rating',
DC $name(12),
D $name = $*,
DI $visits = $*,
DJ $big = $*,
DW $weight = $*,
VT $weight = 'Weight',
)";

struct ExportJob : Job {
  std::string script = "job.stp";
  std::string dataName = "data.csv";
  std::string control;  // Further run control parameters.

  // Compiles and executes, so that the survey is ready to be exported any number of times.
  void Load(std::string_view definitions = kSurvey, std::string_view data = kSurveyData) {
    definitions_ = definitions;
    Write(dataName, data);
    ASSERT_EQ(RunSteps("CE", ""), 0) << log();
  }

  int Export(std::string_view requests) {
    return RunSteps("X", "EXPORT=" + std::string(requests) + ",\n");
  }

  int Dialog(std::initializer_list<std::string_view> answers) {
    Answer(answers);
    return RunSteps("X", "");
  }

 private:
  int RunSteps(std::string_view steps, const std::string& request) {
    Write(script, "START CONTROL,\n*R&D <survey>\nC='" + dataName + "',\n" + control + request +
                      "FINISH CONTROL,\nSTART DATA,\nSERIAL NUMBER 'id',\nFORMAT=ADF/IFBU,\n" +
                      definitions_ + "FINISH DATA,\n");
    return RunFile(script, steps);
  }

  std::string definitions_;
};

// The text, that many times.
inline std::string Repeated(std::string_view text, int times) {
  std::string all;
  while (times-- > 0) all += text;
  return all;
}

}  // namespace zq::test
