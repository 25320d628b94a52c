/*
 * Checks the XTABML output of the same survey for nesting, escaping and encoding, and for
 * agreement with the other outputs. The first two tests compare the XML with fixed text. The last
 * prints the same tables three ways in one run and reduces each to a list with Figures, so that
 * layout and labels fall away and the values and their order remain.
 */
#include <gmock/gmock.h>

#include "print/rating_survey.h"

namespace zq::test {
namespace {

using testing::EndsWith;
using testing::HasSubstr;
using testing::StartsWith;

using Xtabml = RatingSurvey;

TEST_F(Xtabml, NestsMembersUnderTheirHeadingsAndGivesEveryRowEveryType) {
  // The ^ sets Land over both Far and Near, and West stays under Near. Each row has a c element
  // for every statistic, in the declared order, with an x where it has none: row 2 fills the first
  // two, 116 and its 58% of 200.
  ASSERT_NO_FATAL_FAILURE(Run("XTABMLR", R"(T #t (F=PSV) = $tea * $region,
V = 'Tea<V2>',
H = 'Land^Far\North;Near\South;West',
IT = 'Title',)"));
  EXPECT_THAT(job.Text("job Tables.xml"), EndsWith(R"(
 <table>
  <t>T</t>
 <control type="it"><t>Title</t></control>
  <edge axis="r">
   <group>
    <t></t>
    <summary type="total"><t>Total</t></summary>
    <group>    <t></t>
    <element><t>Tea (2.0)</t></element>
    </group>
    <element><t>Mean score</t></element>
   </group>
  </edge>
  <edge axis="c">
   <group>
    <t></t>
    <summary type="total"><t>Total</t></summary>
    <group>    <t></t>
     <group>      <t>Land</t>
      <group>       <t>Far</t>
    <element><t>North</t></element>
      </group>
      <group>       <t>Near</t>
    <element><t>South</t></element>
    <element><t>West</t></element>
      </group>
     </group>
    </group>
   </group>
  </edge>
<statistic type="prc"/>
<statistic type="rtv"/>
<statistic type="sta"/>
<statistic type="mrk"/>
  <data>
   <r i="1">
    <c><v>200</v><v>70</v><v>60</v><v>70</v></c>
    <c><x/></c>
    <c><x/></c>
    <c><x/></c>
   </r>
   <r i="2">
    <c><v>116</v><v>44</v><v>34</v><v>38</v></c>
    <c><v>58%</v><v>63%</v><v>57%</v><v>54%</v></c>
    <c><x/></c>
    <c><x/></c>
   </r>
   <r i="3">
    <c><x/></c>
    <c><x/></c>
    <c><v>2.0</v><v>2.0</v><v>2.0</v><v>2.0</v></c>
    <c><v> </v><v> </v><v> </v><v> </v></c>
   </r>
  </data>
 </table>
</xtab>
)"));
}

TEST_F(Xtabml, EscapesEverythingAndDeclaresItsTrueEncoding) {
  // In the label a doubled < or apostrophe stands for one, and \x01 is dropped, as XML 1.0 does
  // not allow it. MINSHOW=40 replaces 34 and 38 by a mark that needs escaping as well.
  ASSERT_NO_FATAL_FAILURE(Run("XTABML,\nUNICODE16,\nMINSHOW=40",
                              "T #t (ID='a&b') = $tea * $region,\n"
                              "V = '\"R&D\" <<''\x01日本😀>',"));
  const std::string xml = job.Text("job Tables.xml");
  EXPECT_THAT(job.Read("job Tables.xml"), StartsWith("\xFF\xFE<"));
  EXPECT_THAT(xml, StartsWith(R"(<?xml version="1.0" encoding="UTF-16")"));
  EXPECT_THAT(xml, HasSubstr("<t>a&amp;b</t>"));
  EXPECT_THAT(xml, HasSubstr("<t>&quot;R&amp;D&quot; &lt;&apos;日本😀&gt;</t>"));
  EXPECT_THAT(xml, HasSubstr(R"(<statistic type="rtv" datatype="percentage"/>)"));
  EXPECT_THAT(xml, HasSubstr("<v>116.0</v><v>44.0</v><v>&lt;&lt;</v><v>&lt;&lt;</v>"));
}

// The figures and marks of small bases in a text, in order. Labels must hold no digits.
Lines Figures(std::string_view text) {
  // One empty entry at the start keeps back() valid. Text after the last figure leaves an empty
  // entry at the end, so "12 a 3.5%" gives 12, 3.5 and an empty one.
  Lines figures(1);
  for (const char c : text) {
    if (IsDigit(c) || c == '.' || c == '*') {
      figures.back() += c;
    } else if (!figures.back().empty()) {
      figures.emplace_back();
    }
  }
  return figures;
}

TEST_F(Xtabml, AgreesWithTheSpreadsheetAndThePagesCellForCell) {
  for (const char* options :
       {"DPR1/DPT1/RTH/RTI/SDV/SER/MED/ILE4", "MCB60/RBL", "CRV/UNC/NUNR/NPTR"}) {
    SCOPED_TRACE(options);
    ASSERT_NO_FATAL_FAILURE(Run("CSV2R,\nXTABMLR", Format(R"(FORMAT=CLW9/ZBD/TTV0/LPP0/%s,
SELECT WR $wt,
T #t = $rating * $region,
V = 'Bad<V1>;Poor<V2><B>;Fair<V3><S>;Good<V4><R>;Best<V5>',
+T #more = $tea * $region,)",
                                                          options)));

    std::string pages = job.Text("job Tables.txt");
    std::string sheet = job.Text("job Tables.csv");
    for (std::string* text : {&pages, &sheet}) {
      // Titles and page numbers may hold digits, so everything up to the last column letter goes.
      text->erase(0, text->find("(c)"));
      // The ten characters erased include the quartile's digit, which would otherwise count as a
      // figure.
      for (std::size_t at; (at = text->find("Quartile ")) != std::string::npos;)
        text->erase(at, 10);
    }
    std::string values;
    const std::string xml = job.Text("job Tables.xml");
    for (const std::string_view line : Split(xml, '\n')) {
      // Only cell lines are taken, since the row numbers in the r elements are digits too.
      if (line.starts_with("    <c>")) values += line;
    }
    // Empty lists would also agree, so a least number of figures is required.
    EXPECT_GT(Figures(pages).size(), 15u);
    EXPECT_EQ(Figures(sheet), Figures(pages));
    EXPECT_EQ(Figures(values), Figures(pages));
  }
}

}  // namespace
}  // namespace zq::test
