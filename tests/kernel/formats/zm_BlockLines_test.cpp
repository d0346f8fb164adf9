#include "kernel/formats/zm_BlockLines.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "kernel/formats/zm_FileParserBase.h"

namespace {

std::FILE* streamOf(const std::string& text) {
  std::FILE* file = std::tmpfile();
  std::fwrite(text.data(), 1, text.size(), file);
  std::rewind(file);
  return file;
}

std::vector<std::string> blockLines(const std::string& text, bool* failed) {
  std::FILE* file = streamOf(text);
  zm_BlockLines lines(file);
  std::vector<std::string> result;
  const char* begin = nullptr;
  std::size_t length = 0;
  while (lines.next(&begin, &length)) result.emplace_back(begin, length);
  *failed = lines.failed();
  std::fclose(file);
  return result;
}

std::vector<std::string> baseLines(const std::string& text, bool* failed) {
  std::FILE* file = streamOf(text);
  zm_FileParserBase base;
  std::vector<std::string> result;
  std::string line;
  while (base.readLine(file, &line)) result.push_back(line);
  *failed = base.hasReadError();
  std::fclose(file);
  return result;
}

}  // namespace

// The block reader hands out the lines readLine gives, wherever the blocks
// end: lines across block ends, a line longer than a block, NUL bytes, a last
// line without a line feed, and an overlong line that fails the read.
TEST(BlockLines, GivesTheLinesReadLineGives) {
  const std::size_t block = std::size_t{1} << 20;  // more than a block
  std::string across;
  for (int i = 0; across.size() < 3 * block; ++i) across += "line " + std::to_string(i) + "\r\n";
  const std::vector<std::string> texts = {
      "",
      "one\ntwo\n\nlast",
      std::string("a\0b\nc\0\n", 8),
      across + "tail",
      "short\n" + std::string(3 * block, 'x') + "\nafter\n",
      "first\n" + std::string(zm_FileParserBase::maxLineLength + 1, 'y') + "\nnever\n",
  };
  for (const std::string& text : texts) {
    SCOPED_TRACE(text.substr(0, 20));
    bool blockFailed = false;
    bool baseFailed = false;
    EXPECT_EQ(blockLines(text, &blockFailed), baseLines(text, &baseFailed));
    EXPECT_EQ(blockFailed, baseFailed);
  }
}
