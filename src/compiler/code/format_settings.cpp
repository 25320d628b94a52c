/*
 * Parses lists of format options and hands the results to the later phases. ReadOptionList gathers
 * option and value pairs; rtfmt applies them to rt.run.opt, while rtfmtPairs only returns them.
 * Settings then leave by two routes: rtfmtem emits the execution options as OP_FORMAT, and
 * WriteOptionRecord stores the options that differ from their defaults through rtlrec. Between
 * BeginTableFormats and EndTableFormats, rt.formats.beforeTable keeps the options from before the
 * table, so both routes still find the run-wide ones while run.opt holds the table's own.
 * CompileFormatStatement raises two flags that delay the output until EmitPendingFormats and
 * RefreshRunWideRecord need it.
 */
#include "compiler/code/format_settings.h"

#include <algorithm>
#include <initializer_list>

#include "compiler/code/emitter.h"
#include "compiler/code/positions.h"
#include "compiler/labels/label_writer.h"
#include "compiler/listing/diagnostics.h"
#include "compiler/reader/constants.h"
#include "compiler/reader/statement_reader.h"
#include "compiler/work_area.h"
#include "formats/code/limits.h"
#include "framework/text/strings.h"
#include "platform/code_page.h"

namespace zq::compiler {
namespace {

constexpr std::size_t kCodeLetters = 3;
constexpr std::size_t kMostCharacterBytes = 4;
constexpr int kMostFormatSets = 30000;
constexpr int kShgForNegative = 3;

bool IsOneOf(Opt option, std::initializer_list<Opt> options) {
  return std::ranges::find(options, option) != options.end();
}

// The numeric options that may also be switched on and off like logical ones.
bool IsSwitchable(Opt option) {
  return IsOneOf(option, {Opt::ANC, Opt::ANR, Opt::CHI, Opt::RNK, Opt::SIG, Opt::TTT, Opt::PRO});
}

bool AtListEnd(const COMRTI& rt) {
  return Current(rt) == ')' || Current(rt) == ',' || Current(rt) == '>';
}

bool AtOptionEnd(const COMRTI& rt) { return AtListEnd(rt) || Current(rt) == '/'; }

// Stops after exactly three letters, so a value can follow without a separator: in LMA50 the code
// is LMA and 50 is left for ReadNumericValue.
std::optional<std::string> ReadOptionCode(COMRTI& rt) {
  std::string code;
  while (code.size() < kCodeLetters) {
    if (!IsLetter(Current(rt))) return Refuse(rt, RunMessage::FaultyFormatOptionName);
    code += Current(rt);
    rtgetc(rt);
  }
  return code;
}

// The bytes between single quotes, of which the first may itself be a quote.
std::optional<std::string> ReadQuotedCharacter(COMRTI& rt) {
  std::string bytes;
  rtgetc(rt, ReadMode::NextChar);
  // The first byte is taken before any test for a quote, which is how ''' yields a quote. Four
  // bytes are the longest UTF-8 sequence; anything longer then fails on the closing quote.
  do {
    bytes += Raw(rt);
    rtgetc(rt, ReadMode::NextChar);
  } while (Raw(rt) != '\'' && bytes.size() < kMostCharacterBytes);
  if (!rtaccept(rt, '\'')) return std::nullopt;
  return bytes;
}

std::string ReadBareCharacter(COMRTI& rt) {
  std::string bytes;
  do {
    bytes += Raw(rt);
    // Only UTF-8 text can have continuation bytes to gather; otherwise one byte is the whole
    // value.
    rtgetc(rt);
  } while (rt.run.zqvars.utf8Text && IsContinuationByte(Raw(rt)));
  return bytes;
}

// The compiler looks for its own special characters among bytes, so each must be one byte.
std::optional<int> CharacterCode(const COMRTI& rt, Opt option, std::string_view bytes) {
  if (!rt.run.zqvars.utf8Text ||
      IsOneOf(option, {Opt::CDH, Opt::CDI, Opt::CDL, Opt::CDO, Opt::CDS, Opt::CPC})) {
    if (bytes.size() != 1) return std::nullopt;
    // The byte is sign-extended, so 0xE9 becomes -23.
    return static_cast<signed char>(bytes.front());
  }
  // A character outside the Basic Multilingual Plane becomes two UTF-16 units and is refused,
  // because an option value has only 16 bits.
  const std::u16string units = Utf8ToWide(bytes);
  if (units.size() != 1 || !IsUtf8Text(bytes)) return std::nullopt;
  return units.front();
}

std::optional<int> ReadCharacterValue(COMRTI& rt, Opt option) {
  const std::optional<std::string> bytes =
      Current(rt) == '\'' ? ReadQuotedCharacter(rt) : ReadBareCharacter(rt);
  const std::optional<int> code = bytes ? CharacterCode(rt, option, *bytes) : std::nullopt;
  // A missing code and the code 0 are refused alike, so 0 never comes out of here as a character.
  if (code.value_or(0) == 0) return Refuse(rt, RunMessage::FaultySettingInFormatStatement);
  return code;
}

std::optional<int> ReadNumericValue(COMRTI& rt, Opt option) {
  // A switchable option with nothing after it is switched on: CHI/ gives 1, NCHI gives 0 through
  // ReadValue, and CHI5 gives 5.
  if (IsSwitchable(option) && AtOptionEnd(rt)) return 1;
  if (rtaccept(rt, 'U')) return kUndefinedOption;
  const std::optional<int> value = rtint16(rt);
  if (!value) return std::nullopt;
  // This must come before the range test, which would refuse a negative SHG.
  if (option == Opt::SHG && *value < 0) return kShgForNegative;
  const bool signedOption =
      IsOneOf(option, {Opt::ANC, Opt::ANR, Opt::IFB, Opt::IFF, Opt::LBT, Opt::LPP});
  if ((*value < 0 && !signedOption) || (option == Opt::ILE && *value > kMostQuantiles)) {
    return Refuse(rt, RunMessage::FaultySettingInFormatStatement);
  }
  return value;
}

// A logical option takes no value: its code alone means 1, and with N it means 0. For the other
// kinds N is accepted only on switchable options and also ends the option without a value.
std::optional<int> ReadValue(COMRTI& rt, Opt option, bool negated) {
  const OptionKind kind = InfoOf(option).kind;
  if (kind == OptionKind::Logical) return negated ? 0 : 1;
  if (negated) {
    if (!IsSwitchable(option)) return Refuse(rt, RunMessage::FaultyFormatOptionName);
    return 0;
  }
  return kind == OptionKind::Character ? ReadCharacterValue(rt, option)
                                       : ReadNumericValue(rt, option);
}

int CheckAllowedHere(COMRTI& rt, Opt option) {
  if (IsOneOf(option, {Opt::SPN, Opt::STN}) && !DefinesTable(rt.statementCode) &&
      rt.statementCode != Statement::PrintTable) {
    return Fail(rt, RunMessage::FormatOnlyInTable);
  }
  if (option == Opt::TLT && DefinesTable(rt.statementCode))
    return Fail(rt, RunMessage::FormatNotInTable);
  return 0;
}

void SkipIgnoredValue(COMRTI& rt) {
  // A quoted value is read as a character first, since it may be a slash or a comma that the loop
  // would take for the end of the option.
  if (Current(rt) == '\'') ReadQuotedCharacter(rt);
  while (!AtOptionEnd(rt) && !Stopped(rt)) rtgetc(rt);
}

// ["N"] code [value]
int ReadOption(COMRTI& rt, OptionPairs& pairs) {
  // N is taken before the code is read, so no option code can itself begin with N.
  const bool negated = rtaccept(rt, 'N');
  const std::optional<std::string> code = ReadOptionCode(rt);
  if (!code) return -1;
  // Ignored names are tested before FindOption, so they need not be known options, and they are
  // skipped even where CheckAllowedHere would refuse them.
  if (IsIgnored(rt, *code)) {
    SkipIgnoredValue(rt);
    return 0;
  }
  const std::optional<Opt> option = FindOption(*code);
  if (!option) return Fail(rt, RunMessage::FaultyFormatOptionName);
  if (CheckAllowedHere(rt, *option) != 0) return -1;
  const std::optional<int> value = ReadValue(rt, *option, negated);
  if (!value) return -1;
  // An option given twice takes two places. The pairs are applied in order, so the later value
  // wins.
  if (pairs.size() == kOptionCount) return Fail(rt, RunMessage::TooManyNamesInList);
  pairs.push_back({*option, static_cast<std::int16_t>(*value)});
  return 0;
}

// The limits are judged as the whole list leaves them, so it may set them in either order.
int CheckLimits(COMRTI& rt, const OptionPairs& pairs) {
  const auto isLimit = [](OptionPair pair) { return IsOneOf(pair.option, {Opt::LMA, Opt::LMB}); };
  if (std::ranges::none_of(pairs, isLimit)) return 0;
  // The settings are tried on a copy. With LMA at 10 in force, LMB20/LMA30 passes because 30 is
  // compared with 20, while LMB20 alone fails. A limit that is not above zero counts as unset.
  FormatOptions options = rt.run.opt;
  for (const OptionPair pair : pairs) options.Set(pair);
  const bool bothSet = options.Number(Opt::LMA) > 0 && options.Number(Opt::LMB) > 0;
  if (bothSet && options.Number(Opt::LMA) < options.Number(Opt::LMB)) {
    return Fail(rt, RunMessage::LimitsOutOfOrder);
  }
  return 0;
}

// After a fault, `pairs` holds the settings that came before it.
int ReadOptionList(COMRTI& rt, OptionPairs& pairs) {
  do {
    if (ReadOption(rt, pairs) != 0) return -1;
  } while (rtaccept(rt, '/'));
  if (!AtListEnd(rt)) return Fail(rt, RunMessage::ExpectedSlash);
  return CheckLimits(rt, pairs);
}

// An empty result means that every option has its default, which callers use as a test.
OptionPairs ChangedOptions(const FormatOptions& options) {
  OptionPairs pairs;
  for (const OptionInfo& info : kOptions) {
    const std::int16_t value = options.Number(info.option);
    if (value != info.defaultValue) pairs.push_back({info.option, value});
  }
  return pairs;
}

std::uint32_t WriteOptionRecord(COMRTI& rt, const FormatOptions& options) {
  const OptionPairs pairs = ChangedOptions(options);
  // Position 0 means that no record was written; rtfmtld reads it back as all defaults.
  return pairs.empty() ? 0 : rtlrec(rt, EncodeFormatRecord(pairs));
}

const FormatOptions& RunWideOptions(const COMRTI& rt) {
  return rt.formats.beforeTable ? *rt.formats.beforeTable : rt.run.opt;
}

// The execution options in force, with every other option at its default.
FormatOptions ExecutionOptions(const COMRTI& rt) {
  // Built on the first call and kept, since it depends only on the fixed table kOptions.
  static const std::vector<Opt> executionOptions = [] {
    std::vector<Opt> options;
    for (const OptionInfo& info : kOptions) {
      if (info.IsIn(OptionClass::Execute)) options.push_back(info.option);
    }
    return options;
  }();
  constexpr FormatOptions kDefaults;
  FormatOptions options = kDefaults;
  // Options of other classes stay at their defaults, so comparing two results shows differences in
  // execution options only.
  for (const Opt option : executionOptions) options.Set(option, RunWideOptions(rt).Number(option));
  return options;
}

}  // namespace

int rtfmt(COMRTI& rt) {
  FormatOptions& options = rt.run.opt;
  OptionPairs pairs;
  const int result = ReadOptionList(rt, pairs);
  for (const OptionPair pair : pairs) {
    // A setting that changes nothing is reported but does not stop the rest; LMA50/LMA50 gets the
    // report at its second half. The loop also runs after a fault, so the settings before the
    // fault take effect.
    if (options.Number(pair.option) == pair.value) rterror(rt, RunMessage::FormatAlreadySet);
    options.Set(pair);
  }
  return result;
}

std::optional<OptionPairs> rtfmtPairs(COMRTI& rt) {
  OptionPairs pairs;
  // Unlike rtfmt, this drops the whole list on a fault. The limits are still judged against the
  // run's options.
  if (ReadOptionList(rt, pairs) != 0) return std::nullopt;
  return pairs;
}

int CompileFormatStatement(COMRTI& rt) {
  // rtposiPlace relies on this refusal: it does not repeat the formats after a single governed
  // statement.
  if (IsPending(rt, Label::OneStatement)) return Fail(rt, RunMessage::PositionInConditional);
  // Both flags are raised before the list is read, because rtfmt changes options even when it
  // fails.
  rt.stage.formats.emitPending = true;
  rt.formats.runWideRecordStale = true;
  if (rtfmt(rt) != 0) return -1;
  return EndStatement(rt);
}

FormatOptions rtfmtld(COMRTI& rt, const TableDirEntry& table) {
  FormatOptions options;
  if (table.formatRecord == 0) return options;
  const auto pairs =
      ReadFormatRecord(rt.run, FileUnit::Labels, table.LabelsPosition(table.formatRecord));
  if (!pairs) {
    // After damage the caller still gets a usable set, with all options at their defaults.
    AbortOnDamage(rt, "Formats");
    return options;
  }
  for (const OptionPair pair : *pairs) options.Set(pair);
  return options;
}

// Emits even when nothing has changed, as rtposiPlace needs where a jump may have passed an
// earlier OP_FORMAT. The set number grows only for a changed set that is not all defaults: going
// from set 4 back to the defaults emits 0, and the next different set is 5.
void rtfmtem(COMRTI& rt) {
  StageFormats& formats = rt.stage.formats;
  const FormatOptions options = ExecutionOptions(rt);
  const OptionPairs pairs = ChangedOptions(options);
  if (options != formats.stageOptions) {
    // Once raised, the flag stays up when TLT later returns to its old value. It must be worked
    // out before stageOptions is overwritten.
    formats.changedTlt |= options.Number(Opt::TLT) != formats.stageOptions.Number(Opt::TLT);
    formats.stageOptions = options;
    if (!pairs.empty() && ++formats.setNumber > kMostFormatSets) {
      rterror(rt, RunMessage::TooManyFormatStatements);
    }
  }
  const Words tail = Pack(pairs);
  // The length counts the words after it: the set number and the tail, so a tail of 4 words gives
  // 5.
  OBJECT(rt, Opcode::OP_FORMAT, tail.size() + 1, pairs.empty() ? 0 : formats.setNumber);
  OBJECTN(rt, tail);
}

void EmitPendingFormats(COMRTI& rt) {
  StageFormats& formats = rt.stage.formats;
  // While FORMAT= statements follow one another the flag stays up, so a run of them emits one
  // instruction with their combined effect.
  if (!formats.emitPending || rt.statementCode == Statement::Format) return;
  formats.emitPending = false;
  // Changes that cancel out, or that touch no execution option, need no code.
  if (ExecutionOptions(rt) == formats.stageOptions) return;
  rtfmtem(rt);
  // The format words were emitted ahead of the statement, so its start has to move past them.
  MarkStatementStart(rt);
}

void BeginTableFormats(COMRTI& rt) { rt.formats.beforeTable = rt.run.opt; }

void EndTableFormats(COMRTI& rt) {
  // The statement loop comes here after each statement; without a saved copy there is nothing to
  // restore.
  if (rt.formats.beforeTable) rt.run.opt = *rt.formats.beforeTable;
  rt.formats.beforeTable.reset();
}

std::uint32_t TableFormatRecord(COMRTI& rt) {
  // A table without settings of its own shares the run-wide record, so many tables can point to
  // one position.
  if (rt.run.opt != RunWideOptions(rt)) return WriteOptionRecord(rt, rt.run.opt);
  RefreshRunWideRecord(rt);
  return rt.formats.runWideRecord;
}

void RefreshRunWideRecord(COMRTI& rt) {
  if (!rt.formats.runWideRecordStale) return;
  rt.formats.runWideRecord = WriteOptionRecord(rt, RunWideOptions(rt));
  rt.formats.runWideRecordStale = false;
}

bool IsIgnored(const COMRTI& rt, std::string_view name) {
  return std::ranges::find(rt.formats.ignored, name) != rt.formats.ignored.end();
}

}  // namespace zq::compiler
