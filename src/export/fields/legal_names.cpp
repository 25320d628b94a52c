/*
 * Decides which variable names may stand and replaces the others with a prefix and a number.
 * EX_LegaliseName and ScoreName share one NameRegister, which holds the names in use across the
 * export and the renamings for the Map file. A name is judged against those taken before it, so
 * the first of two equal names is the one kept. SasDataSetName stands apart and registers nothing.
 */
#include "export/fields/legal_names.h"

#include <algorithm>

#include "framework/text/strings.h"

namespace zq::exporter {
namespace {

constexpr std::string_view kSpssReserved[] = {"all", "and", "by",  "eq", "ge", "gt",  "le",
                                              "lt",  "ne",  "not", "or", "to", "with"};
constexpr std::string_view kSasReserved[] = {"all"};
// A CSV header takes any name, but two columns of the same name could not be told apart.
constexpr char kHeaderPrefix = '@';

struct NameRules {
  std::span<const std::string_view> reserved;
  std::string_view punctuation;  // Allowed behind the first letter.
  std::string_view mended;       // Characters that become ...
  char substitute;               // ... this one.
  char numberedPrefix;
  std::size_t longest;
};

NameRules RulesOf(const ExportFormat& format) {
  constexpr std::size_t kOldLongest = 8;
  if (format.type == ExportType::Spss) {
    // The substitute is itself among the allowed punctuation, so a mended name can pass
    // IsWellFormed: Q1/2 becomes Q1#2 for SPSS and Q1_2 for SAS.
    return {kSpssReserved, "@._$#", "%/", '#', '@', format.variant < kSpss12 ? kOldLongest : 64};
  }
  return {kSasReserved, "_", "%/.", '_', '_', format.variant < kSas8 ? kOldLongest : 32};
}

std::string Mended(const NameRules& rules, std::string name) {
  // The first character is not mended. SPSS allows a point inside a name but can take one at the
  // end as the end of the command, so Q1. becomes Q1#.
  for (std::size_t i = 1; i < name.size(); ++i) {
    const bool finalPoint = name[i] == '.' && i + 1 == name.size();
    if (finalPoint || rules.mended.find(name[i]) != name.npos) name[i] = rules.substitute;
  }
  return name;
}

bool IsNameCharacter(const NameRules& rules, char c) {
  return IsLetter(c) || IsDigit(c) || rules.punctuation.find(c) != std::string_view::npos;
}

bool IsWellFormed(const NameRules& rules, const std::string& name) {
  return !name.empty() && IsLetter(name.front()) &&
         std::ranges::all_of(name, [&](char c) { return IsNameCharacter(rules, c); }) &&
         std::ranges::count(rules.reserved, ToLower(name)) == 0;
}

// Takes the names of all the fields, or none.
bool Take(NameRegister& names, const std::string& name, int count) {
  std::vector<std::string> wanted;
  for (int slot = 1; slot <= count; ++slot) {
    // Lower case makes Q1 and q1 the same name, as they are to SPSS and SAS. A split variable
    // takes Q5_1, Q5_2 and so on, but not Q5 itself.
    wanted.push_back(ToLower(SlotName(name, slot, count)));
    if (names.taken.contains(wanted.back())) return false;
  }
  names.taken.insert(wanted.begin(), wanted.end());
  return true;
}

// In SPSS and SAS no name that was kept begins with the prefix, so the first number is free. A CSV
// name can be anything, so a number that a name already has is passed over.
std::string Renamed(NameRegister& names, char prefix, const std::string& name, int count) {
  std::string numbered;
  do {
    numbered = prefix + std::to_string(++names.lastNumber);
  } while (!Take(names, numbered, count));
  names.renamings.push_back(name + " Renamed " + numbered);
  return numbered;
}

}  // namespace

std::string SlotName(const std::string& varName, int slot, int count) {
  return count > 1 ? varName + '_' + std::to_string(slot) : varName;
}

std::string EX_LegaliseName(ExportCtx& ex, const std::string& name, const ExportField& field,
                            int count) {
  if (ex.format.HasHeader()) {
    return Take(ex.names, name, count) ? name : Renamed(ex.names, kHeaderPrefix, name, count);
  }
  if (ex.format.type != ExportType::Spss && ex.format.type != ExportType::Sas) return name;
  const NameRules rules = RulesOf(ex.format);
  const std::string mended = Mended(rules, name);
  // A multi-coded variable keeps room for a slot number even when it is not split: 12 codes need
  // _12, so under a limit of 8 the name may have 5 characters.
  const std::size_t suffixLength =
      field.kind == VarType::Multi ? 1 + std::to_string(std::max(field.length, count)).size() : 0;
  // Take comes last because it enters the name; one refused for its form or length must not stay
  // taken.
  const bool kept = IsWellFormed(rules, mended) && mended.size() + suffixLength <= rules.longest &&
                    Take(ex.names, mended, count);
  return kept ? mended : Renamed(ex.names, rules.numberedPrefix, name, count);
}

std::string ScoreName(ExportCtx& ex, const std::string& varName) {
  const NameRules rules = RulesOf(ex.format);
  const std::string name = varName + "SCORE";
  // The variable's name has been made legal before, so only length and use are tested: Q1SCORE has
  // 7 characters and fits a limit of 8, Q1234SCORE does not.
  const bool kept = name.size() <= rules.longest && Take(ex.names, name, 1);
  return kept ? name : Renamed(ex.names, rules.numberedPrefix, name, 1);
}

std::string SasDataSetName(const ExportFormat& format, std::string_view text) {
  const NameRules rules = RulesOf(format);
  std::string name = text.empty() || IsDigit(text.front()) ? "_" : "";
  for (const char c : text) {
    // The text 2024 wave-3 becomes _2024_wave_3. Passing over continuation bytes gives a UTF-8
    // character of several bytes one substitute at most.
    if (!IsContinuationByte(c)) name += IsNameCharacter(rules, c) ? c : rules.substitute;
  }
  return name.substr(0, rules.longest);
}

}  // namespace zq::exporter
