// Random jobs of the statements that the engine does in one step, each run with those steps and
// with the plain instructions: the data and tables files must be the same to the byte.
#include "engine/core/shortcuts.h"

#include <array>
#include <numeric>
#include <random>
#include <span>
#include <string>
#include <vector>

#include "engine/shortcuts/shortcut_switch.h"
#include "engine/tables_job.h"

namespace zq::test {
namespace {

constexpr int kJobsOfEachForm = 12;
constexpr int kRespondents = 40;

// Turns the shortcuts off for as long as it lives.
struct PlainInstructions {
  PlainInstructions() { engine::EnableShortcuts(false); }
  ~PlainInstructions() { engine::EnableShortcuts(true); }
  PlainInstructions(const PlainInstructions&) = delete;
  PlainInstructions& operator=(const PlainInstructions&) = delete;
};

// Has the sweep count with the baseline registers and in small turns, for as long as it lives: some
// turns then take several tables, some one, and the largest tables are counted where they lie.
struct NarrowSweep {
  static constexpr std::size_t kTurnBytes = 2048;

  NarrowSweep() {
    engine::EnableWideRegisters(false);
    engine::SetSideBySideBytes(kTurnBytes);
  }
  ~NarrowSweep() {
    engine::EnableWideRegisters(wide_);
    engine::SetSideBySideBytes(bytes_);
  }
  NarrowSweep(const NarrowSweep&) = delete;
  NarrowSweep& operator=(const NarrowSweep&) = delete;

 private:
  bool wide_ = engine::WideRegistersEnabled();
  std::size_t bytes_ = engine::SideBySideBytes();
};

std::string Text(int value) { return std::to_string(value); }

using Choices = std::span<const std::string_view>;

// What a field may hold: mostly answers, and now and then something else.
constexpr std::string_view kOneColumn[] = {"1", "2", "3", "0", "9", " ", "*", "1", "2", "1"};
constexpr std::string_view kTwoColumns[] = {"01", "02", "10", "12", " 3", "3 ", "  ", "ab", "11"};
constexpr std::string_view kFlagColumn[] = {"0", "1", "1", "0", " ", "2"};
constexpr std::string_view kCsvField[] = {"1", "2", "3", "0", "", " 1", "01", "10", "x", "1"};
constexpr std::string_view kCsvFlag[] = {"0", "1", "0", "1", "", "2", " 1", "1"};
// A respondent's whole row of CSV flags: mixed, of single characters, or not asked at all. A quoted
// field has the line rewritten without its quotes.
constexpr std::string_view kCsvOneCharacterFlag[] = {"0", "1", "0", "1",    "2",
                                                     "1", "0", " ", "\"1\""};
constexpr std::string_view kCsvNoFlag[] = {""};
// As many empty fields as fields of two digits take as many bytes as fields of one.
constexpr std::string_view kCsvDigitsOrBlank[] = {"0", "1", "10", "", "1", "0"};
// What a flag stands for; 0 is also what a blank field is, unless the format says otherwise.
constexpr std::string_view kCsvFlagValue[] = {"1", "1", "1", "2", "0"};
constexpr std::array<Choices, 5> kCsvFlagRows = {
    kCsvFlag, kCsvOneCharacterFlag, kCsvOneCharacterFlag, kCsvNoFlag, kCsvDigitsOrBlank};
constexpr std::string_view kNumber[] = {"12", "7", "", "105", "3.5", "x", "0", "  4", "-2", ".25"};
constexpr std::string_view kWeight[] = {"1.25", "0.5", "2", "", "1.0", "3.75"};

constexpr std::string_view kTablesFormats[] = {"", "", "FORMAT=ANV,\n", "FORMAT=ANR,\n"};

std::string_view Pick(std::mt19937& random, Choices choices) {
  return choices[random() % choices.size()];
}

// A random DATA stage with the tables of its variables, over fixed columns or CSV fields. Each
// statement names the fields it reads; the data is made to match.
class RandomJob {
 public:
  RandomJob(unsigned seed, bool csv)
      : random_(seed), csv_(csv), layoutSeed_(seed), rows_(kRespondents) {
    for (int row = 0; row < kRespondents; ++row) AddField(row, Text(1000 + row));
    definitions_ = "DW $wt = " + AddColumnOf("wt", 4, kWeight) + ",\n";
    const int statements = 8 + static_cast<int>(random_() % 30);
    for (int i = 0; i < statements; ++i) AddStatement(i);
    if (!pendingLabel_.empty()) definitions_ += "@" + pendingLabel_ + ",\n";
  }

  std::string Script(std::string_view control) const {
    const std::string input = csv_ ? "CSVDATA,\nC='job.csv',\n" : "C='job.asc',\n";
    const std::string serial = csv_ ? "SERIAL NUMBER,\n" : "SERIAL NUMBER IN COLUMNS 1-4,\n";
    const std::string format = weighted_ ? "FORMAT=ADF/IFBU,\n" : "";
    const std::string length = csv_ ? "" : "RECORD LENGTH " + Text(column_ + 1) + ",\n";
    return StageOf("CONTROL", input + std::string(control)) +
           StageOf("DATA", length + serial + format + definitions_) +
           StageOf("TABLES", tablesFormat_ + (weighted_ ? "SELECT WR $wt,\n" : "") + tables_);
  }

  // In CSV, now and then with some columns in another order than their variables, and some lines
  // that end before the last columns.
  std::string Data() const {
    std::string data;
    if (!csv_) {
      for (const std::string& row : rows_) data += row + "\n";
      return data;
    }
    std::mt19937 random(layoutSeed_);
    std::vector<std::size_t> order(header_.size());
    std::iota(order.begin(), order.end(), 0);
    for (int swap = 0; swap < 2 && random() % 2 == 0 && order.size() > 2; ++swap) {
      const std::size_t one = 1 + random() % (order.size() - 1);
      std::swap(order[one], order[1 + random() % (order.size() - 1)]);
    }
    const auto line = [&](const std::vector<std::string>& fields, std::size_t kept) {
      for (std::size_t i = 0; i < kept; ++i) data += (i ? "," : "") + fields[order[i]];
      data += "\n";
    };
    line(header_, header_.size());
    for (const std::string& row : rows_) {
      std::vector<std::string> fields;
      for (std::size_t start = 0, end = 0; end != std::string::npos; start = end + 1) {
        end = row.find(',', start);
        fields.push_back(row.substr(start, end - start));
      }
      line(fields, random() % 8 == 0 ? 1 + random() % fields.size() : fields.size());
    }
    return data;
  }

 private:
  // Puts a field on the row; in CSV with a separator in front unless it is the first.
  void AddField(int row, std::string_view field) {
    if (csv_ && !rows_[row].empty()) rows_[row] += ",";
    rows_[row] += field;
  }

  // A field for each respondent, in columns of the given width or in a CSV column of that name.
  // Answers the location to write in a definition.
  std::string AddColumnOf(const std::string& name, int width, Choices choices) {
    return AddColumnOf(name, width, std::vector<Choices>(kRespondents, choices));
  }

  // The same with choices of its own for each respondent.
  std::string AddColumnOf(const std::string& name, int width,
                          const std::vector<Choices>& choicesOfRow) {
    for (int row = 0; row < kRespondents; ++row) {
      std::string field(Pick(random_, choicesOfRow[row]));
      if (!csv_) field.resize(width, ' ');
      AddField(row, field);
    }
    if (csv_) {
      header_.push_back(name);
      return "$*";
    }
    return NextColumns(width);
  }

  // A row of fixed flag columns, each picked on its own, or left blank where it was not asked.
  std::string AddFlagColumns(int width) {
    for (int row = 0; row < kRespondents; ++row) {
      std::string flags(width, ' ');
      if (random_() % 4 != 0) {
        for (char& flag : flags) flag = Pick(random_, kFlagColumn).front();
      }
      AddField(row, flags);
    }
    return NextColumns(width);
  }

  // The location of the next `width` fixed columns.
  std::string NextColumns(int width) {
    const int first = column_ + 1;
    column_ += width;
    return width == 1 ? "$" + Text(first) : "$" + Text(first) + "-" + Text(column_);
  }

  // Values `low` to `high`, now and then beginning elsewhere than at 1.
  std::string Range(int most) {
    const int low = random_() % 4 == 0 ? static_cast<int>(random_() % 3) : 1;
    const int high = low + static_cast<int>(random_() % most);
    codes_ = high - low + 1;
    return low == high ? Text(low) : Text(low) + "-" + Text(high);
  }

  void AddSingle(const std::string& name) {
    // A CSV field is now and then read again, by a variable defined once more in the same way.
    if (csv_ && !csvSingles_.empty() && random_() % 4 == 0) {
      definitions_ += csvSingles_[random_() % csvSingles_.size()];
      return;
    }
    const bool wide = random_() % 3 == 0;
    const Choices choices = csv_ ? Choices(kCsvField) : wide ? Choices(kTwoColumns) : kOneColumn;
    const std::string location = AddColumnOf(name, wide ? 2 : 1, choices);
    const std::string definition = "DS $" + name + " = " + location + "/" + Range(wide ? 11 : 8);
    definitions_ += definition + ",\n";
    if (csv_) csvSingles_.push_back(definition + ",\n");
    singles_.push_back({name, codes_});
    tables_ += "T #" + name + " = $" + name + Banner() + ",\n";
  }

  void AddFlagRow(const std::string& name) {
    // Now and then as wide as a register, and wider.
    constexpr int kMostFlags[] = {12, 12, 40, 40, 70};
    const int width = 1 + static_cast<int>(random_() % kMostFlags[random_() % 5]);
    std::string definition = "DM $" + name + " = ";
    if (csv_) {
      const std::string value(Pick(random_, kCsvFlagValue));
      std::vector<Choices> rows;
      for (int row = 0; row < kRespondents; ++row)
        rows.push_back(kCsvFlagRows[random_() % kCsvFlagRows.size()]);
      // A yes/no variable for each field, which the multi-coded one gathers.
      for (int i = 1; i <= width; ++i) {
        const std::string flag = name + "_" + Text(i);
        definitions_ += "DS $" + flag + " = " + AddColumnOf(flag, 1, rows) + "/" + value + ",\n";
        definition += (i > 1 ? ", $" : "$") + flag + "/1";
      }
    } else {
      definition += AddFlagColumns(width);
    }
    definitions_ += definition + ",\n";
    tables_ += "T #" + name + " = $" + name + Banner() + ",\n";
  }

  // Codes of variables defined before, or whole variables.
  void AddGathered(const std::string& name) {
    if (singles_.size() < 2) return AddSingle(name);
    std::string definition = "DM $" + name + " = ";
    const int parts = 2 + static_cast<int>(random_() % 4);
    for (int i = 0; i < parts; ++i) {
      const auto& [single, codes] = singles_[random_() % singles_.size()];
      definition += (i > 0 ? ", $" : "$") + single;
      if (random_() % 2) {
        const int low = 1 + static_cast<int>(random_() % codes);
        const int high = low + static_cast<int>(random_() % (codes - low + 1));
        definition += "/" + Text(low) + (high > low ? "-" + Text(high) : "");
      }
    }
    definitions_ += definition + ",\n";
    if (banner_.empty() && random_() % 2) {
      banner_ = name;
    } else {
      tables_ += "T #" + name + " = $" + name + Banner() + ",\n";
    }
  }

  // A single-coded variable from the codes of one defined before it, perhaps in the same word.
  void AddRecoded(const std::string& name) {
    if (singles_.empty()) return AddSingle(name);
    const auto& [single, codes] = singles_.back();
    const int low = 1 + static_cast<int>(random_() % codes);
    const int high = low + static_cast<int>(random_() % (codes - low + 1));
    definitions_ += "DS $" + name + " = $" + single + "/" + Text(low) +
                    (high > low ? "-" + Text(high) : "") + ",\n";
    singles_.push_back({name, high - low + 1});
    tables_ += "T #" + name + " = $" + name + Banner() + ",\n";
  }

  // A whole number of 32 or 64 bits, or a real one, whose table gives its statistics.
  void AddNumber(const std::string& name) {
    constexpr std::string_view kKinds[] = {"DI", "DI", "DJ", "DW"};
    definitions_ += std::string(Pick(random_, kKinds)) + " $" + name + " = " +
                    AddColumnOf(name, 3, kNumber) + ",\n";
    tables_ += "T #" + name + " = $" + name + Banner() + ",\n";
    // Now and then the sum of two, whose second operand is loaded while the first one waits.
    if (!numbers_.empty() && random_() % 2) {
      const std::string sum = name + "s";
      definitions_ += "DW $" + sum + " = $" + numbers_.back() + " + $" + name + ",\n";
      tables_ += "T #" + sum + " = $" + sum + Banner() + ",\n";
    }
    numbers_.push_back(name);
  }

  // A jump over some statements, so that a run of definitions breaks in the middle.
  void AddJump(int i) {
    if (!pendingLabel_.empty() || singles_.empty()) return;
    pendingLabel_ = "J" + Text(i);
    definitions_ += "IF $" + singles_.back().first + "/1, GOTO @" + pendingLabel_ + ",\n";
  }

  void AddStatement(int i) {
    const std::string name = "v" + Text(i);
    switch (random_() % 12) {
      case 0:
      case 5:
        AddNumber(name);
        break;
      case 1:
      case 2:
        AddFlagRow(name);
        break;
      case 3:
        AddGathered(name);
        break;
      case 4:
        AddJump(i);
        break;
      case 6:
        AddRecoded(name);
        break;
      default:
        AddSingle(name);
    }
    if (!pendingLabel_.empty() && random_() % 4 == 0) {
      definitions_ += "@" + pendingLabel_ + ",\n";
      pendingLabel_.clear();
    }
  }

  std::string Banner() const { return banner_.empty() ? " *" : " * $" + banner_; }

  std::mt19937 random_;
  bool csv_;
  unsigned layoutSeed_;  // Of the order of the CSV columns and the lengths of the lines.
  bool weighted_ = random_() % 2 == 0;
  // Now and then the tables leave out the records without a value or without an answer.
  std::string tablesFormat_{Pick(random_, kTablesFormats)};
  std::vector<std::string> rows_;
  std::vector<std::string> header_ = {"serial"};
  int column_ = 4;                                    // The last fixed column in use.
  std::vector<std::pair<std::string, int>> singles_;  // With their numbers of codes.
  std::vector<std::string> numbers_;
  std::vector<std::string> csvSingles_;  // Their definitions.
  int codes_ = 0;                        // Of the latest range.
  std::string banner_;
  std::string pendingLabel_;
  std::string definitions_;
  std::string tables_;
};

struct Files {
  std::string data, tables;
  bool operator==(const Files&) const = default;
};

Files RunScript(const std::string& script, const std::string& data, bool csv) {
  Job job;
  job.Write(csv ? "job.csv" : "job.asc", data);
  const int result = job.Run(script, "CE");
  EXPECT_EQ(result, 0) << job.Text("job Listing.txt") << job.log();
  return {job.Read("kfile/job.idf"), job.Read("kfile/job.itf")};
}

// Runs the job with the shortcuts and with the plain instructions.
void ExpectTheFilesOfThePlainInstructions(const std::string& script, const std::string& data,
                                          bool csv) {
  const Files fast = RunScript(script, data, csv);
  Files plain;
  {
    const PlainInstructions off;
    plain = RunScript(script, data, csv);
  }
  ASSERT_FALSE(fast.tables.empty());
  EXPECT_TRUE(fast == plain);
}

Files RunJob(const RandomJob& random, bool csv, std::string_view control) {
  return RunScript(random.Script(control), random.Data(), csv);
}

TEST(Shortcuts, GiveTheFilesThatThePlainInstructionsGive) {
  for (const bool csv : {false, true}) {
    for (int seed = 1; seed <= kJobsOfEachForm; ++seed) {
      const RandomJob random(static_cast<unsigned>(seed), csv);
      // A few of them a record at a time.
      const std::string_view control = seed % 4 == 0 ? "NOLOOP,\n" : "";
      SCOPED_TRACE(random.Script(control));
      const Files fast = RunJob(random, csv, control);
      Files plain, narrow;
      {
        const PlainInstructions off;
        plain = RunJob(random, csv, control);
      }
      {
        const NarrowSweep baseline;
        narrow = RunJob(random, csv, control);
      }
      ASSERT_FALSE(fast.tables.empty());
      EXPECT_TRUE(fast == plain) << (csv ? "CSV" : "fixed") << " job " << seed;
      EXPECT_TRUE(narrow == plain) << (csv ? "CSV" : "fixed") << " job " << seed << ", narrow";
    }
  }
}

constexpr int kRegisterBits = 64;
constexpr int kWordBits = 16;

// A few records of one-character fields, in fixed columns or in CSV, for rows of flags that begin
// at each bit of a word and fill a register from there.
class FlagRowsJob {
 public:
  static constexpr int kRecords = 6;

  explicit FlagRowsJob(bool csv) : csv_(csv), rows_(kRecords) {
    for (int record = 0; record < kRecords; ++record) rows_[record] = {Text(1000 + record)};
  }

  // One field, or CSV column of that name, with the value that `valueOf` gives each record.
  // Answers its column.
  template <typename ValueOf>
  int AddField(const std::string& name, ValueOf valueOf) {
    header_.push_back(name);
    for (int record = 0; record < kRecords; ++record) rows_[record].push_back(valueOf(record));
    return ++column_;
  }

  // The one-bit variable before a row is set in every other record.
  static bool LeadingBitIsSet(int bit, int record) { return (record + bit) % 2 != 0; }
  // The last flag of a row is set in one record and not in the next; the others in every third.
  static bool FlagIsSet(int flag, int flags, int record) {
    return flag == flags ? record % 2 == 0 : (record + flag) % 3 == 0;
  }

  void ExpectTheFilesOfThePlainInstructions() const {
    const std::string script =
        csv_ ? StageOf("CONTROL", "CSVDATA,\nC='job.csv',\n") +
                   StageOf("DATA", "SERIAL NUMBER,\n" + definitions) + StageOf("TABLES", tables)
             : StageOf("CONTROL", "C='job.asc',\n") +
                   StageOf("DATA", "RECORD LENGTH " + Text(column_) +
                                       ",\nSERIAL NUMBER IN COLUMNS 1-4,\n" + definitions) +
                   StageOf("TABLES", tables);
    zq::test::ExpectTheFilesOfThePlainInstructions(script, Data(), csv_);
  }

  std::string definitions, tables;

 private:
  std::string Line(const std::vector<std::string>& fields) const {
    std::string line;
    for (std::size_t i = 0; i < fields.size(); ++i) line += (csv_ && i ? "," : "") + fields[i];
    return line + "\n";
  }

  std::string Data() const {
    std::string data = csv_ ? Line(header_) : "";
    for (const std::vector<std::string>& row : rows_) data += Line(row);
    return data;
  }

  bool csv_;
  std::vector<std::string> header_ = {"serial"};
  std::vector<std::vector<std::string>> rows_;
  int column_ = 4;  // The last in use, behind the serial number.
};

// A row of flag columns is stored a register of four words at a time. Rows that begin at each bit
// of a word and end with the last bit of the register, whose last flag is set in one record and not
// in the next, must store their last code as the plain instructions do.
TEST(Shortcuts, StoreFlagRowsThatEndWithTheRegister) {
  FlagRowsJob job(false);
  for (int offset = 0; offset < kWordBits; ++offset) {
    // Single-coded variables of one bit each, which move the next field `offset` bits on.
    for (int bit = 0; bit < offset; ++bit) {
      const std::string name = "s" + Text(offset) + "_" + Text(bit);
      const int column = job.AddField(
          name, [&](int record) { return FlagRowsJob::LeadingBitIsSet(bit, record) ? "1" : " "; });
      job.definitions += "DS $" + name + " = $" + Text(column) + "/1,\n";
    }
    const int flags = kRegisterBits - offset;
    const std::string name = "m" + Text(offset);
    int first = 0;
    int last = 0;
    for (int flag = 1; flag <= flags; ++flag) {
      last = job.AddField(name + "_" + Text(flag), [&](int record) {
        return FlagRowsJob::FlagIsSet(flag, flags, record) ? "1" : "0";
      });
      if (flag == 1) first = last;
    }
    job.definitions += "DM $" + name + " = $" + Text(first) + "-" + Text(last) + ",\n";
    job.tables += "T #" + name + " = $" + name + " *,\n";
  }
  job.ExpectTheFilesOfThePlainInstructions();
}

// One read of a CSV row of flags serves the pieces into which the register splits it, as far as the
// fields stand side by side. Here the row fills the register from each bit of a word on, and the
// last flag, a piece of its own, stands apart in the line.
TEST(Shortcuts, ReadTheFlagBehindACsvRowAfresh) {
  FlagRowsJob job(true);
  for (int offset = 0; offset < kWordBits; ++offset) {
    const std::string group = "g" + Text(offset);
    // Variables of one bit that take the value 2, so that they join no row of flags of 1.
    for (int bit = 0; bit < offset; ++bit) {
      const std::string name = group + "s" + Text(bit);
      job.definitions += "DS $" + name + " = $*/2,\n";
      job.AddField(
          name, [&](int record) { return FlagRowsJob::LeadingBitIsSet(bit, record) ? "2" : ""; });
    }
    const int flags = kRegisterBits - offset + 1;
    for (int flag = 1; flag <= flags; ++flag) {
      const std::string name = group + "f" + Text(flag);
      job.definitions += "DS $" + name + " = $*/1,\n";
      if (flag == flags) job.AddField(group + "gap", [](int) { return "9"; });
      job.AddField(name, [&](int record) {
        return FlagRowsJob::FlagIsSet(flag, flags, record) ? "1" : "0";
      });
    }
    job.tables += "T #" + group + " = $" + group + "f" + Text(flags) + " *,\n";
  }
  job.ExpectTheFilesOfThePlainInstructions();
}

}  // namespace
}  // namespace zq::test
