// Saving through a temporary file beside the destination: a save either
// puts the whole new file in place or leaves the old one as it was, and
// leaves nothing else behind.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <type_traits>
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

// Containers mount single files over their names: such a file cannot be
// replaced by a rename (EBUSY), and is written in place, whether it comes
// from the same file system as its folder or another one.
TEST(zm_SaveFile, AFileMountedOverItsNameIsSavedInPlace) {
  for (bool fromAnotherDisk : {false, true}) {
    SCOPED_TRACE(fromAnotherDisk ? "from another disk" : "from the same disk");
    zm_ScratchFolder folder;
    const std::string name = folder.path("model"), disk = folder.path("disk");
    ASSERT_EQ(mkdir(disk.c_str(), 0755), 0);
    writePlain(name, "under the mount");
    const testsupport::OwnMountsRun run = testsupport::inOwnMounts([&]() -> std::string {
      if (fromAnotherDisk && mount("quintel", disk.c_str(), "tmpfs", 0, "size=1m") != 0) return "no tmpfs";
      const std::string source = disk + "/mounted";
      writePlain(source, "old bytes");
      if (mount(source.c_str(), name.c_str(), nullptr, MS_BIND, nullptr) != 0) return "not bound";
      errno = 0;
      const bool saved = save(name, "new bytes");
      const std::string answer = saved ? "saved" : std::strerror(errno);
      return answer + ": " + fileBytes(name) + ", the source " + fileBytes(source) + ", " +
             std::to_string(folderEntries(folder.path("")).size()) + " names";
    });
    if (!run.ran) GTEST_SKIP() << "no mount namespace of its own to bind a file in (needs root)";
    EXPECT_EQ(run.report, "saved: new bytes, the source new bytes, 2 names");
    EXPECT_EQ(fileBytes(name), "under the mount");
  }
}

namespace {

// Sends one byte down a pipe, or waits for it; false when the other end
// went first.
bool say(int fd) { return write(fd, "!", 1) == 1; }
bool hear(int fd) {
  char said = 0;
  return read(fd, &said, 1) == 1;
}

// A process id free here: one that a process of another PID namespace may
// have while it means nothing in this one.
pid_t freeProcessId() {
  for (pid_t id = 30000; id > 1000; --id) {
    if (kill(id, 0) != 0 && errno == ESRCH) return id;
  }
  return 0;
}

// Runs save in a process of a PID namespace of its own, as the process id
// given there; its answer (0 or errno), -1 when there is no such
// namespace.
int saveInOwnPids(pid_t id, const std::function<bool()>& save) {
  std::fflush(nullptr);
  const pid_t child = fork();
  if (child == 0) {
    if (unshare(CLONE_NEWPID) != 0) _exit(255);
    const pid_t first = fork();  // the namespace's first process
    if (first == 0) {
      const std::string last = std::to_string(id - 1);
      const int fd = open("/proc/sys/kernel/ns_last_pid", O_WRONLY | O_CLOEXEC);
      if (fd < 0 || write(fd, last.data(), last.size()) != static_cast<ssize_t>(last.size())) _exit(255);
      close(fd);
      const pid_t saver = fork();
      if (saver == 0) _exit(getpid() != id ? 255 : save() ? 0 : errno);
      int status = 0;
      _exit(saver > 0 && waitpid(saver, &status, 0) == saver && WIFEXITED(status) ? WEXITSTATUS(status) : 255);
    }
    int status = 0;
    _exit(first > 0 && waitpid(first, &status, 0) == first && WIFEXITED(status) ? WEXITSTATUS(status) : 255);
  }
  int status = 0;
  if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status) == 255 ? -1 : WEXITSTATUS(status);
}

}  // namespace

// A save running in another PID namespace (a container) has a process id
// that means nothing here, or another process's. Another user's save of the
// same file, committed meanwhile, leaves that save's file alone, and it
// commits after it.
TEST(zm_SaveFile, ASaveInAnotherPidNamespaceSurvivesAnotherUsersSave) {
  if (geteuid() != 0) GTEST_SKIP() << "PID namespaces and the user nobody need root";
  zm_ScratchFolder folder;
  ASSERT_EQ(chmod(folder.path("").c_str(), 0777), 0);
  const std::string name = folder.path("model");
  writePlain(name, "old");
  ASSERT_EQ(chown(name.c_str(), getpwnam("daemon")->pw_uid, getpwnam("daemon")->pw_gid), 0);
  ASSERT_EQ(chmod(name.c_str(), 0666), 0);
  int written[2], go[2];
  ASSERT_EQ(pipe(written), 0);
  ASSERT_EQ(pipe(go), 0);
  const pid_t id = freeProcessId();
  ASSERT_NE(id, 0);
  std::fflush(nullptr);
  const pid_t running = fork();
  if (running == 0) {
    close(written[0]);
    close(go[1]);
    _exit(saveInOwnPids(id, [&] {
      zm_SaveFile file;
      if (!file.open(name, "w") || std::fputs("the contained save's", file.stream()) < 0) return false;
      return std::fflush(file.stream()) == 0 && say(written[1]) && hear(go[0]) && file.commit();
    }) & 0xff);
  }
  close(written[1]);
  close(go[0]);
  if (!hear(written[0])) {
    waitpid(running, nullptr, 0);
    GTEST_SKIP() << "no PID namespace of its own";
  }
  const passwd* nobody = getpwnam("nobody");
  const auto nobodysSave = [&] { return save(name, "nobody's"); };
  EXPECT_EQ(testsupport::saveAs({nobody->pw_uid, nobody->pw_gid, nobody->pw_gid}, nobodysSave), 0);
  EXPECT_EQ(fileBytes(name), "nobody's");
  ASSERT_TRUE(say(go[1]));
  int status = 0;
  ASSERT_EQ(waitpid(running, &status, 0), running);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << WEXITSTATUS(status);
  EXPECT_EQ(fileBytes(name), "the contained save's");
  EXPECT_EQ(folderEntries(folder.path("")), std::vector<std::string>{"model"});
  close(written[0]);
  close(go[1]);
}

// A save that succeeds leaves errno as it found it, whatever the system
// answered on the way; and its commit cannot throw (an exception would
// leave its file open and locked).
TEST(zm_SaveFile, ASuccessfulSaveLeavesErrnoAsItFoundIt) {
  static_assert(noexcept(std::declval<zm_SaveFile&>().commit()), "commit() lets go of everything itself");
  zm_ScratchFolder folder;
  writePlain(folder.path("old"), "old");
  writePlain(folder.path("linked"), "old");
  ASSERT_EQ(link(folder.path("linked").c_str(), folder.path("same").c_str()), 0);
  ASSERT_EQ(symlink("old", folder.path("link").c_str()), 0);
  ASSERT_EQ(symlink("missing", folder.path("dangling").c_str()), 0);
  for (const char* name : {"new", "old", "linked", "link", "dangling"}) {
    SCOPED_TRACE(name);
    errno = EDOM;
    ASSERT_TRUE(save(folder.path(name), "new"));
    EXPECT_EQ(errno, EDOM);
  }
}
