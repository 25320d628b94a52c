/*
 * Reads index names from the script, resolves them to entries of the index table, and keeps an
 * entry's number and text in step. Reading and resolving are separate, so a name that is already
 * at hand can go straight to PPAddNameText or PPFindNameText. Adding creates an unknown name and
 * insists on the purpose; finding refuses an unknown name and accepts any purpose. Both follow a
 * Parameter to its alias. A refusal is reported through pp and comes back as a null pointer.
 */
#include "preproc/indexes.h"

#include <algorithm>
#include <utility>

#include "framework/text/strings.h"
#include "preproc/reader/reader.h"
#include "preproc/reader/sources.h"
#include "preproc/report.h"
#include "preproc/text_rules.h"

namespace zq::preproc {
namespace {

PPIndex* Lookup(const ZQPPVARS& pp, std::string_view name) {
  const auto found = pp.indexes.byName.find(FoldNameCase(pp.run, name));
  return found == pp.indexes.byName.end() ? nullptr : found->second;
}

PPIndex* Refuse(ZQPPVARS& pp, ScriptError error, std::string_view name) {
  PPFail(pp, error, name);
  return nullptr;
}

// The caller must have found the name absent: emplace does not replace an existing key, so a
// second entry of the same name could not be reached.
PPIndex* Append(ZQPPVARS& pp, std::string_view name, Purpose purpose) {
  IndexTable& table = pp.indexes;
  if (table.entries.size() >= kMaxIndexes.most) {
    PPFailLimit(pp, kMaxIndexes);
    return nullptr;
  }
  // The ordinal is the table's size before the addition, so the first index gets 0. The map keeps
  // the entry's address, and callers hold it too, so entries must not move when the table grows.
  PPIndex& index = table.entries.emplace_back(
      PPIndex{.name = std::string(name), .purpose = purpose, .ordinal = table.entries.size()});
  table.byName.emplace(FoldNameCase(pp.run, name), &index);
  return &index;
}

// Blanks do not end a name, but in [*DATA brands CSV='file'] one must, or the letters that announce
// the file would become part of it.
bool AtCsvKeyword(const ZQPPVARS& pp) {
  const SourcePosition& place = pp.sourcePos;
  // The offset is that of the next unread character. The current one therefore stands at offset -
  // 1 and the one before it at offset - 2, which must be a blank.
  if (ToUpper(place.current) != 'C' || place.offset < 2) return false;
  if ((*place.text)[place.offset - 2] != ' ') return false;
  const std::string_view rest = UnreadText(place);
  if (!StartsWithNoCase(rest, "SV")) return false;
  // Blanks may stand between the keyword and its "=": both CSV='f' and CSV ='f' qualify, while
  // CSVX='f' does not.
  const std::size_t next = rest.find_first_not_of(' ', 2);
  return next != std::string_view::npos && rest[next] == '=';
}

// A letter beyond ASCII takes several bytes in UTF-8; the rest of them follow the current one.
std::size_t CurrentLetterLength(const ZQPPVARS& pp) {
  constexpr std::size_t kLongestCharacter = 4;
  const char current = Current(pp);
  if (IsAscii(std::string_view(&current, 1))) return IsLetter(current) ? 1 : 0;
  // The current character has already been taken from the text, so it is put back in front of the
  // unread bytes to make a whole UTF-8 sequence.
  const std::string bytes =
      current + std::string(UnreadText(pp.sourcePos).substr(0, kLongestCharacter - 1));
  return LetterLength(pp.run, bytes);
}

int ReadName(ZQPPVARS& pp, Purpose purpose, std::string& name) {
  // Expanded before the first character and again after each one, so a construct may supply any
  // part of the name.
  if (PPExpandNested(pp) != 0) return -1;
  const bool dataSet = purpose == Purpose::DataSet;
  std::size_t letter = CurrentLetterLength(pp);
  const bool alphabetic = letter > 0;
  // Only a data set may have a number for its name, and that may not begin with 0. Such a name
  // takes digits alone: "12a" is read as 12, with the reader left on the "a".
  if (!alphabetic && !(dataSet && IsDigit(Current(pp)) && Current(pp) != '0')) {
    return PPErrorAtChar(pp, ScriptError::FaultyIndexStart);
  }
  do {
    // A digit has a letter length of 0 but still takes one byte.
    const std::size_t length = std::max<std::size_t>(letter, 1);
    // The limit counts bytes, and the whole letter is tested before any of it is added, so a name
    // never ends inside a letter.
    if (name.size() + length > kMaxIndexNameLength) {
      pp.ring.Add(UnreadText(pp.sourcePos).substr(0, length - 1));  // The rest of the letter.
      return PPFail(pp, ScriptError::IndexNameTooLong, name);
    }
    for (std::size_t taken = 0; taken < length; ++taken) {
      name += Current(pp);
      if (PPGetChar(pp) != 0) return -1;
    }
    if (PPExpandNested(pp) != 0) return -1;
    if (dataSet && AtCsvKeyword(pp)) break;
    letter = alphabetic ? CurrentLetterLength(pp) : 0;
  } while (IsDigit(Current(pp)) || letter > 0);
  return 0;
}

}  // namespace

bool PPAtLetter(const ZQPPVARS& pp) { return CurrentLetterLength(pp) > 0; }

std::optional<std::string> PPReadName(ZQPPVARS& pp, Purpose purpose) {
  std::string name;
  if (ReadName(pp, purpose, name) != 0) return std::nullopt;
  return name;
}

PPIndex* PPAddNameText(ZQPPVARS& pp, std::string_view name, Purpose purpose) {
  PPIndex* index = Lookup(pp, name);
  if (!index) return Append(pp, name, purpose);
  // A Parameter stands for the index it is bound to. If it has no alias, the pointer becomes null
  // and the name is refused below as one of another purpose.
  if (index->purpose == Purpose::Parameter && purpose != Purpose::Parameter) index = index->alias;
  if (index && index->purpose == purpose) return index;
  return Refuse(pp, ScriptError::IndexPurposeDiffers, name);
}

PPIndex* PPAddName(ZQPPVARS& pp, Purpose purpose) {
  const std::optional<std::string> name = PPReadName(pp, purpose);
  return name ? PPAddNameText(pp, *name, purpose) : nullptr;
}

PPIndex* PPFindNameText(ZQPPVARS& pp, std::string_view name) {
  PPIndex* index = Lookup(pp, name);
  if (!index) return Refuse(pp, ScriptError::FaultyIndexName, name);
  // The purpose is not checked here; a caller that needs a certain one must test it, and can
  // report with PPFailPurpose.
  if (index->purpose != Purpose::Parameter) return index;
  return index->alias ? index->alias : Refuse(pp, ScriptError::IndexPurposeDiffers, name);
}

PPIndex* PPFindName(ZQPPVARS& pp) {
  const std::optional<std::string> name = PPReadName(pp, Purpose::Plain);
  return name ? PPFindNameText(pp, *name) : nullptr;
}

bool PPIsKnownName(const ZQPPVARS& pp, std::string_view name) {
  return Lookup(pp, name) != nullptr;
}

int PPFailPurpose(ZQPPVARS& pp, const PPIndex& index) {
  return PPFail(pp, ScriptError::IndexPurposeDiffers, index.name);
}

// Fails for an index that holds a text such as "abc", which has no number, although PPIndexText
// would succeed on it.
std::optional<std::int32_t> PPIndexNumber(ZQPPVARS& pp, const PPIndex& index) {
  if (!index.number) PPFail(pp, ScriptError::IndexNotSet, index.name);
  return index.number;
}

std::optional<std::string> PPIndexText(ZQPPVARS& pp, const PPIndex& index) {
  if (!index.text) PPFail(pp, ScriptError::IndexNotSet, index.name);
  return index.text;
}

// Sets both forms together: 7 also gives the text "7", and an empty number clears the text as
// well.
void PPSetIndexNumber(PPIndex& index, std::optional<std::int32_t> number) {
  index.number = number;
  if (number) {
    index.text = std::to_string(*number);
  } else {
    index.text.reset();
  }
}

void PPSetIndexText(PPIndex& index, std::string text) {
  // Parsed before the text is moved away. An empty text leaves the index without a number but
  // still counts as a text that is set.
  index.number = text.empty() ? std::nullopt : PPParseInteger(text);
  index.text = std::move(text);
}

}  // namespace zq::preproc
