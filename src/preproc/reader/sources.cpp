/*
 * Turns file names into numbered sources and moves the reader from one text to another and back.
 * PPAddSource gives a name its number; for a new name, RegisterSource checks the limits and the
 * path, then loads the file or just makes sure that it exists. PPPushSource and PPInsertText build
 * a start position and hand it to PPEnterText, which stacks the place being left on `pp.frames`.
 * PPLeaveText takes the latest place off again.
 */
#include "preproc/reader/sources.h"

#include <utility>

#include "framework/files/paths.h"
#include "framework/files/text_files.h"
#include "framework/messages/reports.h"
#include "framework/text/run_text.h"
#include "preproc/reader/reader.h"
#include "preproc/report.h"
#include "preproc/text_rules.h"

namespace zq::preproc {
namespace {

constexpr std::string_view kPushMark = " --> ";
constexpr std::string_view kPopMark = " <-- ";

// Shows in the report's last characters where reading went into another text, or came back.
void PPTraceMark(ZQPPVARS& pp, std::string_view mark) { pp.ring.Add(mark); }

int LoadSource(ZQPPVARS& pp, const std::string& path, PPSource& source) {
  std::optional<std::string> text = ZQReadScriptFile(pp.run, path, TextEncoding(pp.run));
  if (!text) return PPFailW(pp, ScriptError::UnableToOpenFile, Utf8ToWide(path));
  // The source's text stays null here although the result is 0, so a caller has to look at the
  // text before it pushes the source: StartOf reads through that pointer.
  if (text->empty()) {
    ZQError(pp.run, ScriptError::EmptyFile, Utf8ToWide(path));
  } else {
    source.text = std::make_shared<const std::string>(std::move(*text));
  }
  return 0;
}

int RegisterSource(ZQPPVARS& pp, SourceUse use, std::string_view name) {
  SourceTable& table = pp.sources;
  if (table.entries.size() >= kMaxSources.most) return PPFailLimit(pp, kMaxSources);
  table.nameBytes += name.size() + 1;
  if (table.nameBytes > kMaxSourceNameBytes.most) return PPFailLimit(pp, kMaxSourceNameBytes);

  // LoadSource fills the entry through this reference. Adding another entry could move them all,
  // so none may be added before it returns.
  PPSource& source = table.entries.emplace_back(PPSource{.name = std::string(name)});
  const std::string path = LocateSource(pp.run.zqvars.scriptFolder, name);
  if (CheckInputIsNotOutput(pp.run, path) != 0) return PPFailReported(pp);
  if (use == SourceUse::Load) return LoadSource(pp, path, source);
  if (platform::Files().Exists(path)) return 0;
  return PPFailW(pp, ScriptError::UnableToOpenFile, Utf8ToWide(path));
}

// The two latest callers are left out, so a file may call on itself a couple of times when a skip
// ends that; an endless chain is still caught within a few steps.
bool RefersToItself(const ZQPPVARS& pp, int source) {
  // The caller just left is already in `frames`, below it the earlier ones. If source 1 keeps
  // entering itself, the stack grows to [empty, 1], [empty, 1, 1], [empty, 1, 1, 1]; only the
  // third has a 1 outside its last two places. Adding 2 to `level` avoids the unsigned wrap that
  // `size() - 2` would give on a short stack.
  for (std::size_t level = 0; level + 2 < pp.frames.size(); ++level) {
    if (pp.frames[level].source == source) return true;
  }
  return false;
}

SourcePosition StartOf(SharedText text, int source) {
  // Read before the move below, which leaves `text` null.
  const std::size_t length = text->size();
  return {.text = std::move(text), .line = 1, .end = length, .source = source};
}

}  // namespace

std::string LocateSource(std::string_view scriptFolder, std::string_view name) {
  std::string path = JoinPath(scriptFolder, name);
  if (platform::Files().Exists(path)) return path;
  if (const auto folder = platform::EnvironmentValue("ZOVINS")) {
    std::string second = JoinPath(*folder, name);
    if (platform::Files().Exists(second)) return second;
  }
  // With the file in neither folder, the path in the script's folder is the one that an error
  // message shows.
  return path;
}

std::optional<int> PPAddSource(ZQPPVARS& pp, SourceUse use, std::string_view name) {
  std::u16string key = FoldCase(Utf8ToWide(name));
  if (const auto known = pp.sources.numbers.find(key); known != pp.sources.numbers.end()) {
    return known->second;
  }
  if (RegisterSource(pp, use, name) != 0) return std::nullopt;
  // The entry is in the table by now, so the table's size is its number, 1 for the first. The name
  // is entered only after success.
  const int source = static_cast<int>(pp.sources.entries.size());
  pp.sources.numbers.emplace(std::move(key), source);
  return source;
}

std::string PathInScriptFolder(const ZQPPVARS& pp, std::string_view name) {
  return JoinPath(pp.run.zqvars.scriptFolder, TextToUtf8(pp.run, name));
}

int PPEnterText(ZQPPVARS& pp, SourcePosition place, OnReturn onReturn) {
  if (pp.frames.size() >= kMaxSourceFrames.most) return PPFailLimit(pp, kMaxSourceFrames);
  SourcePosition& left = pp.frames.emplace_back(std::exchange(pp.sourcePos, std::move(place)));
  // `offset` belongs to the next character, so one step back puts it on the last byte read: 41
  // becomes 40. At 0 there is nothing to step back over, and the place is stacked unchanged.
  if (onReturn == OnReturn::PassOver && left.offset > 0) {
    // The command that descends ends in the other text, so it cannot put this flag back itself.
    left.quotes = pp.construct.outerQuotes;
    left.current = kResumeMarker;
    --left.offset;
  }
  PPTraceMark(pp, kPushMark);
  return 0;
}

int PPPushSource(ZQPPVARS& pp, int source, OnReturn onReturn) {
  SourcePosition start = StartOf(SourceOf(pp, source).text, source);
  // Has to be copied before PPEnterText, which replaces `pp.sourcePos`.
  start.current = pp.sourcePos.current;
  if (PPEnterText(pp, std::move(start), onReturn) != 0) return -1;
  if (!RefersToItself(pp, source)) return 0;
  return PPFailW(pp, ScriptError::SelfReference, Utf8ToWide(SourceOf(pp, source).name));
}

int PPInsertText(ZQPPVARS& pp, std::string text, bool brackets, bool quotes) {
  SourcePosition start =
      StartOf(std::make_shared<const std::string>(std::move(text)), kSubstitutedText);
  start.brackets = brackets;
  start.quotes = quotes;
  if (PPEnterText(pp, std::move(start), OnReturn::Deliver) != 0) return -1;
  return PPGetChar(pp);
}

void PPLeaveText(ZQPPVARS& pp) {
  // Needs at least one stacked place, since `back()` on an empty vector is undefined.
  pp.sourcePos = std::move(pp.frames.back());
  pp.frames.pop_back();
  PPTraceMark(pp, kPopMark);
}

}  // namespace zq::preproc
