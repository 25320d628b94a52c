#include "driver/parameters.h"

#include <algorithm>
#include <optional>

#include "framework/messages/log.h"
#include "framework/text/run_text.h"
#include "framework/text/strings.h"
#include "preproc/index_parameter.h"

namespace zq {
namespace {

struct Keywords {
  Rcp rcp;
  // Separated by blanks. One that ends in '=' need only begin the statement, and so need one that
  // is followed by '*'.
  std::string_view spellings;
  bool allowsNo = false;
};

// The first match counts.
constexpr Keywords kKeywords[] = {
    {Rcp::AddIni, "ADDINI", true},
    {Rcp::AddTab, "ADDTAB"},
    {Rcp::AddWrt, "ADDWRT"},
    {Rcp::Ascii, "ASCII"},
    {Rcp::Big, "BIG"},
    {Rcp::BinaryData, "BINARYDATA"},
    {Rcp::Bom, "BOM", true},
    {Rcp::Bra, "BRA"},
    {Rcp::Brp, "BRP"},
    {Rcp::CardCols, "CARDCOLS= V*"},
    {Rcp::CarriageControl, "CC="},
    {Rcp::Charset, "CHARSET="},
    {Rcp::CsvData, "CSVDATA"},
    {Rcp::Csv, "CSV*"},
    {Rcp::DataA, "C(A)= C= I= CARDS= CARDS(A)="},
    {Rcp::DataB, "C(B)= CARDS(B)="},
    {Rcp::DataC, "C(C)= CARDS(C)="},
    {Rcp::DataD, "C(D)= CARDS(D)="},
    {Rcp::Dis, "DIS", true},
    {Rcp::Export, "EXPORT="},
    {Rcp::FirstPage, "FIRSTPAGE"},
    {Rcp::FixedRead, "FIXEDREAD"},
    {Rcp::Frame, "FRAME="},
    {Rcp::Here, "HERE H B*"},
    {Rcp::Ic, "IC="},
    {Rcp::Idf, "IDF="},
    {Rcp::Info, "INFO"},
    {Rcp::IntEd, "INTED"},
    {Rcp::Interactive, "INTERACTIVE"},
    {Rcp::IntPrt, "INTPRT"},
    {Rcp::Inx, "INX"},
    {Rcp::Itf, "ITF="},
    {Rcp::Loop, "LOOP", true},
    {Rcp::Lst, "LST", true},
    {Rcp::Lsum, "LSUM", true},
    {Rcp::MarkerSep, "MARKERSEP*"},
    {Rcp::MaxIdf, "MAXIDF="},
    {Rcp::MaxPPOut, "MAXPPOUT="},
    {Rcp::MaxRec, "MAXREC="},
    {Rcp::MinShow, "MINSHOW="},
    {Rcp::NewTab, "NEWTAB"},
    {Rcp::OldJy, "OLDJY"},
    {Rcp::OldNames, "OLDNAMES"},
    {Rcp::Output, "OUTPUT= O="},
    {Rcp::PPInCsv, "PPINCSV", true},
    {Rcp::PPInDb, "PPINDB", true},
    {Rcp::PPOnly, "PPONLY PPONLY(STRIP)"},
    {Rcp::PrintItf, "PRINTITF", true},
    {Rcp::PunchA, "PUNCH= P="},
    {Rcp::RoundToEven, "ROUNDTOEVEN"},
    {Rcp::Rpt, "RPT", true},
    {Rcp::RptLpp, "RPTLPP="},
    {Rcp::RptSpl, "RPTSPL="},
    {Rcp::ShortCharTest, "SHORTCHARTEST"},
    {Rcp::Steps, "C CE CX CP CEX CEP CPX CEPX CEPS CEPXS E EX EP EPX P PX X"},
    {Rcp::StripLst, "STRIPLST"},
    {Rcp::StripRpt, "STRIPRPT"},
    {Rcp::Tab, "TAB", true},
    {Rcp::Terse, "TERSE"},
    {Rcp::Tidy, "TIDY"},
    {Rcp::Toc, "TOC"},
    {Rcp::Undefined, "UNDEFINED"},
    {Rcp::Unicode, "UNICODE UNICODE16"},
    {Rcp::UniText, "UNITEXT"},
    {Rcp::Upc, "UPC"},
    {Rcp::Write, "WRITE", true},
    {Rcp::XNotTemp, "XNOTTEMP"},
    {Rcp::Xref, "XREF"},
    {Rcp::Xtabml, "XTABML*"},
};

constexpr std::string_view kIgnored = "Y !* ** FINISHCONTROL* PRECEDE= APPEND= BEFORE= AFTER=";

bool Matches(std::string_view statement, std::string_view spellings) {
  return std::ranges::any_of(Split(spellings, ' '), [&](std::string_view word) {
    if (word.ends_with('*')) return statement.starts_with(word.substr(0, word.size() - 1));
    return word.ends_with('=') ? statement.starts_with(word) : statement == word;
  });
}

// `statement` is in upper case and without its NO.
std::optional<Keywords> FindKeyword(std::string_view statement) {
  for (const Keywords& keywords : kKeywords) {
    if (Matches(statement, keywords.spellings)) return keywords;
  }
  for (std::size_t index = 0; index < kPunchFileCount; ++index) {
    const int letter = 'A' + static_cast<int>(index);
    if (Matches(statement, Format("P(%c)= PUNCH(%c)=", letter, letter))) {
      return Keywords{PunchRcp(index)};
    }
  }
  return std::nullopt;
}

std::string_view DeprecationNote(Rcp rcp, Dialect dialect) {
  if (rcp == Rcp::PPInDb) {
    return "RCP NOPPINDB is deprecated. Please use PP command [*NOPPINDB] after control stage "
           "instead";
  }
  if (rcp == Rcp::PPInCsv) {
    return "RCP NOPPINCSV is deprecated. Please use PP command [*NOPPINCSV] after control stage "
           "instead";
  }
  if (rcp == Rcp::PPOnly && dialect < Dialect::Poldex) {
    return "RCP PPONLY is deprecated. Please use Brivantel [ZQ] [Preprocessor run] instead";
  }
  return {};
}

int StoreParameter(RunContext& run, ParameterBuffer& parameters, std::string_view statement) {
  const bool negated = StartsWithNoCase(statement, "NO");
  const std::string upper = ToUpper(statement.substr(negated ? 2 : 0));
  const std::optional<Keywords> keywords = FindKeyword(upper);
  if (!keywords || (negated && !keywords->allowsNo)) return -1;

  LogTextWithPrefix(run, "", DeprecationNote(keywords->rcp, run.dialect));
  if (parameters.Given(keywords->rcp)) return 0;
  const std::size_t equals = statement.find('=');
  parameters.records[static_cast<std::size_t>(keywords->rcp)] = {
      negated ? RunParameterRecord::State::Negated : RunParameterRecord::State::Given,
      equals == statement.npos ? upper : std::string(RTrim(statement.substr(equals + 1)))};
  return 0;
}

int SetIndex(RunContext& run, StartupPass pass, std::string_view assignment) {
  if (pass != StartupPass::Control || EndsWithNoCase(run.scriptPath, ".stpn")) return 0;
  return preproc::PPAssignIndexParameter(run, Utf8ToText(run, assignment));
}

}  // namespace

void ParseRunParameter(RunContext& run, StartupPass pass, ParameterBuffer& parameters,
                       std::string_view statement) {
  const std::string upper = ToUpper(statement);
  if (upper.empty() || Matches(upper, kIgnored)) return;

  const bool setsIndex = upper.starts_with("PP") && !upper.starts_with("PPONLY");
  const int result = setsIndex ? SetIndex(run, pass, statement.substr(2))
                               : StoreParameter(run, parameters, statement);
  if (result != 0) RunMessageLogText(run, RunMessage::FaultyRcp, Utf8ToText(run, statement));
}

bool IsPPOnlyStatement(std::string_view statement) {
  const std::optional<Keywords> keywords = FindKeyword(ToUpper(statement));
  return keywords && keywords->rcp == Rcp::PPOnly;
}

bool LogRunParameterSetting(RunContext& run, const ParameterBuffer& parameters,
                            std::string_view prefix, Rcp rcp) {
  if (!parameters.Given(rcp)) return false;
  ZQLogUtf8(run, LogLevel::Info,
            std::string(prefix) + (parameters.Negated(rcp) ? "NO" : "") + parameters.Text(rcp));
  return true;
}

void LogTextWithPrefix(RunContext& run, std::string_view prefix, std::string_view text) {
  if (!text.empty()) ZQLogUtf8(run, LogLevel::Info, std::string(prefix).append(text));
}

}  // namespace zq
