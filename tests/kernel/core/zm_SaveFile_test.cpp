// Saving through a temporary file beside the destination: a save either
// puts the whole new file in place or leaves the old one as it was, and
// leaves nothing else behind.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "kernel/core/zm_SaveFile.h"
#include "support/failing_save.h"
#include "zm_ImageOracle_support.h"

namespace {

using testsupport::fileBytes;
using testsupport::folderEntries;

bool save(const std::string& name, const std::string& bytes) {
  zm_SaveFile file;
  if (!file.open(name, "wb")) return false;
  if (std::fwrite(bytes.data(), 1, bytes.size(), file.stream()) != bytes.size()) return false;
  return file.commit();
}

void writePlain(const std::string& name, const std::string& bytes) {
  std::FILE* file = std::fopen(name.c_str(), "wb");
  ASSERT_NE(file, nullptr);
  std::fwrite(bytes.data(), 1, bytes.size(), file);
  std::fclose(file);
}

mode_t modeOf(const std::string& name) {
  struct stat status;
  return lstat(name.c_str(), &status) == 0 ? status.st_mode : 0;
}

}  // namespace

TEST(zm_SaveFile, ACommittedSaveReplacesTheFileAndKeepsItsMode) {
  zm_ScratchFolder folder;
  const std::string name = folder.path("kept");
  writePlain(name, "old");
  ASSERT_EQ(chmod(name.c_str(), 0640), 0);
  ASSERT_TRUE(save(name, "new bytes"));
  EXPECT_EQ(fileBytes(name), "new bytes");
  EXPECT_EQ(modeOf(name) & 07777, 0640u);
  EXPECT_EQ(folderEntries(folder.path("")), std::vector<std::string>{"kept"});
  ASSERT_TRUE(save(folder.path("fresh"), "x"));  // a new file
  EXPECT_EQ(fileBytes(folder.path("fresh")), "x");
  const std::string longest = folder.path(std::string(255, 'n'));  // the longest name there is
  ASSERT_TRUE(save(longest, "y"));
  EXPECT_EQ(fileBytes(longest), "y");
}

TEST(zm_SaveFile, ASaveNotCommittedLeavesTheFileAsItWas) {
  zm_ScratchFolder folder;
  const std::string name = folder.path("kept");
  writePlain(name, "old");
  {
    zm_SaveFile file;
    ASSERT_TRUE(file.open(name, "w"));
    std::fputs("half of it", file.stream());
    std::fflush(file.stream());
  }
  EXPECT_EQ(fileBytes(name), "old");
  EXPECT_EQ(folderEntries(folder.path("")), std::vector<std::string>{"kept"});
  zm_SaveFile file;
  ASSERT_TRUE(file.open(name, "w"));
  file.abandon();
  EXPECT_FALSE(file.commit());
  EXPECT_EQ(fileBytes(name), "old");
  EXPECT_EQ(folderEntries(folder.path("")), std::vector<std::string>{"kept"});
}

// The disk fills part way through (a file size limit in a child process).
TEST(zm_SaveFile, AFailedWriteLeavesTheFileAsItWas) {
  zm_ScratchFolder folder;
  const std::string name = folder.path("kept");
  writePlain(name, "the good contents");
  const std::string big(1 << 20, 'b');
  for (rlim_t limit : {rlim_t{0}, rlim_t{1000}, rlim_t{(1 << 20) - 1}}) {
    EXPECT_EQ(testsupport::saveWithFileSizeLimit(limit, [&] { return save(name, big); }),
              testsupport::SaveAnswer::refused)
        << limit;
    EXPECT_EQ(fileBytes(name), "the good contents") << limit;
    EXPECT_EQ(folderEntries(folder.path("")), std::vector<std::string>{"kept"}) << limit;
  }
  EXPECT_EQ(testsupport::saveWithFileSizeLimit(1 << 20, [&] { return save(name, big); }),
            testsupport::SaveAnswer::saved);
  EXPECT_EQ(fileBytes(name), big);
}

TEST(zm_SaveFile, ALinkStaysALinkToTheReplacedFile) {
  zm_ScratchFolder folder;
  const std::string target = folder.path("target");
  const std::string link = folder.path("link");
  writePlain(target, "old");
  ASSERT_EQ(symlink(target.c_str(), link.c_str()), 0);
  ASSERT_TRUE(save(link, "new"));
  EXPECT_TRUE(S_ISLNK(modeOf(link)));
  EXPECT_EQ(fileBytes(target), "new");
}

TEST(zm_SaveFile, DevicesAreWrittenDirectlyAndMissingFoldersRefused) {
  EXPECT_TRUE(save("/dev/null", "anything"));
  EXPECT_FALSE(save("/dev/full", std::string(100000, 'x')));
  zm_ScratchFolder folder;
  EXPECT_FALSE(save(folder.path("no/such/folder"), "x"));
  EXPECT_FALSE(save("", "x"));
  EXPECT_TRUE(folderEntries(folder.path("")).empty());
}
