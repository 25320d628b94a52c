// generate RESPONDENTS
// Writes the study into the current folder: study.asc, study.csv, the ZQ scripts fixed.stp and
// csv.stp, and layout.csv for the peers. The same argument always gives the same bytes.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <span>
#include <string>

#include "study.h"

using namespace study;

namespace {

// The order of the questions matters: the first kDemographics of them form the banner, and the
// rest each get a table.
constexpr auto kBanner = std::span(kQuestions).first(kDemographics);
constexpr auto kTabulated = std::span(kQuestions).subspan(kDemographics);

std::ofstream create(const char* name) {
  std::ofstream out;
  // Set before the file is opened, so that a failure to open, write or close throws instead of
  // leaving a short file unnoticed.
  out.exceptions(std::ios::failbit | std::ios::badbit);
  // Binary mode keeps each line end a single byte, which a reader of fixed-length records relies
  // on.
  out.open(name, std::ios::binary);
  return out;
}

// The CSV header and the CSV script both take the name from here, since the script finds a column
// by its name.
std::string flagName(const Question& q, int code) { return q.name() + "_" + std::to_string(code); }

// A number from 0 to limit - 1, from the high bits of a linear congruential generator.
int draw(int limit) {
  // The fixed start makes every run repeat the same numbers. They are handed out in order of call,
  // so one more draw anywhere changes all the data after it.
  static std::uint64_t state = 1;
  state = state * 6364136223846793005u + 1442695040888963407u;
  // Scales the high 32 bits to the limit: with half their range, 2147483648, and a limit of 100,
  // the result is 50.
  return static_cast<int>((state >> 32) * limit >> 32);
}

// As draw, with the low numbers more likely, as answers usually are.
int drawLow(int limit) {
  // The lower of two draws: with a limit of 10, 0 comes up in 19% of cases and 9 in 1%.
  const int first = draw(limit);
  return std::min(first, draw(limit));
}

// One respondent's line of each data file.
struct Record {
  std::string fixed, csv;

  void add(const std::string& text, int width) {
    // With a width of 3, "7" becomes "007" here and stays 7 in the CSV, while an empty text
    // becomes three blanks. The text must not be longer than the width, as the subtraction is
    // unsigned.
    fixed.append(width - text.size(), text.empty() ? ' ' : '0').append(text);
    // The serial number comes first and is never empty, so an empty text later on still gets its
    // comma and the columns stay aligned.
    csv.append(csv.empty() ? "" : ",").append(text);
  }
  void add(int value, int width) { add(std::to_string(value), width); }
};

void addAnswer(Record& record, const Question& q) {
  // Only a routed question uses up a draw here; about 60% of respondents are asked it.
  const bool asked = !q.routed || draw(100) < 60;
  if (q.kind == Kind::Multi) {
    bool none = true;  // the last code stands for "none of these"
    for (int code = 1; code <= q.codes; ++code) {
      // Later codes are less likely: 140 in 270 for code 1, 140 in 550 for code 5. The last is set
      // only when no other is, so whoever is asked has at least one code.
      const bool chosen = code < q.codes ? draw(200 + 70 * code) < 140 : none;
      none = none && !chosen;
      record.add(!asked ? "" : chosen ? "1" : "0", 1);
    }
  } else if (!asked) {
    record.add("", q.width);
  } else if (q.kind == Kind::Numeric) {
    // A width of 2 gives a limit of 99, so the answers run from 0 to 98.
    record.add(drawLow(std::stoi(std::string(q.width, '9'))), q.width);
  } else {
    record.add(1 + (q.kind == Kind::Single ? drawLow(q.codes) : draw(q.codes)), q.width);
  }
}

// The fixed fields are simply appended, so their order and widths here must add up to the offsets
// that the readers use.
void writeData(int respondents) {
  auto fixed = create("study.asc");
  auto csv = create("study.csv");
  csv << "serial,wt";
  for (const Question& q : kQuestions) {
    if (q.kind != Kind::Multi)
      csv << ',' << q.name();
    else
      for (int code = 1; code <= q.codes; ++code) csv << ',' << flagName(q, code);
  }
  csv << '\n';
  for (int serial = 1; serial <= respondents; ++serial) {
    Record record;
    record.add(serial, kSerialWidth);
    // The lower of two draws averages about a third of the limit, so 3000 + 7000 makes 10000. The
    // range is 0.3000 to 2.3999.
    const int weight = 3000 + drawLow(21000);  // in ten-thousandths; the mean is 1
    // Adding 10000 and dropping the first digit keeps the leading zeros: 10045 gives "1", "." and
    // "0045".
    record.add(
        std::to_string(weight / 10000) + "." + std::to_string(10000 + weight % 10000).substr(1),
        kWeightWidth);
    for (const Question& q : kQuestions) addAnswer(record, q);
    fixed << record.fixed << '\n';
    csv << record.csv << '\n';
  }
  // Closed by hand because a destructor would hide a failed last write.
  fixed.close();
  csv.close();
}

void writeLayout() {
  auto out = create("layout.csv");
  out << "name,kind,codes,column,width\n";
  // Offsets count from 0 and the columns in the layout from 1.
  out << "wt,w,0," << kWeightOffset + 1 << ',' << kWeightWidth << '\n';
  for (const Question& q : kQuestions)
    out << q.name() << ',' << static_cast<char>(q.kind) << ',' << q.codes << ',' << q.offset + 1
        << ',' << q.width << '\n';
  out.close();
}

std::string labels(std::span<const Question> questions) {
  std::string text;
  for (const Question& q : questions)
    for (int code = 1; code <= q.codes; ++code) text += (text.empty() ? "" : ";") + q.label(code);
  return text;
}

// Where a script finds a field: its columns, or the CSV column named like the variable.
std::string source(bool csv, int offset, int width) {
  if (csv) return "$*";
  // Offset 4 and width 3 give "$5-7"; width 1 gives "$5".
  return "$" + std::to_string(offset + 1) + (width > 1 ? "-" + std::to_string(offset + width) : "");
}

void writeDefinition(std::ostream& out, const Question& q, bool csv) {
  const std::string from = source(csv, q.offset, q.width);
  if (q.kind == Kind::Numeric) {
    out << "DI $" << q.name() << " = " << from << ",\n";
    return;
  }
  if (q.kind != Kind::Multi) {
    out << "DS $" << q.name() << " = " << from << "/1-" << q.codes << ",\n";
  } else if (!csv) {
    out << "DM $" << q.name() << " = " << from << ",\n";
  } else {
    // The CSV has one column for each code, so each becomes a variable of its own before the DM
    // statement joins them in code order.
    for (int code = 1; code <= q.codes; ++code) out << "DS $" << flagName(q, code) << " = $*/1,\n";
    out << "DM $" << q.name() << " =";
    for (int code = 1; code <= q.codes; ++code) out << " $" << flagName(q, code) << "/1,";
    out << '\n';
  }
  out << "X $" << q.name() << " = '" << labels({&q, 1}) << "',\n";
  out << "XT $" << q.name() << " = 'Question " << q.name() << "',\n";
}

void writeScript(const char* name, bool csv) {
  auto out = create(name);
  out << "START CONTROL,\n" << (csv ? "CSVDATA,\nC='study.csv',\n" : "C='study.asc',\n");
  out << "CSV2002,\nNOTAB,\nFINISH CONTROL,\n\nSTART DATA,\n";
  if (csv)
    out << "SERIAL NUMBER,\n";
  else
    out << "RECORD LENGTH " << kRecordLength << ",\nSERIAL NUMBER IN COLUMNS 1-" << kSerialWidth
        << ",\n";
  out << "! Fields may hold a decimal point, and a blank field is undefined.\nFORMAT=ADF/IFBU,\n";
  out << "DW $wt = " << source(csv, kWeightOffset, kWeightWidth) << ",\n";
  for (const Question& q : kQuestions) writeDefinition(out, q, csv);
  // Comes after the definitions of the variables it joins. The labels below follow the same order,
  // question by question, so that each falls on its own code.
  out << "DM $banner =";
  for (const Question& q : kBanner) out << " $" << q.name() << ',';
  out << "\nX $banner = '" << labels(kBanner)
      << "',\nXT $banner = 'Demographics',\nFINISH DATA,\n\n";

  out << "START TABLES,\n! Each table is based on those who answered.\nFORMAT=ANR,\nSELECT WR "
         "$wt,\n";
  for (const Question& q : kTabulated) {
    out << "T #" << q.name() << " = $" << q.name() << " * $banner,\n";
    if (q.kind != Kind::Numeric) continue;
    out << "V #" << q.name() << " = '" << q.meanLabel() << "',\n";
    out << "VT #" << q.name() << " = 'Question " << q.name() << "',\n";
  }
  out << "FINISH TABLES,\n";
  out.close();
}

}  // namespace

int main(int argc, char** argv) {
  const int respondents = argc == 2 ? std::atoi(argv[1]) : 0;
  // Text that is not a number becomes 0 and is refused here. So is a count whose serial numbers
  // would outgrow their field.
  if (respondents < 1 || std::to_string(respondents).size() > kSerialWidth) {
    std::cerr << "usage: generate RESPONDENTS\n";
    return 1;
  }
  writeData(respondents);
  writeLayout();
  writeScript("fixed.stp", false);
  writeScript("csv.stp", true);
}
