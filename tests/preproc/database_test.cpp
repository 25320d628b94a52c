// The database commands, through the real driver manager. The "workbooks" are SQLite files.

#include <sqlite3.h>

#include <cstdlib>

#include "platform/code_page.h"
#include "preproc/expansion.h"

namespace zq::test {
namespace {

using testing::HasSubstr;

// The driver manager reads its settings once in the life of the process.
void RegisterDrivers() {
  // Static, so the folder is made once and stays for the tests that follow. The fixture calls this
  // before it opens anything, because settings written after the first connection would not be
  // read.
  static const Job settings;
  // Begins with the bracket that closes a section name, which lets both driver names below share
  // it and lead to the same SQLite driver.
  const std::string driver = "]\nDriver=" ZQ_SQLITE_FRONT "\n";
  settings.Write("odbcinst.ini", "[Microsoft Excel Driver (*.xls, *.xlsx, *.xlsm, *.xlsb)" +
                                     driver + "[Microsoft Access Driver (*.mdb)" + driver);
  // unixODBC looks for odbcinst.ini in the folder that this variable names.
  setenv("ODBCSYSINI", settings.Path().c_str(), 1);
}

struct Database : testing::Test {
  Database() {
    RegisterDrivers();
    // A sheet is a table whose name ends in "$", which scripts leave out. The rows hold the
    // awkward values: outer blanks, a missing cell, a blank cell, a signed decimal, a number with
    // a letter, and [x] to be expanded.
    Make("book.xls", R"(
        CREATE TABLE "People$" (Id TEXT, Name TEXT, "Home Town" TEXT);
        INSERT INTO "People$" VALUES ('7', ' Ann ', NULL), ('+42.00', 'Zoë', 'it''s [x]'),
                                     ('42a', 'Cy', '  ');
        CREATE TABLE "None$" (Id TEXT);)");
  }

  // Creates a database file in the job folder from SQL statements. ASSERT_EQ needs a function
  // returning void, so it could not stand in the constructor itself.
  void Make(std::string_view name, const std::string& statements) {
    sqlite3* database = nullptr;
    ASSERT_EQ(sqlite3_open(job.Path(name).c_str(), &database), SQLITE_OK);
    // Without this setting SQLite waits for the disk after writing, which slows the many small
    // files down.
    const std::string quickly = "PRAGMA synchronous=OFF;" + statements;
    EXPECT_EQ(sqlite3_exec(database, quickly.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(database);
  }

  Job job;
  const std::string open = "[*SET x=5][*DBOPEN f=book]";
  const std::string people = "[*DBLOOP r=f;people]";
};

TEST_F(Database, LoopsVisitEachRow) {
  // Cell text is expanded, so [x] becomes 5 unless *NOPPINDB is given. (x-3) starts at row 2. A
  // missing cell and a blank one both print nothing and count as EMPTY; 7 and +42.00 count as
  // INTEGER, 42a does not. A skip past *DBEND ends the loop, and the file can then be closed.
  ExpectExpansions(
      job, open,
      {
          {people + "<[r.name]/[r.'home town']>[*DBEND r][*DBCLOSE f]", "<Ann/><Zoë/it's 5><Cy/>"},
          {"[*NOPPINDB][*DBLOOP r=(x-3)f;'People';'Home Town',ID][*SET t=r.'Home Town'][t,r.id]"
           "[*DBEND r]",
           "it's [x]+42.0042a"},
          {people + "[r.Id][*LAST r][*SLE],[*DBEND r].", "7."},
          {people + "[*SKIP 1 STRING r.Name.EQ.'ZOË'][*DBEND r][*1][*DBCLOSE f]left", "left"},
          {people + "[*BLOCK 1 EMPTY r.'Home Town']e[*1][*BLOCK 1 INTEGER r.Id]i[*1]"
                    "[*BLOCK 1 NOTINTEGER r.Id]n[*1],[*DBEND r]",
           "ei,i,en,"},
      });
}

TEST_F(Database, PushAndPopLeaveFilesAndLoopsAlone) {
  // After *PUSH r an inner loop may use the same name; it visits row 3 alone, and *POP returns r
  // to the outer row. An open file is not part of what is saved: f stays closed after *POP, so it
  // can be opened again.
  ExpectExpansions(
      job, open,
      {
          {people +
               "[*PUSH r][*DBLOOP r=(3)f;People;Name][r.Name][*DBEND r][*POP][r.Id] [*DBEND r]",
           "Cy7 Cy+42.00 Cy42a "},
          {"[*PUSH][*DBCLOSE f][*POP][*DBOPEN f=BOOK.XLS][*DBLINES n=f;People][n]", "3"},
      });
}

TEST_F(Database, LookupsAnswerWithANumber) {
  // Rows and columns count from 1, and 0 means not found or no rows. Text compares without regard
  // to case but with its blanks, so 'Ann' misses ' Ann '. As a number, 42 finds +42.00 in row 2,
  // and 0 finds the missing cell in row 1.
  const Expansion cases[] = {
      {"DBLINES n=f;People", "3"},
      {"DBLINES n=f;None", "0"},
      {"DBCOLUMN n=f;People;'home town'", "1"},
      {"DBCOLUMN n=f;People;Age", "0"},
      {"DBFINDROW n=f;People;name='ZOË'", "2"},
      {"DBFINDROW n=f;People;Name='Ann'", "0"},
      {"DBFINDROW n=f;People;Id=[id]", "2"},
      {"DBFINDROW n=f;People;Id=id", "0"},
      {"DBFINDROW n=f;People;'Home Town'=0", "1"},
  };
  for (const auto& [command, answer] : cases) {
    EXPECT_EQ(Expand(job, open + "[*SET id=42][*" + command + "][n]"), answer) << command;
  }
}

TEST_F(Database, NamesAreTakenExactly) {
  // In ODBC catalog calls "_" matches any character. Taken as a pattern, a_b would also match axb
  // and find its column "other"; the expected 0 shows it is not. The script spells the file, table
  // and column in another case, umlauts included.
  Make("Größen.MDB", R"(
      CREATE TABLE a_b ("Größe" TEXT); INSERT INTO a_b VALUES ('groß €');
      CREATE TABLE axb (other TEXT);)");
  const std::string script =
      "[*DBOPEN f=größen.mdb][*DBLOOP r=f;A_B][r.GRÖßE][*DBEND r][*DBCOLUMN n=f;a_b;other] [n]";
  EXPECT_EQ(Expand(job, script), "groß € 0");
  EXPECT_EQ(Expand(job, Utf8ToAnsi(script), "ASCII"), "groß € 0");
  EXPECT_EQ(Expand(job, script, "ASCII"), "groß € 0") << "the script in UTF-8 without a mark";
}

TEST_F(Database, ACellWithoutDataDoesNotEndTheTable) {
  Make("gaps.mdb", "CREATE TABLE t (c TEXT); INSERT INTO t VALUES ('a'), (''), ('b');");
  // The empty middle cell prints <>, and the loop still goes on to the third row.
  EXPECT_EQ(Expand(job, "[*DBOPEN f=gaps.mdb][*DBLOOP r=f;t]<[r.c]>[*DBEND r][*DBLINES n=f;t][n]"),
            "<a><><b>3");
}

TEST_F(Database, ACellThatIsTooLongIsCutWithAWarning) {
  Make("long.xlsx",
       "CREATE TABLE \"S$\" (c TEXT); INSERT INTO \"S$\" VALUES ('" + Repeat("€", 1600) + "');");
  // The limit counts characters rather than bytes: 1499 euro signs are 4497 bytes of UTF-8, and
  // the cut splits none of them.
  EXPECT_EQ(Expand(job, "[*DBOPEN f=long.xlsx][*DBLOOP r=f;S][r.c][*DBEND r]"), Repeat("€", 1499));
  EXPECT_THAT(job.log(), HasSubstr("DBLOOP fetch(3)"));
}

TEST_F(Database, APathCannotChooseTheDriver) {
  job.Write("a};DRIVER=evil.so;x=.mdb", "");
  EXPECT_EQ(Preprocess(job, "[*DBOPEN f='a};DRIVER=evil.so;x=.mdb']"), -1);
  // Inside a braced ODBC value a closing brace is written twice, so the whole file name stays
  // within DBQ and the driver named at the end is the one used.
  EXPECT_THAT(job.log(), HasSubstr("DBQ={" + job.Path("a}};DRIVER=evil.so;x=.mdb") +
                                   "};DRIVER={Microsoft Access Driver (*.mdb)}"));
  // The stand-in, which knows no braces, was reached and found no such file.
  EXPECT_THAT(job.log(), HasSubstr("[SQLite]"));

  // The low byte of this letter is a ";".
  Make("aĻDRIVER=evil.soĻ.mdb", "CREATE TABLE t (c TEXT);");
  // The answer 0 is the row count of the empty table t, so the file with this very name was
  // opened.
  EXPECT_EQ(Expand(job, "[*DBOPEN f='aĻDRIVER=evil.soĻ.mdb'][*DBLINES n=f;t][n]"), "0");
}

TEST_F(Database, FaultsAreReported) {
  Make("wide.xls", "CREATE TABLE \"S$\" (" + Numbered("c?,", 256) + "last);");
  // Makes folder.xls a directory: the name exists, so the fault is the driver's 314 and not the
  // 123 of a missing file.
  job.Write("folder.xls/file", "");
  // *DBCLOSE within *DBLINES closes f while that command is still being expanded, so the file must
  // be looked up afterwards. A file cannot be closed while a loop reads it, and *DBEND must come
  // at the same stack level as its *DBLOOP. The 257 columns of wide.xls exceed the column limit.
  ExpectFaults(job, open,
               {
                   {"[*DBOPEN g=missing]", 123, job.Path("missing.xls")},
                   {"[*DBOPEN f=book]", 303, "The table file"},
                   {"[*DBLINES n=g;People]", 303, "The table file"},
                   {"[*DBLINES n=f;People[*DBCLOSE f]]", 303, "The table file"},
                   {"[*DBOPEN g=folder]", 314, "DBOPEN driver connect"},
                   {"[*DBCLOSE g]", 306, "*DBCLOSE"},
                   {people + "[*DBCLOSE f]", 306, "*DBCLOSE"},
                   {"[*DBLOOP r=f;Absent]", 119, "Absent$"},
                   {"[*DBLOOP r=f;People;Id,id]", 120, "id"},
                   {"[*DBFINDROW n=f;People;Age=1]", 120, "Age"},
                   {"[*DBFINDROW n=f;People;Id=unset]", 303, "unset"},
                   {"[*DBLOOP r=(0)f;People]", 306, "DBLOOP start row"},
                   {"[*DBLOOP r=(4)f;People]", 318, "DBLOOP start"},
                   {"[*DBLOOP r=f;None]", 318, "DBLOOP start"},
                   {"[*DBLOOP r=f;People;Id][r.Name]", 325, "Name"},
                   {people + people, 302},
                   {people + "[*DO i=1:2][*DBEND r]", 306, "*DBEND"},
                   {people + "[*DBEND r][r.Id]", 303, "The table name"},
                   {people + "[*PUSH][*DBEND r]", 307},
                   {"[*DBOPEN g=wide][*DBLOOP r=g;S]", 121, "ZQPPMAXDBCOLS"},
               });
}

}  // namespace
}  // namespace zq::test
