// The commands that take a text file: *INCLUDE and *LINES.

#include <algorithm>

#include "framework/files/paths.h"
#include "framework/text/run_text.h"
#include "preproc/commands/commands.h"
#include "preproc/indexes.h"
#include "preproc/loops.h"
#include "preproc/reader/reader.h"
#include "preproc/reader/sources.h"

namespace zq::preproc {
namespace {

constexpr std::size_t kMaxIncludeNameLength = 780;

std::int32_t CountLineFeeds(const SharedText& text) {
  if (!text) return 0;
  return static_cast<std::int32_t>(std::ranges::count(std::string_view(text->c_str()), '\n'));
}

}  // namespace

// *INCLUDE file
int PPInclude(ZQPPVARS& pp) {
  const std::optional<std::string> name = PPGetText(pp, kMaxIncludeNameLength);
  if (!name || PPCheckClose(pp) != 0) return -1;
  const std::optional<int> source =
      PPAddSource(pp, SourceUse::Load, AddDefaultExt(TextToUtf8(pp.run, *name), ".stp"));
  if (!source) return -1;
  return SourceOf(pp, *source).text ? PPPushSource(pp, *source, OnReturn::PassOver) : 0;
}

// *LINES name "=" file
int PPCountFileLines(ZQPPVARS& pp) {
  PPIndex* index = PPReadTarget(pp, Purpose::Plain);
  if (!index || PPMatchWord(pp, "=") != 0) return -1;
  const std::optional<std::string> name = PPGetText(pp, kMaxFileNameLength);
  if (!name) return -1;

  PPSetIndexNumber(*index, std::nullopt);
  const std::string path = PathInScriptFolder(pp, *name);
  if (!platform::Files().Exists(path)) return 0;
  const std::size_t knownSources = pp.sources.entries.size();
  const std::optional<int> source = PPAddSource(pp, SourceUse::Load, path);
  if (!source) return -1;

  // An empty file leaves the index without a value only the first time, when it is reported.
  const SharedText& text = SourceOf(pp, *source).text;
  const bool isNew = pp.sources.entries.size() > knownSources;
  if (text || !isNew) PPSetIndexNumber(*index, CountLineFeeds(text));
  return 0;
}

}  // namespace zq::preproc
