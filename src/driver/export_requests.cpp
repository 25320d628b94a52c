#include "driver/export_requests.h"

#include <algorithm>
#include <span>

#include "framework/files/paths.h"
#include "framework/messages/reports.h"
#include "framework/text/strings.h"
#include "platform/code_page.h"

namespace zq {
namespace {

struct ExportKeyword {
  std::string_view word;
  ExportType type;
  int variant;
};

// No type may be requested twice, so a run has fewer requests than there are keywords.
constexpr ExportKeyword kExportKeywords[] = {
    {"<>", ExportType::Ask, 0},          {"CSV", ExportType::Csv, 2},
    {"QUANTUM", ExportType::Quantum, 1}, {"ZORVA", ExportType::Zorva, 1},
    {"SORVANE", ExportType::Sorvane, 1}, {"TAMBLEX", ExportType::Sorvane, 1},
    {"SAS", ExportType::Sas, 2},         {"SPSS", ExportType::Spss, 4},
    {"SSS", ExportType::TripleS, 4},     {"RVQM", ExportType::Rvqm, 1},
};

bool Accept(std::string_view& text, std::string_view wanted) {
  if (!StartsWithNoCase(text, wanted)) return false;
  text.remove_prefix(wanted.size());
  return true;
}

const ExportKeyword* TakeKeyword(std::string_view& text) {
  const std::string_view word = text.substr(0, text.find_first_of("(;"));
  text.remove_prefix(word.size());
  for (const ExportKeyword& keyword : kExportKeywords) {
    if (EqualsNoCase(word, keyword.word)) return &keyword;
  }
  return nullptr;
}

// Up to the first ')' outside quotes, which is taken too.
std::string TakePath(std::string_view& text) {
  std::string path;
  for (bool quoted = false; !text.empty();) {
    const char c = text.front();
    text.remove_prefix(1);
    if (c == ')' && !quoted) break;
    if (c == '\'') {
      quoted = !quoted;
    } else {
      path += c;
    }
  }
  return path;
}

int Refuse(RunContext& run, ScriptError error, std::string_view subject = "EXPORT") {
  ZQError(run, error, Utf8ToWide(subject));
  return -1;
}

int AddRequest(RunContext& run, std::string_view& text) {
  const ExportKeyword* keyword = TakeKeyword(text);
  if (!keyword) return Refuse(run, ScriptError::FaultyRcpKeyword);
  if (std::ranges::count(run.zqvars.exports, keyword->type, &ExportEntry::type) > 0) {
    return Refuse(run, ScriptError::DuplicateRcpKeyword);
  }

  ExportEntry entry{keyword->type, keyword->variant};
  if (Accept(text, "(DTV=")) {
    entry.dtvPath = SetExt(JoinPath(run.zqvars.scriptFolder, TakePath(text)), ".dtv");
    if (!platform::Files().Exists(entry.dtvPath)) {
      return Refuse(run, ScriptError::DtvFileMissing, entry.dtvPath);
    }
  }
  if (!text.empty() && !Accept(text, ";")) return Refuse(run, ScriptError::FaultyRcpKeyword);
  run.zqvars.exports.push_back(std::move(entry));
  return 0;
}

}  // namespace

std::string ExportKeywordList() {
  std::string list;
  // The dialog's "<>" comes last.
  for (const ExportKeyword& keyword : std::span(kExportKeywords).subspan(1)) {
    list.append(keyword.word).append(", ");
  }
  return list.append("or ").append(kExportKeywords[0].word);
}

int AddExportRequests(RunContext& run, std::string_view text) {
  while (!text.empty()) {
    if (AddRequest(run, text) != 0) return -1;
  }
  return 0;
}

}  // namespace zq
