// Generated scripts at each limit of the language, run through to their printed tables, and just
// past it, where they must get their message.
#include <algorithm>

#include "compiler/compilation.h"
#include "framework/text/strings.h"
#include "support/squeezed.h"

namespace zq::test {
namespace {

using enum RunMessage;
using std::to_string;
using testing::EndsWith;
using testing::HasSubstr;
using testing::Not;

// The pattern `count` times, with each "~" replaced by the number of its turn.
std::string Repeat(int count, std::string_view pattern) {
  // The outer loop copies what precedes each mark, puts the turn's number in its place and cuts
  // both off; what follows the last mark is appended afterwards. Repeat(2, "a~b,") gives
  // "a1b,a2b,". A count of 0 gives an empty text, which callers such as allTrue(0) rely on.
  std::string text;
  for (int turn = 1; turn <= count; ++turn) {
    std::string_view rest = pattern;
    for (std::size_t mark; (mark = rest.find('~')) != rest.npos; rest.remove_prefix(mark + 1)) {
      text.append(rest.substr(0, mark)).append(to_string(turn));
    }
    text.append(rest);
  }
  return text;
}

// A variable whose code is the number in columns 1 to 5, and whose labels are those numbers.
std::string Numbered(char type, int codes) {
  // The last label is added apart from the others, because it closes the literal instead of taking
  // a separator. Three codes give X='1;2;3', with a line break after each semicolon, so that
  // thousands of labels do not make one huge line.
  return Format("D %c$N=$1-5/1-%d, XT='N', X='", type, codes) + Repeat(codes - 1, "~;\n") +
         to_string(codes) + "',";
}

// Three respondents: code 1 in column 6 for the first, whose number is 1, and code 2 for the
// others.
std::string Respondents(int number) { return Format("000011\n%05d2\n%05d2\n", number, number); }

// Column 6 is where Respondents puts the code, so its three records always count as One 1 and Two
// 2. Tests define $A last, or from the item at the limit, so that these figures show that the
// extreme case still works.
const std::string kTwoCodes = "D S$A=$6/1-2, X='One;Two', XT='A',\n";
constexpr std::string_view kTwoCodesCounted = "Total 3 One 1 Two 2";

std::string Stages(std::string_view data, std::string_view tables) {
  return StageOf("DATA", data) + StageOf("TABLES", "F=NRTV/NPGN,\n" + std::string(tables));
}

class Limits : public testing::Test {
 protected:
  // The records go to the file that the CONTROL stage names as C, replacing those of an earlier
  // run in the same test.
  int Run(std::string_view stages, std::string_view records, std::string_view parameters) {
    job_.Write("job.asc", records);
    return job_.Run("START CONTROL,\nC='job.asc',\nNOLST,\nFINISH CONTROL,\n" + std::string(stages),
                    parameters);
  }

  // The words of the printed tables, with one blank between them.
  std::string Printed(std::string_view stages, std::string_view records = Respondents(1),
                      std::string_view parameters = "") {
    // A failed run is recorded but does not end the test here, since the ASSERT macros cannot be
    // used in a function that returns a value.
    EXPECT_EQ(Run(stages, records, parameters), 0) << job_.log();
    std::string words = Squeezed(job_.Text("job Tables.txt"));
    std::ranges::replace(words, '|', ' ');
    return words;
  }

  // The message must be the run's first error. Returns the part of the log before it, which ends
  // with the line at fault.
  std::string Refused(std::string_view stages, RunMessage message) {
    // There are no records, so the message has to come from the script alone.
    EXPECT_EQ(Run(stages, "", ""), -1);
    // When the message is absent, find gives npos and substr the whole log, which the next check
    // then catches.
    const std::string before = job_.log().substr(0, job_.log().find(RunMessageText(message)));
    EXPECT_NE(before, job_.log());
    EXPECT_THAT(before, Not(HasSubstr(">>F ")));
    return before;
  }

  // Googletest builds a new fixture for each test, so files and log are shared only by the runs
  // within one test. Tables needs this: its second run reads what the first one left.
  Job job_;
};

TEST_F(Limits, Variables) {
  // With $A these make 32000 variables, so $MORE is the first one too many.
  const std::string fillers = Repeat(31999, "DS$V~(1),\n");
  EXPECT_THAT(Printed(Stages(fillers + kTwoCodes, "T #T=$A*,")), EndsWith(kTwoCodesCounted));
  EXPECT_THAT(
      Refused(StageOf("DATA", fillers + kTwoCodes + "D I$MORE=1,"), TooManyVariablesSpecified),
      HasSubstr("$MORE"));
}

TEST_F(Limits, Tables) {
  // All 32000 tables are the same, so the last is printed again under an ID of its own to tell it
  // from the rest.
  const std::string stages = Stages(kTwoCodes, Repeat(32000, "T#~=$A*,\n"));
  EXPECT_THAT(Printed(stages + StageOf("PRINT", "PT #32000 (ID='Last'),")),
              EndsWith("Last A Total " + std::string(kTwoCodesCounted)));
  // The tables taken over from that run count too.
  job_.Write("more.stp", "START CONTROL,\nFINISH CONTROL,\n" + StageOf("MANIP", "MT #MORE=#1,"));
  // The 32000 tables of the first job come in through ITF, and #MORE would be one more.
  EXPECT_EQ(job_.RunFile("more.stp", "C ITF=job"), -1);
  EXPECT_THAT(job_.log(), HasSubstr(RunMessageText(TooManyTablesSpecified)));
}

TEST_F(Limits, Columns) {
  // The first respondent falls in column 1 and the other two in column 5000, so both ends of the
  // table have a figure to check.
  const std::string printed =
      Printed(Stages(Numbered('M', 5000) + kTwoCodes, "T #T=$A*$N,"), Respondents(5000));
  EXPECT_THAT(printed, HasSubstr(" One 1 1 - "));
  // These are the last eight columns, 4993 to 5000: seven empty ones and then the two respondents.
  EXPECT_THAT(printed,
              HasSubstr(" 4999 5000 Total 3 - - - - - - - 2 One 1 - - - - - - - - Two 2 "));
  Refused(Stages("D M$N(5001),", "T #T=*$N,"), TableHasTooManyColumns);
}

TEST_F(Limits, ColumnsTestedInPairs) {
  const std::string table = "T #T(F=SIG5/BCS)=$A*$N,";
  // Columns 1 and 90 stand side by side because the empty ones between them are not printed here,
  // unlike in the test above.
  EXPECT_THAT(Printed(Stages(Numbered('M', 90) + kTwoCodes, table), Respondents(90)),
              HasSubstr("Total 3 1 2 One 1 1 - Two 2 - 2"));
  Refused(Stages(Numbered('M', 91) + kTwoCodes, table), TableHasTooManyColumns);
}

TEST_F(Limits, Rows) {
  EXPECT_THAT(Printed(Stages(Numbered('S', 30000), "T #T(F=BRS)=$N*,"), Respondents(30000)),
              EndsWith("Total 3 1 1 30000 2"));
  Refused(Stages("D S$N(30001),", "T #T=$N*,"), TableHasTooManyRows);
  // Here no variable has too many codes; the size comes from the table statement itself.
  Refused(Stages("D I$N=1,", "T #T=$N(30001)*,"), TableHasTooManyRows);
}

TEST_F(Limits, Codes) {
  // The widest S field has 15 bits; an M variable takes a bit for each code.
  for (const auto& [type, most] : {std::pair{'S', 32766}, std::pair{'M', 32767}}) {
    // $A takes the first and the last code of $N, so a highest code that was lost or cut short
    // would change the count of Two.
    const std::string ends = Format("D S$A=$N/1,%d, X='One;Two', XT='A',", most);
    EXPECT_THAT(Printed(Stages(Format("D %c$N=$1-5/1-%d,", type, most) + ends, "T #T=$A*,"),
                        Respondents(most)),
                EndsWith(kTwoCodesCounted));
    Refused(Stages(Format("D %c$N=$1-5/1-%d,", type, most + 1), ""), VariableDefinitionTooLong);
  }
  // The M statement sets only the highest code, and does so for every respondent, hence no One and
  // three of Two.
  EXPECT_THAT(Printed(Stages("D M$N(32767), M $N/32767, D S$A=$N/1,32767, X='One;Two', XT='A',",
                             "T #T=$A*,")),
              EndsWith("Total 3 One - Two 3"));
}

TEST_F(Limits, CrossedCodes) {
  const auto crossed = [](int codes) {
    // Crossing multiplies the codes: 200 by 150 is the 30000 that is accepted, and 200 by 151 is
    // 30200. Number 1 lands on crossed code 1, and number 150 somewhere in 2..30000.
    return Stages(Format("D S$P=$1-5/1-200, D S$Q=$1-5/1-%d, D S$N=$P.BY.$Q,", codes) +
                      "D S$A=$N/1,2..30000, X='One;Two', XT='A',",
                  "T #T=$A*,");
  };
  EXPECT_THAT(Printed(crossed(150), Respondents(150)), EndsWith(kTwoCodesCounted));
  Refused(crossed(151), VariableDefinitionTooLong);
}

TEST_F(Limits, CodesOfOneRespondent) {
  const auto allTrue = [](int more) {
    // Each "$6/1..2" is a single code that is true for everyone. $TEN has 10 of them and $MANY
    // 3001 times 10, so code 30010 is the last one of $ALL when `more` is 0.
    return Stages("D M$TEN=" + Repeat(10, "$6/1..2,") + "\nD M$MANY=" + Repeat(3001, "$TEN,\n") +
                      "D M$ALL=$MANY," + Repeat(more, "$6/1..2,") +
                      "D S$A=$ALL/30010, X='Last', XT='A',",
                  "T #T=$A*,");
  };
  EXPECT_THAT(Printed(allTrue(0)), EndsWith("Total 3 Last 3"));
  EXPECT_THAT(job_.log(), Not(HasSubstr(RunMessageText(TooManyMultiValues))));
  // Going over this limit does not fail the run, as Printed still expects 0; only the log tells.
  Printed(allTrue(1));
  EXPECT_THAT(job_.log(), HasSubstr(RunMessageText(TooManyMultiValues)));
}

TEST_F(Limits, RawRecordColumns) {
  // The code stands in the very last column, after 349999 others.
  const std::string filler(349999, '9');
  const std::string records = filler + "1\n" + filler + "2\n" + filler + "2\n";
  EXPECT_THAT(
      Printed(Stages("RECORD LENGTH 350000, D S$A=$350000/1-2, X='One;Two', XT='A',", "T #T=$A*,"),
              records),
      EndsWith(kTwoCodesCounted));
  Refused(Stages("RECORD LENGTH 350001,", ""), FaultyRecordSize);
  Refused(Stages("RECORD LENGTH 350000, D I$A=$350001,", ""), LocationOutsideBuffer);
}

TEST_F(Limits, Cards) {
  const auto header = [](int cards) {
    return "CARD NUMBERS" + Repeat(cards, " ~,\n") + "IN COLUMNS 2-4, SERIAL NUMBER IN COLUMNS 1,";
  };
  std::string records;
  for (int serial = 1; serial <= 3; ++serial) {
    for (int card = 1; card <= 999; ++card) {
      // Each card is 80 columns wide: one for the serial number, three for the card number and 76
      // for a figure set to the right. Only card 999 holds a code, 1, 2 and 2 for the three
      // serials, and $99980 reads it from column 80.
      records += Format("%d%03d%76d\n", serial, card, card < 999 ? 0 : std::min(serial, 2));
    }
  }
  EXPECT_THAT(
      Printed(Stages(header(999) + "D S$A=$99980/1-2, X='One;Two', XT='A',", "T #T=$A*,"), records),
      EndsWith(kTwoCodesCounted));
  Refused(Stages(header(1000), ""), FaultyCardNumberSpecified);
}

TEST_F(Limits, TextLength) {
  // The end of a line counts as a blank in a literal.
  const auto literal = [](int length) {
    // The parts add up to `length`: 2000 x, one blank for the line end, length - 2002 y and the z.
    // For 4000 that is 2000 + 1 + 1998 + 1.
    return "'" + std::string(2000, 'x') + '\n' + std::string(length - 2002, 'y') + "z'";
  };
  // These 3999 characters are common to all records, which differ only in column 4000. A
  // comparison that stopped short of it would count the first record under Two as well.
  const std::string same = std::string(2000, 'x') + ' ' + std::string(1998, 'y');
  EXPECT_THAT(Printed(Stages("RECORD LENGTH 4000, D C$C=$1-4000,",
                             "D M$A=$C(4000:4000).EQ.'a',$C.EQ." + literal(4000) +
                                 ", X='One;Two', XT='A', T #T=$A*,"),
                      same + "a\n" + same + "z\n" + same + "z\n"),
              EndsWith(kTwoCodesCounted));
  Refused(Stages("D C$C=" + literal(4001) + ",", ""), LiteralOrCvarTooLong);
  Refused(Stages("RECORD LENGTH 4001, D C$C=$1-4001,", ""), LiteralOrCvarTooLong);
}

// A text of n characters takes n + 1 words.
TEST_F(Limits, DataRecordWords) {
  const auto filled = [](int words) {
    return Stages(
        Repeat(74, "D C$C~(4000),\n") + Format("D C$REST(%d),", words - 74 * 4001 - 2) + kTwoCodes,
        "T #T=$A*,");
  };
  EXPECT_THAT(Printed(filled(300000), Repeat(20, Respondents(1))),
              EndsWith("Total 60 One 20 Two 40"));
  EXPECT_THAT(job_.log(), HasSubstr("IDF record size is approaching the maximum"));
  EXPECT_THAT(job_.log(), HasSubstr("Passes needed 2"));
  Refused(filled(300001), IdfRecordTooLong);
}

// The last two stages take the place in the file's header that a list of long names would use.
TEST_F(Limits, Stages) {
  // One DATA stage and 441 TABLES stages make 442, so the PRINT stage is the 443rd.
  const std::string stages = StageOf("DATA", "D I$" + std::string(100, 'N') + "=1," + kTwoCodes) +
                             Repeat(441, StageOf("TABLES", "T #T~(F=NRTV)=$A*,"));
  EXPECT_THAT(Printed(stages), EndsWith("T441 A Total " + std::string(kTwoCodesCounted)));
  Refused(stages + StageOf("PRINT", ""), TooManyStagesSpecified);
}

// The last setting gives the blank field its value.
TEST_F(Limits, FormatSets) {
  const auto sets = [](int count) {
    // The records have six characters, so columns 7 to 11 are blank for all three respondents and
    // take the value of the last set, 30000.
    return Stages(Repeat(count, "F=IFB~,CP,\n") + "D S$A=$7-11/30000, X='Blank', XT='A',",
                  "T #T=$A*,");
  };
  EXPECT_THAT(Printed(sets(30000)), EndsWith("Total 3 Blank 3"));
  Refused(sets(30001), TooManyFormatStatements);
}

TEST_F(Limits, NestedBlocks) {
  const auto nested = [](int depth) {
    return Stages(kTwoCodes,
                  Repeat(depth, "IF $A/2, THEN,\n") + "T #T=$A*," + Repeat(depth, "ENDIF,\n"));
  };
  // Only the two respondents with code 2 pass the conditions and reach the table.
  EXPECT_THAT(Printed(nested(16)), EndsWith("Total 2 One - Two 2"));
  Refused(nested(17), TooManyNestedBlockIfs);
}

TEST_F(Limits, ListsWithinAStatement) {
  const auto lists = [](int texts, int checked) {
    // The closing 'last' and $A/2 count towards the limits, which is why one fewer of the others
    // is generated.
    return Stages(Format("D S$N(%d), X=", texts) + Repeat(texts - 1, "'~'+") + "'last'," +
                      kTwoCodes + "CHECK " + Repeat(checked - 1, "$A/1+\n") + "$A/2,",
                  "T #T=$A*,");
  };
  EXPECT_THAT(Printed(lists(40, 250)), EndsWith(kTwoCodesCounted));
  // Each script goes over one limit and keeps the other list at its longest accepted size.
  Refused(lists(41, 250), TooManyItemsForConcatenation);
  Refused(lists(40, 251), CheckStatementTooLong);
}

// Each of the tables takes 600 MB.
TEST_F(Limits, TableSpace) {
  const auto tables = [](int count) {
    // 30000 by 5000 is 150 million cells, at four bytes each. Three tables come to 1800 MB and
    // four to 2400 MB, so the limit lies between these.
    return Stages("D S$R(30000), D S$C(5000),", Repeat(count, "T #T~(F=NPTB)=$R*$C,"));
  };
  EXPECT_EQ(Run(tables(3), "", "C"), 0) << job_.log();
  EXPECT_EQ(Run(tables(4), "", "C"), -1);
  EXPECT_THAT(job_.log(), HasSubstr("Allocated space for table values exceeded limit"));
}

}  // namespace
}  // namespace zq::test
