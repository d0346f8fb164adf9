// Saving through a temporary file beside the destination: a save either
// puts the whole new file in place or leaves the old one as it was, and
// leaves nothing else behind.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "kernel/core/zm_SaveFile.h"
#include "support/failing_save.h"
#include "zm_ImageOracle_support.h"
#include "zm_SaveFile_support.h"

namespace {

using testsupport::fileBytes;
using testsupport::folderEntries;

using testsupport::writePlain;

bool save(const std::string& name, const std::string& bytes) { return testsupport::saveBytes(name, bytes); }

mode_t modeOf(const std::string& name) {
  struct stat status;
  return lstat(name.c_str(), &status) == 0 ? status.st_mode : 0;
}

// A child process that saves "model", writes bytes, says so and waits to
// be killed; killed at the latest when the test ends.
class HangingSave {
 public:
  explicit HangingSave(const zm_ScratchFolder& folder) {
    int ready[2];
    if (pipe(ready) != 0) return;
    std::fflush(nullptr);
    child_ = fork();
    if (child_ == 0) {
      zm_SaveFile file;
      if (!file.open(folder.path("model"), "wb")) _exit(1);
      const std::string block(1 << 20, 'x');
      for (int written = 0; written < 16; ++written) {
        std::fwrite(block.data(), 1, block.size(), file.stream());
        std::fflush(file.stream());
      }
      if (write(ready[1], "!", 1) != 1) _exit(1);
      for (;;) pause();
    }
    char said = 0;
    if (child_ > 0) started_ = read(ready[0], &said, 1) == 1;
    close(ready[0]);
    close(ready[1]);
  }
  ~HangingSave() { end(SIGKILL); }
  HangingSave(const HangingSave&) = delete;
  HangingSave& operator=(const HangingSave&) = delete;

  bool started() const { return started_; }
  void end(int signal) {
    if (child_ <= 0) return;
    kill(child_, signal);
    int status = 0;
    waitpid(child_, &status, 0);
    child_ = 0;
  }

 private:
  pid_t child_ = 0;
  bool started_ = false;
};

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

// A link stays a link: the save writes the file it names, through any
// chain of links, relative or absolute, creating it when the link dangles.
TEST(zm_SaveFile, ALinkStaysALinkToTheSavedFile) {
  struct LinkCase {
    const char* what;
    std::vector<std::pair<const char*, const char*>> links;  // name, where it points
    const char* saved;                                       // the name saved
    const char* target;  // the file that gets the bytes, or null when refused
    bool targetExisted;
    int refusal;  // errno of a refused save
  };
  const LinkCase cases[] = {
      {"to a file", {{"link", "target"}}, "link", "target", true, 0},
      {"through a chain into another folder",
       {{"sub/first", "../second"}, {"second", "sub/target"}},
       "sub/first",
       "sub/target",
       true,
       0},
      {"dangling", {{"link", "target"}}, "link", "target", false, 0},
      {"dangling into a folder", {{"link", "sub/target"}}, "link", "sub/target", false, 0},
      {"dangling into a missing folder", {{"link", "missing/target"}}, "link", nullptr, false, ENOENT},
      {"to itself", {{"link", "link"}}, "link", nullptr, false, ELOOP},
      {"in a circle", {{"link", "other"}, {"other", "link"}}, "link", nullptr, false, ELOOP},
  };
  for (const LinkCase& c : cases) {
    SCOPED_TRACE(c.what);
    zm_ScratchFolder folder;
    ASSERT_EQ(mkdir(folder.path("sub").c_str(), 0755), 0);
    for (const auto& link : c.links) ASSERT_EQ(symlink(link.second, folder.path(link.first).c_str()), 0);
    if (c.targetExisted) writePlain(folder.path(c.target), "old");
    errno = 0;
    EXPECT_EQ(save(folder.path(c.saved), "new"), c.target != nullptr);
    if (c.target) {
      EXPECT_EQ(fileBytes(folder.path(c.target)), "new");
    } else {
      EXPECT_EQ(errno, c.refusal);
    }
    for (const auto& link : c.links) EXPECT_TRUE(S_ISLNK(modeOf(folder.path(link.first)))) << link.first;
    const std::size_t made = c.target && !c.targetExisted ? 1 : 0;
    EXPECT_EQ(folderEntries(folder.path("")).size() + folderEntries(folder.path("sub")).size(),
              1 + c.links.size() + (c.targetExisted ? 1 : 0) + made);
  }
}

TEST(zm_SaveFile, DevicesAreWrittenDirectlyAndMissingFoldersRefused) {
  EXPECT_TRUE(save("/dev/null", "anything"));
  EXPECT_FALSE(save("/dev/full", std::string(100000, 'x')));
  zm_ScratchFolder folder;
  EXPECT_FALSE(save(folder.path("no/such/folder"), "x"));
  EXPECT_FALSE(save("", "x"));
  EXPECT_TRUE(folderEntries(folder.path("")).empty());
}

// A FIFO is written directly, as a device is: at once when someone reads
// it, and refused at once (ENXIO) when nobody does, directly or through a
// link, instead of waiting for a reader.
TEST(zm_SaveFile, AFifoNobodyReadsIsRefusedAtOnce) {
  zm_ScratchFolder folder;
  const std::string fifo = folder.path("pipe");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
  ASSERT_EQ(symlink("pipe", folder.path("link").c_str()), 0);
  for (const char* name : {"pipe", "link"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(testsupport::answerWithin([&] { return save(folder.path(name), "x"); }), ENXIO);
  }
  const int reader = open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  EXPECT_TRUE(save(folder.path("link"), "read"));
  char got[8] = {};
  EXPECT_EQ(read(reader, got, sizeof got), 4);
  EXPECT_STREQ(got, "read");
  close(reader);
  EXPECT_EQ(folderEntries(folder.path("")).size(), 2u);
}

// The system's protection of shared folders (fs.protected_symlinks): root
// saving through a link in a sticky folder every user may write. The
// setting the save reads is put in place for each case in a mount namespace
// of the test's own (a file bound over /proc/sys/fs/protected_symlinks), so
// both settings are checked whatever the machine's is.
TEST(zm_SaveFile, LinksInAStickySharedFolderAreFollowedAsTheSystemFollowsThem) {
  struct LinkCase {
    const char* what;
    const char* setting;
    mode_t folderMode;
    const char* linkOwner;
    bool dangling;
    const char* after;  // the answer and the target's bytes
  };
  const LinkCase cases[] = {
      {"another user's link", "1", 01777, "nobody", false, "Permission denied: old"},
      {"another user's dangling link", "1", 01777, "nobody", true, "Permission denied: (none)"},
      {"another user's link, protection off", "0", 01777, "nobody", false, "saved: new"},
      {"the saver's own link", "1", 01777, "root", false, "saved: new"},
      {"the folder owner's link", "1", 01777, "daemon", false, "saved: new"},
      {"another user's link in a folder not sticky", "1", 0777, "nobody", false, "saved: new"},
  };
  if (geteuid() != 0) GTEST_SKIP() << "links of other users need root";
  for (const LinkCase& c : cases) {
    SCOPED_TRACE(c.what);
    zm_ScratchFolder folder;
    const std::string shared = folder.path("shared"), target = folder.path("target");
    ASSERT_EQ(mkdir(shared.c_str(), 0755), 0);
    ASSERT_EQ(chown(shared.c_str(), getpwnam("daemon")->pw_uid, 0), 0);
    ASSERT_EQ(chmod(shared.c_str(), c.folderMode), 0);
    if (!c.dangling) writePlain(target, "old");
    const std::string link = shared + "/link";
    ASSERT_EQ(symlink(target.c_str(), link.c_str()), 0);
    ASSERT_EQ(lchown(link.c_str(), getpwnam(c.linkOwner)->pw_uid, 0), 0);
    const std::string setting = folder.path("setting");
    writePlain(setting, std::string(c.setting) + "\n");
    const testsupport::OwnMountsRun run = testsupport::inOwnMounts([&]() -> std::string {
      if (mount(setting.c_str(), "/proc/sys/fs/protected_symlinks", nullptr, MS_BIND, nullptr) != 0) {
        return "setting not bound";
      }
      errno = 0;
      const bool saved = save(link, "new");
      const std::string answer = saved ? "saved" : std::strerror(errno);
      return answer + ": " + (access(target.c_str(), F_OK) == 0 ? fileBytes(target) : "(none)");
    });
    if (!run.ran) GTEST_SKIP() << "no mount namespace of its own to set the protection in (needs root)";
    EXPECT_EQ(run.report, c.after);
  }
}

// A save killed part way leaves the old file, and nothing beside it: its
// file has no name before it is complete. The saves still under way, in
// another process or in this one, commit after it.
TEST(zm_SaveFile, ASaveKilledPartWayLeavesNothingBehind) {
  for (int signal : {SIGKILL, SIGTERM}) {
    SCOPED_TRACE(signal);
    zm_ScratchFolder folder;
    const std::string name = folder.path("model");
    writePlain(name, "old");
    const std::vector<std::string> onlyTheModel = {"model"};
    HangingSave running(folder);
    ASSERT_TRUE(running.started());
    zm_SaveFile underWay;
    ASSERT_TRUE(underWay.open(name, "w"));

    HangingSave killed(folder);
    ASSERT_TRUE(killed.started());
    killed.end(signal);
    EXPECT_EQ(fileBytes(name), "old");
    EXPECT_EQ(folderEntries(folder.path("")), onlyTheModel);
    ASSERT_TRUE(save(name, "new"));
    EXPECT_EQ(fileBytes(name), "new");

    running.end(SIGKILL);
    std::fputs("newer", underWay.stream());
    ASSERT_TRUE(underWay.commit());
    EXPECT_EQ(fileBytes(name), "newer");
    EXPECT_EQ(folderEntries(folder.path("")), onlyTheModel);
  }
}
