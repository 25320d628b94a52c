/*
 * Checks survey exports by reading them back with outside tools and by comparing pieces of the
 * written text. A job is loaded first, then a dialog or an export writes the files, and only then
 * are they read. A separate Python reader gets just the metadata and the data, so a wrong
 * position, code or range shows up as a wrong answer. The last test skips the files and calls the
 * text conversion directly.
 */
#include "export/export_job.h"
#include "export/metadata/entry_texts.h"
#include "platform/code_page.h"
#include "support/shell.h"

namespace zq::test {
namespace {

using testing::AllOf;
using testing::HasSubstr;
using testing::Not;

// Prints each respondent's answers, knowing nothing but what the metadata says.
constexpr std::string_view kReader = R"(
import sys, xml.etree.ElementTree as tree
def answer(variable, line):
    position = variable.find('position')
    text = line[int(position.get('start')) - 1:int(position.get('finish'))]
    labels = {int(v.get('code')): v[-1].tail if v.find('br') is not None else
              v.text.split('{NL}')[-1] for v in variable.iter('value')}
    if not text.strip() or variable.get('type') == 'character':
        return text.rstrip()
    if variable.get('type') == 'quantity':
        limits = variable.find('values/range')
        assert float(limits.get('from')) <= float(text) <= float(limits.get('to'))
        return text.strip()
    if variable.get('type') == 'single':
        return labels[int(text)]
    if variable.find('spread') is None:
        return '+'.join(labels[i + 1] for i, flag in enumerate(text) if flag == '1')
    width = len(text) // int(variable.find('spread').get('subfields'))
    fields = [text[i:i + width] for i in range(0, len(text), width)]
    return '+'.join(labels[int(field)] for field in fields if field.strip())
variables = list(tree.parse(sys.argv[1] + '.xml').iter('variable'))
for line in open(sys.argv[1] + '.asc', encoding='cp1252'):
    print('|'.join(answer(variable, line) for variable in variables))
)";

TEST(TripleSExport, TheMetadataAloneIsEnoughToReadTheData) {
  ExportJob job;
  job.Load();
  job.Write("reader.py", kReader);
  // Without kSpread the reader takes a multiple answer as one 0 or 1 per code; with a spread, each
  // subfield holds a code. Both must give the same answers.
  ASSERT_EQ(job.Dialog({kTripleSXml11, kOk, "a"}), 0) << job.log();
  ASSERT_EQ(job.Dialog({kTripleS12, kSpread, kOk, "b"}), 0);
  ASSERT_EQ(job.Dialog({kTripleS20, kSpread, kMaxSizes, kOk, "c"}), 0);
  ASSERT_EQ(job.Dialog({kRvqm, kOk, "d"}), 0);
  const std::string answers =
      "1|Men|Tea+Juice & \"ice\"|Good|Zoë \"Z\", x|12|123456789012|1.5000\n"
      "2|Women||Poor||-105||\n"
      "3||Tea+Café+Juice & \"ice\"|So;so|Al||7|-0.2500\n";
  for (const std::string name : {"a", "b", "c"}) {
    // The && keeps the reader from running on malformed XML, and the output then differs.
    // PYTHONUTF8=1 makes Python print UTF-8, so that Café and Zoë match the literals, though the
    // data is opened as cp1252.
    EXPECT_EQ(Shell(job, "xmllint --noout --nonet " + name +
                             ".xml && PYTHONUTF8=1 python3 reader.py " + name)
                  .output,
              answers);
  }
  // The reader is not run on d, so its data is held to the bytes of a, checked above.
  EXPECT_EQ(job.Read("d.asc"), job.Read("a.asc"));

  EXPECT_THAT(job.Text("a.xml"), AllOf(Not(HasSubstr("use=")), Not(HasSubstr("DOCTYPE"))));
  EXPECT_THAT(job.Text("b.xml"), AllOf(HasSubstr("use=\"weight\""), Not(HasSubstr("score="))));
  EXPECT_THAT(job.Text("c.xml"), HasSubstr("<value code=\"1\" score=\"5.0\">Good</value>\n"
                                           "          <value code=\"2\">So;so</value>\n"
                                           "          <value code=\"3\" score=\"-1.5\">Poor"));
  for (const char* expected :
       {"<label><centre_line/>Sex<br/>of &quot;the&quot; {one}</label>",
        ">Men<reset_formats>DPT2</reset_formats></value>",
        ">Tea<begin_rankgroup>1</begin_rankgroup><value_score>2.000000</value_score>\n"
        "          <header>Hot</header>\n          </value>\n"
        "          <value code=\"2\">Café<end_rankgroup>1</end_rankgroup><suppress_zero/></value>",
        ">Poor<decimal>2</decimal><value_score>-1.500000</value_score>"
        "<set_formats>nPTC</set_formats></value>"}) {
    EXPECT_THAT(job.Text("d.xml"), HasSubstr(expected));
  }
}

TEST(TripleSExport, XmlIsWellFormedWhateverTheTextsAndEncoding) {
  for (const char* control : {"", "ASCII,\n", "UNICODE16,\n"}) {
    SCOPED_TRACE(control);
    ExportJob job;
    job.control = control;
    // U+0001 cannot stand in XML 1.0, not even as a reference, so it has to be dropped or xmllint
    // would fail.
    const std::string definitions =
        "DS $'R&D<é>' = $iobs/1,\nV $'R&D<é>' = 'Café <&L&>\x01<T=CDI&>',\n";
    job.Load(job.control == "ASCII,\n" ? Utf8ToAnsi(definitions) : definitions, "id\n1\n");
    ASSERT_EQ(job.Export("SSS;RVQM"), 0) << job.log();
    for (const std::string name : {"job SSS.xml", "job RVQM.xml"}) {
      // concat takes the first node of each path, so a value's text is compared up to its first
      // child element.
      const Outcome outcome = Shell(
          job, "xmllint --nonet --xpath 'concat(//title, //variable[2]/name, //value/text())' '" +
                   name + "'");
      EXPECT_EQ(outcome.output, "R&D <survey>R&D<é>Café \n");
    }
  }
}

TEST(TripleSExport, TheTextFormGivesSizesOrPositions) {
  ExportJob job;
  job.Load();
  ASSERT_EQ(job.Dialog({kTripleSText10, kOk, "sizes"}), 0) << job.log();
  ASSERT_EQ(job.Dialog({kTripleSText11, kSpread, kOk, "places"}), 0);
  // A line break becomes {NL}, a quote {Q} and an opening brace {{}, while a closing brace stays
  // as it is.
  EXPECT_THAT(job.Text("sizes.sss"),
              AllOf(HasSubstr("      VARIABLE 2\n        NAME \"sex\"\n"
                              "        LABEL \"Sex{NL}of {Q}the{Q} {{}one}\"\n        TYPE SINGLE\n"
                              "        VALUES\n          1 \"Men\"\n          2 \"Women\"\n"
                              "        END VALUES\n      END VARIABLE\n"),
                    HasSubstr("TYPE CHARACTER\n        SIZE 12\n"), HasSubstr("SIZE 0 to 9999\n"),
                    HasSubstr("SIZE 0.0000 to 99.9999\n      END VARIABLE\n    END RECORD\n"
                              "  END SURVEY\nEND SSS\n")));
  // Positions are inclusive: 3 TO 5 with SPREAD 3 is one column per code, and 35 TO 41 is seven
  // columns, just enough for -9.9999 or 99.9999.
  EXPECT_THAT(
      job.Text("places.sss"),
      AllOf(HasSubstr("POSITION 1\n        VALUES\n          0 to 9\n"),
            HasSubstr("TYPE MULTIPLE\n        POSITION 3 TO 5\n        SPREAD 3\n"),
            HasSubstr("POSITION 35 TO 41\n        VALUES\n          -9.9999 to 99.9999\n")));
}

TEST(EntryTexts, QuotingIsUndoneAndTagsAreDroppedOrBecomeElements) {
  const struct {
    // A backquote makes the next character plain, and one at the very end vanishes. A lone
    // underscore is dropped; a doubled quote or opening bracket counts once. Tag names may hold
    // blanks and be in either case. An unknown or unclosed tag stays as text.
    std::string_view text, plain, rvqm;
  } cases[] = {
      {"a_b`_c", "ab_c", "ab_c"},
      {"it''s <<1`", "it's <1", "it&apos;s &lt;1"},
      {"`<JC>", "<JC>", "&lt;JC&gt;"},
      {"< j c >Title", "Title", "<centre_line/>Title"},
      {"<MLW 5>Text", "Text", "<left_indent_overflow>5</left_indent_overflow>Text"},
      {"<&Lé><&L>", "<&L>", "<print_ch>é</print_ch>&lt;&amp;L&gt;"},
      {"<&CONTINUATION=2>more<&TID>", "more", "more"},
      {"<&PAGE> <ML5", "<&PAGE> <ML5", "&lt;&amp;PAGE&gt; &lt;ML5"},
  };
  for (const auto& [text, plain, rvqm] : cases) {
    EXPECT_EQ(exporter::EX_ConvertEntryText(exporter::FindFormat(ExportType::Quantum), text),
              plain);
    EXPECT_EQ(exporter::EX_ConvertEntryText(exporter::FindFormat(ExportType::Rvqm), text), rvqm);
  }
}

}  // namespace
}  // namespace zq::test
