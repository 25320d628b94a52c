// A script that is compiled but not run, and what the compiler made of it.
#pragma once

#include <gmock/gmock.h>

#include <string>
#include <string_view>
#include <vector>

#include "formats/code/instruction_set.h"
#include "formats/code/table_directory.h"
#include "formats/code/variable_directory.h"
#include "formats/labels/text_item.h"
#include "support/job.h"
#include "support/script_text.h"

namespace zq::test {

// The constructor does all the work: it writes the script, compiles it, and opens the code and
// labels files in run_. The accessors then read from those files afresh at each call, most of them
// starting from a header. result(), Listing() and Diagnostics() do not need the files and also
// serve for a script that fails.
class Compilation {
 public:
  // The stages follow a control section of two lines.
  explicit Compilation(std::string_view stages, std::string_view parameters = "")
      : Compilation(ownJob_, "job", stages, parameters) {}

  Compilation(Job& job, const std::string& name, std::string_view stages,
              std::string_view parameters = "")
      : job_(job), name_(name) {
    job.Write(name + ".stp", "START CONTROL,\nFINISH CONTROL,\n" + std::string(stages));
    result_ = job.RunFile(name + ".stp", "C " + std::string(parameters));
    // Without a labels file neither unit is opened, and only the accessors that do not read them
    // can be used.
    if (!job.Exists("kfile/" + name + ".ilf")) return;
    EXPECT_EQ(FLOPEN(run_, FileUnit::Code, job.Path("kfile/" + name + ".icf")), 0);
    EXPECT_EQ(FLOPEN(run_, FileUnit::Labels, job.Path("kfile/" + name + ".ilf")), 0);
  }

  int result() const { return result_; }
  const Job& job() const { return job_; }
  std::string Listing() const { return job_.Text(name_ + " Listing.txt"); }

  // The message numbers in the listing, in order.
  std::vector<RunMessage> Diagnostics() const {
    std::vector<RunMessage> found;
    const std::string listing = Listing();
    for (auto at = listing.find("\n>>"); at != listing.npos; at = listing.find("\n>>", at + 1)) {
      if (listing[at + 3] != ' ') found.push_back(RunMessage{std::stoi(listing.substr(at + 4, 5))});
    }
    return found;
  }

  CodeFileHeader Header() { return ReadCodeFileHeader(run_, FileUnit::Code).value(); }
  StageHeader Stage(std::size_t index) {
    return ReadStageHeader(run_, FileUnit::Code, Header(), index).value();
  }
  std::vector<CardType> CardTypes() {
    return ReadCardTypes(run_, FileUnit::Code, Stage(0)).value();
  }

  std::vector<Words> Instructions(std::size_t stage) {
    const Words code = ReadStageCode(run_, FileUnit::Code, Stage(stage)).value();
    std::vector<Words> instructions;
    // The loop ends when InstructionLength gives 0. Lengths of 3 and 2 in five words give two
    // instructions, copied because `code` ends with this call.
    for (std::span rest(code); const std::size_t length = InstructionLength(rest);) {
      instructions.emplace_back(rest.begin(), rest.begin() + length);
      rest = rest.subspan(length);
    }
    return instructions;
  }

  std::vector<VarDirEntry> Variables(std::size_t stage) {
    return ReadStageVariables(run_, FileUnit::Code, Header(), Stage(stage)).value();
  }
  VarDirEntry Variable(std::string_view name, std::size_t stage = 0) {
    return Named(Variables(stage), name);
  }
  TableDirEntry Table(std::string_view name) {
    const CodeFileHeader header = Header();
    return Named(
        ReadTableDirectory(run_, FileUnit::Code, header.tableDirectoryPos, header.tableCount)
            .value(),
        name);
  }

  LabelsFileHeader LabelsHeader() { return ReadLabelsFileHeader(run_, FileUnit::Labels).value(); }
  TextItem Item(FilePosition position) {
    return ReadTextItem(run_, FileUnit::Labels, position).value();
  }
  std::vector<OptionPair> Options(FilePosition position) {
    // Position 0 means that there is no record, here and in Text.
    if (position == 0) return {};
    return ReadFormatRecord(run_, FileUnit::Labels, position).value();
  }
  PunchOrder Order() {
    return ReadOrderRecord(run_, FileUnit::Labels, LabelsHeader().orderRecordPos).value();
  }

  // A text with "|" between the lines of an element and its level after it: "Age|in years{3}".
  std::string Text(FilePosition position) {
    if (position == 0) return "";
    std::string text;
    for (const TextElement& element : Item(position).elements) {
      for (const std::string& line : element.lines) text += line + '|';
      // Replaces the "|" after the element's last line: "Age|in years|" becomes "Age|in years{",
      // and the level completes it to "{3}". This counts on at least one line in an element.
      text.back() = '{';
      text += std::to_string(static_cast<int>(element.level)) + '}';
    }
    return text;
  }
  std::string Text(const TableDirEntry& table, std::uint32_t TableDirEntry::*text) {
    return Text(table.LabelsPosition(table.*text));
  }
  std::string Text(const TableDirEntry& table, SpecialText special) {
    // Two steps: the table points to a directory of its special texts, whose entry then gives the
    // text's own position.
    const FilePosition directory = table.LabelsPosition(table.specialTexts);
    return Text(
        table.LabelsPosition(ReadSpecialTexts(run_, FileUnit::Labels, directory).value()[special]));
  }

 private:
  // Returns a copy, as the callers pass temporary vectors. An unknown name gives an index equal to
  // the size, for which at() throws.
  template <typename Entry>
  static Entry Named(const std::vector<Entry>& entries, std::string_view name) {
    return entries.at(std::ranges::find(entries, name, &Entry::name) - entries.begin());
  }

  Job ownJob_;
  // Refers to ownJob_ or to the caller's job, which must then outlive this object.
  Job& job_;
  std::string name_;
  int result_ = 0;
  RunContext run_;
};

// Statements with the diagnostics that they, and they alone, must bring.
struct DiagnosticCase {
  std::string statements;
  std::vector<RunMessage> expected;
};

// Compiles each case by itself, between `before` and `after`.
inline void ExpectDiagnostics(std::string_view before, const std::vector<DiagnosticCase>& cases,
                              std::string_view after, std::string_view parameters = "") {
  for (const auto& [statements, expected] : cases) {
    const Compilation compilation(
        std::string(before) + '\n' + statements + '\n' + std::string(after), parameters);
    // One message above a warning is enough for the result -1; warnings alone, or an empty list,
    // expect 0.
    const bool failing = std::ranges::any_of(
        expected, [](RunMessage message) { return SeverityOf(message) > Severity::Warning; });
    // Order and number count too, so a message that comes twice must be listed twice.
    EXPECT_EQ(compilation.Diagnostics(), expected) << compilation.Listing();
    EXPECT_EQ(compilation.result(), failing ? -1 : 0) << statements;
  }
}

}  // namespace zq::test

namespace zq {

// GoogleTest finds this by argument-dependent lookup, so it stands in zq and not in zq::test.
inline void PrintTo(RunMessage message, std::ostream* out) { *out << RunMessageText(message); }

}  // namespace zq
