// Label texts, and the statements that hand them to variables and tables.
#include "compiler/compilation.h"

namespace zq::test {
namespace {

using enum RunMessage;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;

// $A has labels, title and footnote, $B lacks a footnote, and $BARE has no texts. Later tests rely
// on these gaps.
const std::string kData = StageOf("DATA",
                                  "D S$A(2), X $A='a1;a2', XT $A='Title A', FT $A='Foot A',\n"
                                  "D S$B(1), X $B='b1', XT $B='Title B', D W$W=1, D S$BARE(2),");

// In the expected text a bar is a line break and a number in braces shows how an element ended:
// {2} a label, {3} a title or heading. A single star breaks the line, two end a label and three
// end a heading. Elements with <A>, <E> or <T=...> do not count as codes, so four elements fit a
// variable of one code. <3> gives three blanks, and <(-+)2> repeats -+ twice.
TEST(LabelText, IsSplitByItsDelimiters) {
  const struct {
    std::string_view statement;
    // Must equal the number of elements that count as codes, or the statement is refused.
    int codes;
    std::string_view expected;
  } cases[] = {
      {"V='Male;Female'", 2, "Male{2}Female{2}"},
      {"V='a;b;'", 2, "a{2}b{2}"},
      {"V='a*b**c*'", 2, "a|b{2}c|{2}"},
      {"V='Top^Head\\a;Next***b'", 2, "Top{4}Head{3}a{2}Next{3}b{2}"},
      {"X='a;Mean<A>;Note<E>;Sd<T=SDV>'", 1, "a{2}Mean{2}Note{2}Sd{2}"},
      {"VT='Age*in years'", 1, "Age|in years{3}"},
      {"VT='Age*'", 1, "Age{1}"},
      {"VT=''", 1, "{3}"},
      {"VT=\"it's \"\"so\"\"\"", 1, "it's \"so\"{3}"},
      {"VT='a`;b`''", 1, "a`;b`'{3}"},
      {"VT='a<3>b<(-+)2><<'", 1, "a   b-+-+<<{3}"},
      {"VT='< j c><&continuation=More, Later>'", 1, "<JC><&CONTINUATION=More, Later>{3}"},
      {"F=CAP/CDI'|'/CDS'~', V='all~ één;1*two|b'", 2, "All{5} Één;1|Two{2}B{2}"},
  };
  for (const auto& [statement, codes, expected] : cases) {
    Compilation c(
        StageOf("DATA", "D S$A(" + std::to_string(codes) + "), " + std::string(statement) + ","));
    ASSERT_THAT(c.Diagnostics(), IsEmpty()) << c.Listing();
    const VarDirEntry variable = c.Variable("A");
    // Adding the two works because a case sets only one of them and the other is 0. A case that
    // set both would look up a wrong text.
    EXPECT_EQ(c.Text(variable.textV + variable.textVT), expected);
  }
}

TEST(LabelText, ControlsBelongToTheirElement) {
  Compilation c(StageOf("DATA",
                        "D S$A(2), X='<K=DPT2/NPTR>a<D2><V-1.5>*more<G3B><G1E><U>;"
                        "b<G6P><L1><H9><I4><O2><F=DPR1><T=PCT>',"));
  ASSERT_THAT(c.Diagnostics(), IsEmpty()) << c.Listing();
  const TextItem text = c.Item(c.Variable("A").textV);
  // An N before an option name is stored as the value 0, as NPTR shows.
  EXPECT_THAT(text.resetFormats, ElementsAre(OptionPair{Opt::DPT, 2}, OptionPair{Opt::PTR, 0}));
  // Some controls of the first label stand on its second line, behind the star, and still belong
  // to the whole element.
  const LabelControls& first = text.elements.at(0).controls;
  EXPECT_EQ(std::tuple(first.decimal, first.valueScore, first.rankGroup), std::tuple(2, -1.5, 102));
  EXPECT_TRUE(first.Has(LabelControl::Underline));
  const LabelControls& second = text.elements.at(1).controls;
  EXPECT_EQ(std::tuple(second.rankGroup, second.lowValue, second.highValue, second.indentFigures,
                       second.carryOverflow),
            std::tuple(400000, 1, 9, 4, 2));
  EXPECT_THAT(second.setFormats, ElementsAre(OptionPair{Opt::DPR, 1}));
  EXPECT_THAT(second.formatResponse, ElementsAre(OptionPair{Opt::PCT, 1}));
  // The underline of the first label must not run on into the second.
  EXPECT_FALSE(second.Has(LabelControl::Underline));
}

TEST(LabelText, ALongLineBreaksAtABlankAndNeverInsideACharacter) {
  // The clause has 152 characters and the rest 151. The break is expected behind the comma and its
  // blank, and the blank stays at the end of the first line.
  const std::string clause = std::string(150, 'a') + ", ";
  const std::string rest = std::string(50, 'b') + ' ' + std::string(100, 'c');
  Compilation ansi(StageOf("DATA", "D I$A=1, VT='" + clause + rest + "',"), "ASCII");
  EXPECT_THAT(ansi.Diagnostics(), ElementsAre(TextSplitTooLong));
  EXPECT_EQ(ansi.Text(ansi.Variable("A").textVT), clause + '|' + rest + "{3}");

  // One byte short of 1024, followed by a character of three bytes in UTF-8. There is no blank to
  // break at, so the whole character has to move to the next line.
  const std::string almostFull(1023, 'a');
  Compilation utf8(StageOf("DATA", "D I$A=1, VT='" + almostFull + "€',"));
  EXPECT_EQ(utf8.Text(utf8.Variable("A").textVT), almostFull + "|€{3}");
}

TEST(LabelText, FaultsAreReportedWhereTheyStand) {
  std::string lines;
  // Twenty stars make 21 lines, which is too many.
  for (int i = 0; i < 20; ++i) lines += "a*";
  // <C> is ignored in H and <Y> in V. X supplies both kinds of labels, so each control has its use
  // there, and three statements give only two warnings.
  ExpectDiagnostics(
      "START DATA, D S$A(2),",
      {{"VT='a**b',", {DelimiterNotAllowed}},
       {"COUNT 'a*b',", {NewlineNotAllowed}},
       {"VT='" + lines + "a',", {TooManyTextLines}},
       {"V='a<N>;b<W>',", {UnrecognisedLabelControl, UnrecognisedLabelControl}},
       {"V='a<U><U>;b',", {LabelControlAlreadySet}},
       {"V='a<D>;b<G9B>',", {ExpectedNumber, FaultyRankingControl}},
       {"V='a<F>;b<U',", {ExpectedEquals, ExpectedClosingAngle}},
       {"V='a;b<K=DPT2>',", {KControlNotFirst}},
       {"V='a;b;<U>',", {TextStringEmptyOrMissing}},
       {"VT='<0><2000><(a)>',", {ExpectedNumber, RepeatStringError, RepeatStringError}},
       {"H='a<C>;b', V='a<Y>;b', X='a<C><Y>;b',", {LabelControlIgnored, LabelControlIgnored}},
       {"V='h<S><P>\\a;b',", {LabelControlIgnored}}},
      "FINISH DATA,");
}

TEST(TextStatements, CopyAndJoinTheTextsOfVariablesAndTables) {
  // The joined pieces must add up to the codes of the target: 2 + 2 + 1 fill the five of $C and
  // $D, and #T, $B and $A give 2 + 1 + 2 for the five rows of #U.
  Compilation c(kData + StageOf("TABLES",
                                "T #T=$A*$B, V='r1;r2', H='c', IT='Intro',\n"
                                "D S$C(5), D S$D(5), X $C,D=$A+'x<U>;y'+$B, V $BARE=#T,\n"
                                "T #U=$C*$B, V #U=#T+$B+$A, XT #U,$D='Both',"));
  ASSERT_THAT(c.Diagnostics(), IsEmpty()) << c.Listing();
  // The 1 selects the TABLES stage, whose variables are looked up apart from those of DATA.
  const VarDirEntry joined = c.Variable("D", 1);
  EXPECT_EQ(c.Text(joined.textH), "a1{2}a2{2}x{2}y{2}b1{2}");
  // Element 2 is x, behind a1 and a2. Its control has to survive the joining.
  EXPECT_TRUE(c.Item(joined.textX).elements.at(2).controls.Has(LabelControl::Underline));
  EXPECT_EQ(c.Text(joined.textHT), "Both{3}");
  EXPECT_EQ(c.Text(c.Variable("BARE", 1).textV), "r1{2}r2{2}");
  EXPECT_EQ(c.Text(c.Table("T").textIT), "Intro{3}");
  EXPECT_EQ(c.Text(c.Table("U").textV), "r1{2}r2{2}b1{2}a1{2}a2{2}");
}

TEST(TextStatements, AWrongCountSparesOnlyThatTarget) {
  // One text for three targets. It fits only $B, so $A keeps its old labels and the listing has a
  // line for $A and one for #T.
  Compilation c(kData + StageOf("TABLES", "T #T=$A*$A, V $A,B,#T='one',"));
  EXPECT_THAT(c.Listing(), HasSubstr("Wrong number of items in text\n1 items, $A has 2\n"));
  EXPECT_THAT(c.Listing(), HasSubstr("\n1 items, #T        has 2L\n"));
  EXPECT_EQ(c.Text(c.Variable("A", 1).textV), "a1{2}a2{2}");
  EXPECT_EQ(c.Text(c.Variable("B", 1).textV), "one{2}");
}

TEST(TextStatements, RefuseWhatDoesNotFit) {
  std::string names;
  // Together with the first $A this makes 101 names.
  for (int i = 0; i < 100; ++i) names += ",A";
  // A heading does not count as an item, so it can be joined to itself in #Z, which has no rows. A
  // pass of the loop doubles it: twelve passes from 999 letters would make 4096 copies, over four
  // million characters, and two of the fourteen passes are refused.
  ExpectDiagnostics(kData + "START TABLES, F=NPTB,",
                    {{"VT='t',", {NoReferenceForText}},
                     {"VT #NONE='t',", {TableNotPreviouslyDefined}},
                     {"VT $5='t',", {TextForLocation}},
                     {"VT $A" + names + "='t',", {TooManyNamesInList}},
                     {"IT $A='t',", {ItSpecifiedForVariable}},
                     {"T #T=$A*, X='a;b',", {ItSpecifiedForVariable}},
                     {"V $W='a;b',", {OnlyOneTextElement}},
                     {"T #Z=*, V='" + std::string(999, 'h') + "\\', [*DO i=1:14]V=#Z+#Z,[*END i]",
                      {TooMuchText, TooMuchText}},
                     {"V $A=$BARE,", {NoTextAllocated}},
                     {"VT $A='a'+'b',", {StatementNotTerminatedProperly}},
                     {"VT $A=5,", {ExpectedNameOrText}},
                     {"GLOBAL VT='t',", {UnrecognisedNameType}},
                     {"%PTR=$A,", {SpecialNeedsText}},
                     {"%XYZ='t',", {FaultySpecialTextName}},
                     {"IGNORE %XYZ, %XYZ='t',", {}}},
                    "FINISH TABLES,");
}

TEST(TextStatements, GlobalTextsGoToWhatIsDefinedLaterAndFitsThem) {
  Compilation c(
      StageOf("DATA",
              "GLOBAL X $='Yes;No', GLOBAL FT #='Source', GLOBAL XT $='Question',\n"
              "D S$A(2), D S$B(3), D S$OWN=$1/1:'Mine',$1/2:'Too', GLOBAL V $ UNSET, D M$C(2),") +
      StageOf("TABLES", "T #T=$A*$A,"));
  ASSERT_THAT(c.Diagnostics(), IsEmpty()) << c.Listing();
  EXPECT_EQ(c.Text(c.Variable("A").textV), "Yes{2}No{2}");
  // Texts given in the definition win over the global ones.
  EXPECT_EQ(c.Text(c.Variable("OWN").textV), "Mine{2}Too{2}");
  // Two labels do not fit three codes, so $B goes without them and reports nothing, but it still
  // gets the title.
  EXPECT_EQ(c.Variable("B").textV, 0);
  EXPECT_EQ(c.Text(c.Variable("B").textVT), "Question{3}");
  // UNSET came before $C was defined. It removed only the V half of what X had set, so the H
  // labels below are still there.
  EXPECT_EQ(c.Variable("C").textV, 0);
  EXPECT_EQ(c.Text(c.Variable("C").textH), "Yes{2}No{2}");
  EXPECT_EQ(c.Text(c.Table("T").textFT), "Source{3}");
}

TEST(TextStatements, ATableKeepsTheSpecialTextsOfItsDefinition) {
  Compilation c(
      kData + StageOf("TABLES", "T #T=$A*$B, %PTR,PTC='All', IGNORE %AVG, %AVG='x', T #U=$A*$B,"));
  // #T was defined before the new text and keeps 'Total', while #U comes after it.
  EXPECT_EQ(c.Text(c.Table("T"), SpecialText::PTR), "Total{2}");
  EXPECT_EQ(c.Text(c.Table("U"), SpecialText::PTC), "All{2}");
  // Under IGNORE the assignment to %AVG is passed over, so the default stays.
  EXPECT_EQ(c.Text(c.Table("U"), SpecialText::AVG), "Mean score{2}");
  EXPECT_EQ(c.Text(c.Table("U"), SpecialText::HTT), "|by {2}");
}

TEST(TextCheck, TablesTakeWhatTheyLackFromTheirVariables) {
  Compilation c(kData + StageOf("TABLES",
                                "T #T=$B*$A, +T #MORE=$A*$A, VT='unused', T #NONE=$BARE*$BARE,\n"
                                "T #HIDDEN(F=NPTB)=$BARE*$BARE,"));
  const TableDirEntry table = c.Table("T");
  EXPECT_EQ(c.Text(table.textV) + c.Text(table.textH), "b1{2}a1{2}a2{2}");
  EXPECT_EQ(c.Text(table.textVT) + c.Text(table.textHT), "Title B{3}Title A{3}");
  // $B has no footnote, so the one of the banner variable is used.
  EXPECT_EQ(c.Text(table.textFT), "Foot A{3}");
  // The plus before T leaves the table without a title, even one given outright.
  EXPECT_EQ(c.Table("MORE").textVT, 0);
  // All three are for #NONE. #HIDDEN lacks the same texts, but NPTB exempts it.
  EXPECT_EQ(c.Diagnostics(), std::vector(3, TextNeededForTable));
  EXPECT_THAT(c.Listing(), HasSubstr("\nH  for #NONE\n"));
  EXPECT_THAT(c.job().log(), HasSubstr(" Missing text sets 3"));
  EXPECT_EQ(c.Header().errorLevel, Severity::Warning);
}

TEST(TextCheck, AVariableGivesItsBaseTitleOnlyWhenAnOptionAsks) {
  Compilation c(kData + StageOf("TABLES",
                                "BT $A='Rows', BT $B='Columns', T #PLAIN=$A*$B,\n"
                                "T #ROWS(F=BTV)=$A*$B, T #COLUMNS(F=TTT)=$A*$B,"));
  // Without an option the table has no base title. BTV takes it from the row variable and TTT from
  // the banner variable.
  EXPECT_EQ(c.Table("PLAIN").textBT, 0);
  EXPECT_EQ(c.Text(c.Table("ROWS").textBT), "Rows{3}");
  EXPECT_EQ(c.Text(c.Table("COLUMNS").textBT), "Columns{3}");
}

TEST(TextCheck, AFilterLeftOpenDoesNotTitleTheNextStage) {
  Compilation c(kData + StageOf("TABLES", "FILTER $A/2, T #IN=$A*$B,") +
                StageOf("TABLES", "T #OUT=$A*$B,"));
  // One warning, and the filter ends with its stage: #IN keeps code 2 and #OUT has no base title.
  EXPECT_THAT(c.Diagnostics(), ElementsAre(FilterStillOpen));
  EXPECT_EQ(c.Table("IN").filterCode, 2);
  EXPECT_EQ(c.Table("OUT").textBT, 0);
}

}  // namespace
}  // namespace zq::test
