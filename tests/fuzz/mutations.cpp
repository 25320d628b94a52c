/*
 * Changes the files of a fuzzing job in ways that are likely to get past the first checks of the
 * program. MutateScript, MutateText and MutateBinary each pick one change from a weighted choice
 * and apply it in place. Changes to scripts build on small helpers that find names and numbers as
 * tokens, expand templates from the word lists and fit the names in a piece to the script that
 * receives it. All choices are drawn from the Random passed in, apart from those that the fuzzer's
 * own mutator makes.
 */
#include "fuzz/mutations.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <string_view>
#include <vector>

#include "framework/format_options.h"
#include "framework/text/strings.h"

// Supplied by libFuzzer. It changes the data in place, may grow it up to maxSize and returns the
// new size.
extern "C" std::size_t LLVMFuzzerMutate(std::uint8_t* data, std::size_t size, std::size_t maxSize);

namespace zq::test {
namespace {

// Each of these lists is separated by blanks.
constexpr std::string_view kEdgeNumbers =
    "0 0 1 1 2 3 -1 -2 0.5 12 13 16 17 32 33 64 80 81 99 100 255 256 1000 4000 4001 5000 30000 "
    "32767 32768 -32768 65535 65536 350000 999999999 2147483647 2147483648 -2147483648 4294967296 "
    "9223372036854775807 99999999999999999999 1E308 -1E308 1E-320 .0000000001 U";
// Values listed more than once are drawn more often.
constexpr std::string_view kOptionValues =
    "0 1 1 1 2 2 2 3 3 4 5 6 7 8 9 10 11 12 15 20 40 50 95 100 255 999 9999 32767 -1 -2 -3 -100 "
    "-32767 U";
constexpr std::string_view kFunctions =
    "EXP10 EXP LOG10 LOG SQRT RAND SIN COS ATAN FRP TRUN ROUND VALUE JUL CAL MAX MIN SIGD SIGE "
    "SIGI RNK STA TSTA TEX TVAL TNEG RIM WMAX WMIN TSUM TAVG TMAX TMIN TMODE TMED CLEN INDEX STR";
// In these two, "?" stands for a number and "~" for format options.
constexpr std::string_view kLabelPieces =
    "; ;; * \\ ^ ` é 日本 <A> <B> <C?> <D?> <E> <F=~> <G> <G=~> <H?> <I?> <K=~> <L?> <O> <O?> <P> "
    "<Q> <R1B> <R1E> <R2B> <R2E> <R1N> <R3P> <S> <S=~> <T> <U> <V?> <X> <Y> <Z> <JL> <JC> <JR> "
    "<J+> <ML?> <MR?> <MLW?> <MRW?> <&PAG> <&TID> <&TPHID> <&TOTALCELL> <&CONTINUATION> <&SHEET=a>";
// Only blanks separate the pieces, so a piece that needs white space inside uses a tab.
constexpr std::string_view kStatementPieces =
    ", . .. - + * / // ( ) = : ' < > N U B E R T F $$ $? $?-? /? /?-? /?..? *? +? (?) (?:?) (?,?) "
    "(R?) (C?) (R?-?,C?-?) (F=~) .BY.$A .AND.$A .OR.$A .NOT. .$A ,$A +$A *$A /$A ($A) (#A) +#A "
    "/#A @ & THEN, [ ] [?] [*DO\ti=1:?] [*END\ti] [i]";
constexpr std::string_view kRunParameters =
    "CSV CSV2002 XTABML TOC INX XREF INFO UNICODE UNITEXT ASCII BINARYDATA FIXEDREAD UNDEFINED BRA "
    "BRP BIG UPC TERSE TIDY OLDJY ROUNDTOEVEN SHORTCHARTEST XNOTTEMP NORPT NOLST STRIPLST STRIPRPT "
    "LSUM PRINTITF FIRSTPAGE MINSHOW=1 MAXREC=2 RPTLPP=1 RPTSPL=1 CARDCOLS=10 MARKERSEP3 "
    "CC=FORTRAN CHARSET=JAPAN EXPORT=CSV "
    "EXPORT=SPSS EXPORT=SAS EXPORT=SSS EXPORT=QUANTUM EXPORT=RVQM EXPORT=ZORVA EXPORT=SORVANE";

std::string WordOf(std::string_view words, Random& random) {
  return std::string(OneOf(Split(words, ' '), random));
}

// The end counts as a place too, which also keeps the divisor above zero for an empty text.
std::size_t PlaceIn(const std::string& text, Random& random) {
  return random() % (text.size() + 1);
}

// Just behind the next of the characters, or else at the end.
std::size_t Behind(std::string_view characters, const std::string& text, std::size_t from) {
  // A start beyond the end finds nothing and gives the end as well; Splice relies on that.
  const std::size_t found = text.find_first_of(characters, from);
  return found == std::string::npos ? text.size() : found + 1;
}

// Where a statement or a record is likely to begin.
std::size_t NextBreak(const std::string& text, std::size_t from, Random& random) {
  return Behind(random() % 2 == 0 ? "\n" : ",\n", text, from);
}

// A position in the text it was found in, good only until something before it changes length.
struct Token {
  std::size_t start, length;
};

// Finds runs of digits without sign or point, so "-3.5" gives two tokens, 3 and 5. The loops may
// look at text[size()], which is a NUL and ends every run.
std::vector<Token> Numbers(const std::string& text) {
  std::vector<Token> found;
  for (std::size_t at = 0; at < text.size(); ++at) {
    const std::size_t start = at;
    while (IsDigit(text[at])) ++at;
    if (at > start) found.push_back({start, at - start});
  }
  return found;
}

// The names that follow the mark, such as "$" for variables.
std::vector<Token> Names(const std::string& text, char mark) {
  std::vector<Token> found;
  for (std::size_t at = text.find(mark); at != std::string::npos; at = text.find(mark, at)) {
    const std::size_t start = ++at;
    // The search goes on from this very character, so in "$$A" the second mark still finds its
    // name.
    if (!IsLetter(text[at])) continue;
    while (IsLetter(text[at]) || IsDigit(text[at]) || text[at] == '_') ++at;
    found.push_back({start, at - start});
  }
  return found;
}

void ReplaceOne(std::string& text, const std::vector<Token>& tokens, std::string_view replacement,
                Random& random) {
  if (tokens.empty()) return;
  const Token token = OneOf(tokens, random);
  text.replace(token.start, token.length, replacement);
}

std::string NameFrom(const std::string& script, char mark, Random& random) {
  const std::vector<Token> names = Names(script, mark);
  // A script without such names still gets a usable one.
  if (names.empty()) return "A";
  const Token name = OneOf(names, random);
  return script.substr(name.start, name.length);
}

// The first name is often being defined, and so is kept more often than the others.
void TakeNamesFrom(const std::string& script, std::string& piece, Random& random) {
  for (const char mark : {'$', '#'}) {
    std::vector<Token> names = Names(piece, mark);
    // Works from the last name to the first, because a replacement of another length would shift
    // the tokens behind it.
    for (; !names.empty(); names.pop_back()) {
      // In "$A=$B+$C" both C and B are replaced, and A is kept half of the time. A piece without
      // "=" is treated alike, since npos is greater than any position.
      if (names.size() == 1 && piece.find('=') > names[0].start && random() % 2 == 0) break;
      piece.replace(names.back().start, names.back().length, NameFrom(script, mark, random));
    }
  }
}

std::string SomeNumber(Random& random) {
  return random() % 2 == 0 ? std::to_string(random() % 10) : WordOf(kEdgeNumbers, random);
}

std::string SomeOptions(Random& random) {
  std::string options;
  for (auto count = 1 + random() % 5; count > 0;) {
    const OptionInfo& option = OneOf(kOptions, random);
    // Does not count, so another option is drawn in its place and the total stays between 1 and 5.
    if (option.kind == OptionKind::Unused) continue;
    // A switch that is on by default is written with an N, since naming it plainly would change
    // nothing.
    if (option.kind == OptionKind::Logical && option.defaultValue != 0) options += 'N';
    options += option.code;
    if (option.kind == OptionKind::Numeric) options += WordOf(kOptionValues, random);
    if (option.kind == OptionKind::Character) options += '\'' + WordOf("\t . 0 x é", random) + '\'';
    if (--count > 0) options += '/';
  }
  return options;
}

std::string SomePiece(std::string_view pieces, Random& random) {
  std::string piece;
  // Each placeholder is filled on its own: "$?-?" may become "$3-80".
  for (const char c : WordOf(pieces, random)) {
    piece += c == '?' ? SomeNumber(random) : c == '~' ? SomeOptions(random) : std::string(1, c);
  }
  return piece;
}

// Mutates a short stretch as the fuzzer itself would.
void MutateStretch(std::string& bytes, std::size_t start, bool keepLength) {
  constexpr std::size_t kStretch = 32;
  // The start must not lie beyond the end, or the subtraction would wrap around.
  const std::size_t length = std::min(kStretch, bytes.size() - start);
  // At the end of the bytes there is no length to keep, and the mutator would be given no room at
  // all. The stretch may then grow instead.
  keepLength = keepLength && length > 0;
  std::string stretch = bytes.substr(start, length);
  stretch.resize(keepLength ? length : 2 * kStretch);
  const std::size_t mutated =
      LLVMFuzzerMutate(reinterpret_cast<std::uint8_t*>(stretch.data()), length, stretch.size());
  // With the length kept, the mutator's returned size is ignored and as many bytes go back as were
  // taken, so nothing behind them moves.
  bytes.replace(start, length, stretch, 0, keepLength ? length : mutated);
}

void ChangeBytes(std::string& text, Random& random) {
  MutateStretch(text, PlaceIn(text, random), random() % 2 == 0);
}

void ChangeNumber(std::string& text, Random& random) {
  ReplaceOne(text, Numbers(text), SomeNumber(random), random);
}

// Removes from one break to the next. If the first break is already the end, nothing is removed.
void RemovePart(std::string& text, Random& random) {
  const std::size_t start = NextBreak(text, PlaceIn(text, random), random);
  text.erase(start, NextBreak(text, start, random) - start);
}

void CopyPart(std::string& text, Random& random) { Splice(text, std::string(text), random); }

// Reaches the limits on lengths, counts and nesting.
void RepeatStretch(std::string& text, Random& random) {
  const std::size_t start = PlaceIn(text, random);
  const std::string stretch = text.substr(start, 1 + random() % 4);
  std::string repeated;
  // The bound is itself a random power of two, from 2 to 4096. Small counts are thus common, yet
  // up to 4097 copies of the stretch can occur.
  for (auto count = 2 + random() % (2 << random() % 12); count > 0; --count) repeated += stretch;
  text.insert(start, repeated);
}

void ChangeName(std::string& script, Random& random) {
  const char mark = random() % 3 == 0 ? '#' : '$';
  // The new name comes from the same script, so it tends to refer to something that exists.
  ReplaceOne(script, Names(script, mark), NameFrom(script, mark, random), random);
}

void ChangeFunction(std::string& script, Random& random) {
  ReplaceOne(script, Names(script, '%'), WordOf(kFunctions, random), random);
}

void ChangeType(std::string& script, Random& random) {
  const std::size_t behind = Behind("$", script, PlaceIn(script, random));
  // Changes the letter before the mark, as the S in "S$A". A mark at the very start has no
  // character before it, hence the check on the position.
  if (behind >= 2 && IsLetter(script[behind - 2])) script[behind - 2] = "SMIJWC"[random() % 6];
}

void AddOptions(std::string& script, Random& random) {
  std::size_t stage = script.find("START", PlaceIn(script, random));
  // Behind the random place there may be none left, so the last one is taken. If the script has
  // none at all, the options land at its end.
  if (stage == std::string::npos) stage = script.rfind("START");
  script.insert(Behind(",", script, stage), "F=" + SomeOptions(random) + ",\n");
}

void AddToLabel(std::string& script, Random& random) {
  script.insert(Behind("';", script, PlaceIn(script, random)), SomePiece(kLabelPieces, random));
}

void AddToStatement(std::string& script, Random& random) {
  std::string piece = SomePiece(kStatementPieces, random);
  TakeNamesFrom(script, piece, random);
  const std::size_t place = script.find_first_of(",=/*+.()", PlaceIn(script, random));
  // The piece goes directly before or behind the character found; without one the script stays as
  // it is.
  if (place != std::string::npos) script.insert(place + random() % 2, piece);
}

// Writes the number at an even position and leaves the bytes alone if it would reach past their
// end, so the size never changes. Copying with memcpy avoids any demand on alignment.
template <typename Number>
void Overwrite(std::string& bytes, std::size_t place, Number number) {
  place -= place % 2;
  if (place + sizeof number <= bytes.size()) std::memcpy(&bytes[place], &number, sizeof number);
}

template <typename Number>
Number EdgeOf(Random& random) {
  using Limits = std::numeric_limits<Number>;
  // For integer types infinity and NaN are 0 and min equals lowest, so those entries merely repeat
  // others. For floating types min is the smallest positive normal number.
  const Number edges[] = {0,
                          1,
                          -1,
                          Limits::max(),
                          Limits::lowest(),
                          Limits::min(),
                          Limits::max() / 2,
                          Limits::infinity(),
                          Limits::quiet_NaN()};
  return OneOf(edges, random);
}

}  // namespace

void MutateText(std::string& text, Random& random) {
  // Repeated entries carry more weight: three picks in seven change raw bytes.
  constexpr void (*kChanges[])(std::string&, Random&) = {
      ChangeBytes, ChangeBytes, ChangeBytes, ChangeNumber, RemovePart, CopyPart, RepeatStretch};
  OneOf(kChanges, random)(text, random);
}

void MutateBinary(std::string& bytes, Random& random) {
  // Internal files are mostly padding: stay close to a byte that says something.
  constexpr std::string_view kPadding("\0 .", 3);
  std::size_t place = PlaceIn(bytes, random);
  // The limit on tries ends the search in a file of nothing but padding. The place may be the end,
  // where the string yields a NUL, so an empty file is covered too.
  for (int tries = 0; tries < 200 && kPadding.find(bytes[place]) != kPadding.npos; ++tries) {
    place = PlaceIn(bytes, random);
  }
  // Moves by -4 to +3 bytes. Near the start less is subtracted, as the unsigned place must not
  // fall below 0: from 2 the result is 0 to 7.
  place = std::min(bytes.size(), place + random() % 8 - std::min<std::size_t>(place, 4));

  switch (random() % 10) {
    case 0:
      return Overwrite(bytes, place, EdgeOf<std::int16_t>(random));
    case 1:
      return Overwrite(bytes, place, EdgeOf<std::int32_t>(random));
    case 2:
      // Rounded down to a multiple of the number's size, where an aligned value would start.
      return Overwrite(bytes, place - place % 4, EdgeOf<float>(random));
    case 3:
      return Overwrite(bytes, place - place % 8, EdgeOf<double>(random));
    case 4:
      return Overwrite(bytes, place, static_cast<std::int16_t>(random() % 220));
    case 5:
      return Overwrite(bytes, place, static_cast<std::int16_t>(random() % 10));
    case 6:
      return Overwrite(bytes, place, static_cast<std::int8_t>(bytes[place] + random() % 5 - 2));
    default:
      // Seven times in eight the length stays, because a shift would move all the fixed positions
      // behind it.
      return MutateStretch(bytes, place, random() % 8 != 0);
  }
}

void MutateScript(std::string& script, Random& random) {
  // Each of the 18 entries is equally likely, so repeats set the weights; MutateText then chooses
  // again from its own list.
  constexpr void (*kChanges[])(std::string&, Random&) = {
      MutateText, MutateText, MutateText, ChangeNumber,   ChangeNumber,   ChangeNumber,
      ChangeName, ChangeName, ChangeType, AddOptions,     AddOptions,     AddOptions,
      AddToLabel, AddToLabel, CopyPart,   ChangeFunction, AddToStatement, AddToStatement};
  OneOf(kChanges, random)(script, random);
}

void Splice(std::string& target, const std::string& source, Random& random) {
  const std::size_t start = NextBreak(source, PlaceIn(source, random), random);
  // Searching from up to 39 bytes further on lets the piece span several statements or records.
  const std::size_t end = NextBreak(source, start + random() % 40, random);
  std::string piece = source.substr(start, end - start);
  // Names in the piece are exchanged for those of the target, where the source's own may mean
  // nothing.
  TakeNamesFrom(target, piece, random);
  target.insert(NextBreak(target, PlaceIn(target, random), random), piece);
}

void AddRunParameter(JobBundle& job, Random& random) {
  // Parameters pile up over repeated mutations; the blank separates the new one from those before
  // it.
  job.parameters += ' ' + WordOf(kRunParameters, random);
}

}  // namespace zq::test
