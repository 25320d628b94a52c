// The README and the tutorial are followed from top to bottom in a copy of examples/tutorial.
//
// A fenced block marked "console" holds commands, each after "$ ", and exactly what they show. One
// marked "text NAME" quotes whole lines of the file NAME, where a line "..." stands for lines left
// out. There are no other fenced blocks.
#include <gmock/gmock.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/job.h"
#include "support/shell.h"

namespace zq::test {
namespace {

constexpr std::string_view kFence = "```";
constexpr std::string_view kQuotedFile = "text ";
constexpr std::string_view kPrompt = "$ ";

struct Block {
  std::string mark;
  std::vector<std::string> lines;
};

std::vector<Block> FencedBlocks(std::string_view page) {
  std::vector<Block> blocks;
  std::ifstream file(SourcePath(page));
  bool inside = false;
  for (std::string line; std::getline(file, line);) {
    if (line.starts_with(kFence)) {
      inside = !inside;
      if (inside) blocks.push_back({line.substr(kFence.size()), {}});
    } else if (inside) {
      blocks.back().lines.push_back(line);
    }
  }
  return blocks;
}

void ExpectSession(const Job& job, const Block& block) {
  std::string commands, shown;
  for (const std::string& line : block.lines) {
    if (line.starts_with(kPrompt)) {
      commands += line.substr(kPrompt.size()) + '\n';
    } else {
      shown += line + '\n';
    }
  }
  EXPECT_EQ(Shell(job, commands).output, shown) << commands;
}

void ExpectQuotation(const Job& job, const Block& block) {
  std::vector<std::string> pieces{"\n"};
  for (const std::string& line : block.lines) {
    if (line == "...") {
      pieces.emplace_back("\n");
    } else {
      pieces.back() += line + '\n';
    }
  }
  const std::string text = '\n' + job.Text(block.mark.substr(kQuotedFile.size()));
  std::size_t position = 0;
  for (const std::string& piece : pieces) {
    position = text.find(piece, position);
    ASSERT_NE(position, text.npos) << piece << "is not in its place in" << text;
    position += piece.size() - 1;
  }
}

void Follow(std::string_view page) {
  const Job job;
  std::filesystem::copy(SourcePath("examples/tutorial"), job.Path());
  const std::vector<Block> blocks = FencedBlocks(page);
  EXPECT_FALSE(blocks.empty());
  for (const Block& block : blocks) {
    SCOPED_TRACE(block.mark);
    if (block.mark == "console") {
      ExpectSession(job, block);
    } else {
      ASSERT_THAT(block.mark, testing::StartsWith(kQuotedFile));
      ExpectQuotation(job, block);
    }
  }
}

TEST(Pages, TheReadmeIsTrue) { Follow("README.md"); }

TEST(Pages, TheTutorialIsTrue) { Follow("docs/tutorial.md"); }

}  // namespace
}  // namespace zq::test
