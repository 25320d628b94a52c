// floor
// Reads study.asc in the current folder and writes floor.csv: the benchmark's tables from a plain
// program that can do nothing else. It trusts its input and keeps no intermediate file.
#include <array>
#include <cstdio>
#include <vector>

#include "study.h"

using namespace study;

namespace {

// One Cell sums a single figure three ways, because a table needs the weighted count, the plain
// count and the squared weights of the same respondents. The members start at 0, so a freshly
// sized table is ready to be added to.
struct Cell {
  double weighted = 0, unweighted = 0, squared = 0;
};
using Row = std::array<Cell, kColumns>;
using Columns = std::array<int, 1 + kDemographics>;  // those that one respondent falls into

// Row 0 is the base, those who answered. Then comes a row for each code or, for a numeric,
// the sum and the sum of squares.
using Table = std::vector<Row>;
using Tables = std::array<Table, kQuestions.size()>;

// Expects exactly width digits, with no sign, point or blank.
int number(const char* text, int width) {
  int value = 0;
  for (int i = 0; i < width; ++i) value = value * 10 + (text[i] - '0');
  return value;
}

inline void add(Row& row, const Columns& columns, Cell amount) {
#pragma GCC unroll 8
  // The first column is the total and the others are one for each demographic, so a respondent is
  // added once to the total and once under each demographic.
  for (int column : columns) {
    row[column].weighted += amount.weighted;
    row[column].unweighted += amount.unweighted;
    row[column].squared += amount.squared;
  }
}

void count(const char* record, Tables& tables) {
  const char* text = record + kWeightOffset;
  // The weight is written like 1.0045: one digit, a point that is skipped, then four digits. That
  // gives 1 * 10000 + 45 = 10045, divided once to 1.0045.
  const double weight = (number(text, 1) * 10000 + number(text + 2, 4)) / 10000.0;
  const Cell one{weight, 1, weight * weight};

  Columns columns{};
  // Column 0 stays the total, and each demographic starts after the codes of those before it. If
  // the first has 2 codes, answers 2 and 3 give columns 2 and 2 + 3 = 5.
  for (int i = 0, before = 0; i < kDemographics; before += kQuestions[i++].codes)
    columns[1 + i] = before + number(record + kQuestions[i].offset, 1);

  for (std::size_t i = kDemographics; i < kQuestions.size(); ++i) {
    const Question& q = kQuestions[i];
    const char* field = record + q.offset;
    // A blank field means no answer, so the respondent stays out of the base too. Answers are
    // padded with zeros, so the first character is enough to tell.
    if (*field == ' ') continue;
    Row* rows = tables[i].data();
    add(rows[0], columns, one);
    if (q.kind == Kind::Single) {
      add(rows[number(field, q.width)], columns, one);
    } else if (q.kind == Kind::Multi) {
      unsigned chosen = 0;  // gathered first, to spare an unpredictable branch for each code
      for (int bit = 0; bit < q.codes; ++bit) chosen |= (field[bit] & 1u) << bit;
      // Each turn takes the lowest set bit and clears it. Codes 1 and 3 give binary 101: row 1 +
      // 0, then 100 is left and gives row 1 + 2.
      for (; chosen; chosen &= chosen - 1) add(rows[1 + __builtin_ctz(chosen)], columns, one);
    } else {
      const double x = number(field, q.width);
      add(rows[1], columns, {x * one.weighted, x, x * one.squared});
      add(rows[2], columns, {x * x * one.weighted, x * x, x * x * one.squared});
    }
  }
}

void write(std::FILE* out, const Question& q, const Table& table) {
  auto line = [&](const char* what, const std::string& label, auto figure) {
    std::fprintf(out, "%s,%s", what, label.c_str());
    for (int c = 0; c < kColumns; ++c) std::fprintf(out, ",%.6f", figure(c));
    std::fputc('\n', out);
  };
  const Row& base = table[0];
  auto perBase = [&](int row, int c) {
    // An empty column gives 0 instead of a division by zero.
    return base[c].weighted > 0 ? table[row][c].weighted / base[c].weighted : 0;
  };
  line("base", q.name() + " unweighted", [&](int c) { return base[c].unweighted; });
  line("base", q.name() + " weighted", [&](int c) { return base[c].weighted; });
  line("base", q.name() + " squared weights", [&](int c) { return base[c].squared; });
  if (q.kind == Kind::Numeric) line("mean", q.meanLabel(), [&](int c) { return perBase(1, c); });
  for (int code = 1; code <= q.codes; ++code) {
    line("count", q.label(code), [&](int c) { return table[code][c].weighted; });
    line("percent", q.label(code), [&](int c) { return 100 * perBase(code, c); });
  }
}

}  // namespace

int main() {
  std::FILE* in = std::fopen("study.asc", "rb");
  // The output is opened only once the input is, so a missing study leaves an earlier floor.csv
  // untouched.
  std::FILE* out = in ? std::fopen("floor.csv", "w") : nullptr;
  if (!out) {
    std::perror("floor");
    return 1;
  }
  Tables tables;
  for (std::size_t i = kDemographics; i < kQuestions.size(); ++i)
    tables[i].resize(kQuestions[i].kind == Kind::Numeric ? 3 : 1 + kQuestions[i].codes);

  constexpr std::size_t kLine = kRecordLength + 1, kBatch = 256;
  std::vector<char> buffer(kLine * kBatch);
  while (const std::size_t lines = std::fread(buffer.data(), kLine, kBatch, in))
    for (std::size_t i = 0; i < lines; ++i) count(&buffer[i * kLine], tables);

  for (std::size_t i = kDemographics; i < kQuestions.size(); ++i)
    write(out, kQuestions[i], tables[i]);
  // Closing writes out what is still buffered, so a failure there also sets the exit code.
  return std::ferror(in) || std::fclose(out) ? 1 : 0;
}
