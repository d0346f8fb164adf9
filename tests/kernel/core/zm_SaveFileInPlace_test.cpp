// Saves written over the old file in place (here: files with a second
// name): the bytes copied in are this save's own whatever happens to the
// temporary's name, a full disk is found before the old file is touched, a
// kill at any moment leaves a whole version under a name the user finds
// (which only a later save of the same file removes), and another
// process's lock on the file is not waited for without end.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "kernel/core/zm_SaveFile.h"
#include "support/failing_save.h"
#include "zm_ImageOracle_support.h"
#include "zm_ReportCapture_support.h"
#include "zm_SaveFile_support.h"

namespace {

using testsupport::fileBytes;
using testsupport::folderEntries;
using testsupport::writePlain;

// A file "model" (or another name) with a second name "same model" in a
// folder.
struct LinkedModel {
  LinkedModel(const std::string& folder, const std::string& bytes, const std::string& base = "model")
      : folder(folder), name(folder + "/" + base), otherName(folder + "/same model") {
    writePlain(name, bytes);
    link(name.c_str(), otherName.c_str());
  }
  // The names only, for a model made otherwise.
  explicit LinkedModel(const std::string& folder)
      : folder(folder), name(folder + "/model"), otherName(folder + "/same model") {}
  // Which whole version each name holds, and how many names the folder has.
  std::string state(const std::string& old, const std::string& made) const {
    return holds(name, old, made) + ", " + holds(otherName, old, made) + ", " +
           std::to_string(folderEntries(folder).size()) + " names";
  }
  static std::string holds(const std::string& file, const std::string& old, const std::string& made) {
    const std::string bytes = fileBytes(file);
    if (bytes == old) return "old";
    if (bytes == made) return "new";
    return "neither (" + std::to_string(bytes.size()) + " bytes)";
  }
  std::string folder, name, otherName;
};

// The name of the folder's entry that starts so, or nothing.
std::string entryStarting(const std::string& folder, const std::string& start) {
  for (const std::string& entry : folderEntries(folder)) {
    if (entry.rfind(start, 0) == 0) return entry;
  }
  return {};
}

std::string errnoName(int code) { return code == 0 ? "saved" : std::strerror(code); }

}  // namespace

// A small disk (tmpfs of 4 MiB) holds the old file and the temporary, but
// not the old file grown to the new length beside the temporary.
TEST(zm_SaveFileInPlace, AFullDiskIsFoundBeforeTheOldFileIsTouched) {
  struct SizeCase {
    std::size_t oldKiB, newKiB;
    const char* after;
  };
  const SizeCase cases[] = {
      {1024, 2560, "No space left on device: old, old, 2 names"},
      {256, 3584, "No space left on device: old, old, 2 names"},
      {1536, 2304, "No space left on device: old, old, 2 names"},
      {1024, 1536, "saved: new, new, 2 names"},
  };
  zm_ScratchFolder scratch;
  const std::string disk = scratch.path("disk");
  ASSERT_EQ(mkdir(disk.c_str(), 0755), 0);
  for (const SizeCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.oldKiB) + " KiB -> " + std::to_string(c.newKiB) + " KiB");
    const std::string old(c.oldKiB << 10, 'o'), made(c.newKiB << 10, 'n');
    const testsupport::OwnMountsRun run = testsupport::inOwnMounts([&]() -> std::string {
      if (mount("quintel", disk.c_str(), "tmpfs", 0, "size=4m") != 0) return "no tmpfs";
      const LinkedModel model(disk, old);
      errno = 0;
      const bool saved = testsupport::saveBytes(model.name, made);
      return errnoName(saved ? 0 : errno) + ": " + model.state(old, made);
    });
    if (!run.ran) GTEST_SKIP() << "no mount namespace of its own for a small disk (needs root)";
    EXPECT_EQ(run.report, c.after);
  }
}

namespace {

// The states of the folder at which a save in place is killed.
enum class Moment { wholeNewFileBeside, oldFileGrown, oldFileStartChanged };

bool reached(Moment moment, const LinkedModel& model, off_t oldSize, off_t newSize) {
  struct stat status;
  if (moment == Moment::wholeNewFileBeside) {
    for (const std::string& entry : folderEntries(model.folder)) {
      if (stat((model.folder + "/" + entry).c_str(), &status) == 0 && status.st_size == newSize) return true;
    }
    return false;
  }
  if (moment == Moment::oldFileGrown) {
    return stat(model.name.c_str(), &status) == 0 && status.st_size > oldSize;
  }
  const int fd = open(model.name.c_str(), O_RDONLY);
  char first = 'o';
  const bool changed = fd >= 0 && pread(fd, &first, 1, 0) == 1 && first != 'o';
  if (fd >= 0) close(fd);
  return changed;
}

// Saves bytes over the model in a child, killed (SIGKILL) as soon as the
// moment comes, or left to end when it never comes.
void saveKilledAt(Moment moment, const LinkedModel& model, off_t oldSize, const std::string& made) {
  std::fflush(nullptr);
  const pid_t child = fork();
  if (child == 0) _exit(testsupport::saveBytes(model.name, made) ? 0 : 1);
  int status = 0;
  while (waitpid(child, &status, WNOHANG) == 0) {
    if (reached(moment, model, oldSize, static_cast<off_t>(made.size()))) {
      kill(child, SIGKILL);
      waitpid(child, &status, 0);
      return;
    }
  }
}

}  // namespace

// After the kill, the model or the ".saved-" file beside it is whole; a
// later save that does not commit leaves that so, one that commits removes
// what the killed save left.
TEST(zm_SaveFileInPlace, ASaveKilledAtAnyMomentLeavesAWholeVersionUntilALaterSaveCommits) {
  const std::string old(8 << 20, 'o'), made(48 << 20, 'n');
  for (Moment moment : {Moment::wholeNewFileBeside, Moment::oldFileGrown, Moment::oldFileStartChanged}) {
    SCOPED_TRACE(static_cast<int>(moment));
    zm_ScratchFolder folder;
    const LinkedModel model(folder.path(""), old);
    saveKilledAt(moment, model, static_cast<off_t>(old.size()), made);
    {
      zm_SaveFile later;  // not committed
      ASSERT_TRUE(later.open(model.name, "wb"));
      std::fputs("later", later.stream());
    }
    const std::string modelHolds = LinkedModel::holds(model.name, old, made);
    const std::string complete = entryStarting(model.folder, ".model.saved-");
    const bool whole = modelHolds == "old" || modelHolds == "new";
    EXPECT_TRUE(whole || (!complete.empty() && fileBytes(model.folder + "/" + complete) == made))
        << "the model holds " << modelHolds << ", the complete copy is '" << complete << "'";
    ASSERT_TRUE(testsupport::saveBytes(model.name, "final"));
    EXPECT_EQ(fileBytes(model.name), "final");
    EXPECT_EQ(fileBytes(model.otherName), "final");
    EXPECT_EQ(folderEntries(model.folder).size(), 2u);
  }
}

// A reader or backup tool holding a shared lock on the file all along: the
// save fails after a few seconds with the old file kept, and saves once the
// lock is gone.
TEST(zm_SaveFileInPlace, ALockHeldElsewhereIsWaitedForAFewSecondsAtMost) {
  zm_ScratchFolder folder;
  const LinkedModel model(folder.path(""), "old bytes");
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  std::fflush(nullptr);
  const pid_t holder = fork();
  if (holder == 0) {
    const int fd = open(model.name.c_str(), O_RDONLY);
    if (fd >= 0 && flock(fd, LOCK_SH) == 0 && write(ready[1], "!", 1) == 1) pause();
    _exit(1);
  }
  char signal = 0;
  ASSERT_EQ(read(ready[0], &signal, 1), 1);
  const auto save = [&] { return testsupport::saveBytes(model.name, "new bytes"); };
  EXPECT_EQ(testsupport::answerWithin(save), EWOULDBLOCK);
  EXPECT_EQ(model.state("old bytes", "new bytes"), "old, old, 2 names");
  kill(holder, SIGKILL);
  waitpid(holder, nullptr, 0);
  close(ready[0]);
  close(ready[1]);
  EXPECT_EQ(testsupport::answerWithin(save), 0);
  EXPECT_EQ(model.state("old bytes", "new bytes"), "new, new, 2 names");
}

namespace {

// Saves bytes (no more than the old file holds) over the model in a child
// whose file size limit makes the copy fail (EFBIG) in mid-copy: no write
// reaches past limit bytes. The child's answer: the kept copy its save names, and whether the
// kernel report it filed names it too.
std::string saveFailingInMidCopy(const LinkedModel& model, const std::string& made, rlim_t limit) {
  int answer[2];
  if (pipe(answer) != 0) return "no pipe";
  std::fflush(nullptr);
  const pid_t child = fork();
  if (child == 0) {
    zm_ReportCapture reports;
    zm_SaveFile file;
    if (!file.open(model.name, "wb")) _exit(1);
    std::fwrite(made.data(), 1, made.size(), file.stream());
    std::fflush(file.stream());
    signal(SIGXFSZ, SIG_IGN);
    const rlimit cap = {limit, limit};
    setrlimit(RLIMIT_FSIZE, &cap);
    if (file.commit()) _exit(1);
    const std::string kept = file.keptCopy();
    const bool named = reports.count() == 1 && reports.texts()[0].find(kept) != std::string::npos;
    const std::string said = kept + (named ? ", named in the report" : ", not in the report");
    _exit(write(answer[1], said.data(), said.size()) == static_cast<ssize_t>(said.size()) ? 0 : 1);
  }
  close(answer[1]);
  std::string said;
  char block[512];
  for (ssize_t got; (got = read(answer[0], block, sizeof block)) > 0;) {
    said.append(block, static_cast<std::size_t>(got));
  }
  close(answer[0]);
  waitpid(child, nullptr, 0);
  return said;
}

// Which version the folder's ".saved-" file holds, or "(none)".
std::string completeCopy(const std::string& folder, const std::string& old, const std::string& made) {
  for (const std::string& entry : folderEntries(folder)) {
    if (entry.find(".saved-") != std::string::npos) return LinkedModel::holds(folder + "/" + entry, old, made);
  }
  return "(none)";
}

}  // namespace

// Names too long for a temporary's name are cut there. A save of another
// file whose name starts with the same 190 bytes removes nothing of the
// model's; a save of the model itself does.
TEST(zm_SaveFileInPlace, ASaveOfAnotherFileKeepsTheWholeCopyTheModelsEndedSaveLeft) {
  const std::string start(190, 'm'), old(65536, 'o'), made(32768, 'n');
  for (const std::string& other : {start, start + "2"}) {
    SCOPED_TRACE(other.size());
    zm_ScratchFolder scratch;
    const std::string folder = scratch.path("");
    const LinkedModel model(folder, old, start + "1");
    saveFailingInMidCopy(model, made, 8192);
    ASSERT_EQ(LinkedModel::holds(model.name, old, made), "neither (65536 bytes)");
    ASSERT_TRUE(testsupport::saveBytes(folder + other, "another file"));
    EXPECT_EQ(completeCopy(folder, old, made), "new");
    ASSERT_TRUE(testsupport::saveBytes(model.name, "final"));
    EXPECT_EQ(completeCopy(folder, old, made), "(none)");
    EXPECT_EQ(folderEntries(folder).size(), 3u);
  }
}

// Root's save of another user's file cut short in mid-copy leaves the
// whole copy to that user, names it in its report, and the next completed
// save removes it.
TEST(zm_SaveFileInPlace, AWholeCopyAFailedSaveLeftIsTheFilesOwnersAndNamed) {
  if (geteuid() != 0) GTEST_SKIP() << "saves another user's file: needs root";
  const passwd* nobody = getpwnam("nobody");
  ASSERT_NE(nobody, nullptr);
  zm_ScratchFolder scratch;
  const std::string folder = scratch.path("");
  const std::string old(65536, 'o'), made(32768, 'n');
  const LinkedModel model(folder, old);
  ASSERT_EQ(chown(model.name.c_str(), nobody->pw_uid, nobody->pw_gid), 0);
  const std::string said = saveFailingInMidCopy(model, made, 8192);
  ASSERT_EQ(completeCopy(folder, old, made), "new");
  const std::string kept = folder + entryStarting(folder, ".model.saved-");
  const std::string entry = entryStarting(folder, ".model.saved-");
  EXPECT_EQ(said, model.folder + "/" + entry + ", named in the report");
  struct stat status;
  ASSERT_EQ(stat(kept.c_str(), &status), 0);
  EXPECT_EQ(status.st_uid, nobody->pw_uid);
  EXPECT_EQ(status.st_mode & 07077, 0u);
  ASSERT_TRUE(testsupport::saveBytes(model.otherName, "final"));
  EXPECT_EQ(completeCopy(folder, old, made), "(none)");
}

std::string withInode(std::string name, ino_t inode) {
  const std::size_t at = name.find("<ino>");
  return at == std::string::npos ? name : name.replace(at, 5, std::to_string(inode));
}

// A completed save removes the save files of the same file that no running
// save holds locked, whoever made them and under whichever of the file's
// names; those it cannot look at (another user's, private) it leaves.
TEST(zm_SaveFileInPlace, ACompletedSaveRemovesOnlyTheSaveFilesNobodyHoldsLocked) {
  struct LeftCase {
    const char* name;  // after ".", with <ino> for the model's inode
    bool held;         // a running save holds it locked
    bool rootsOwn;     // root's and private: nobody cannot open it
    bool removed;
  };
  const LeftCase cases[] = {
      {".model.saved-<ino>-7", false, false, true},  {".model.saved-<ino>-8", true, false, false},
      {".model.saving-9", false, false, true},       {".model.saving-10", true, false, false},
      {".same model.saved-<ino>-11", false, false, true}, {".other.saved-1<ino>-12", false, false, false},
      {".model.saved-<ino>-13", false, true, false},
  };
  if (geteuid() != 0) GTEST_SKIP() << "the saver is the user nobody: needs root";
  const passwd* nobody = getpwnam("nobody");
  zm_ScratchFolder scratch;
  const std::string folder = scratch.path("");
  ASSERT_EQ(chmod(folder.c_str(), 0777), 0);
  const LinkedModel model(folder, "old bytes");
  ASSERT_EQ(chown(model.name.c_str(), nobody->pw_uid, nobody->pw_gid), 0);
  struct stat status;
  ASSERT_EQ(stat(model.name.c_str(), &status), 0);
  std::vector<int> holding;
  for (const LeftCase& c : cases) {
    const std::string name = withInode(c.name, status.st_ino);
    writePlain(folder + name, "left");
    if (!c.rootsOwn) {
      ASSERT_EQ(chown((folder + name).c_str(), nobody->pw_uid, nobody->pw_gid), 0);
    }
    ASSERT_EQ(chmod((folder + name).c_str(), 0600), 0);
    if (c.held) {
      holding.push_back(open((folder + name).c_str(), O_RDONLY | O_CLOEXEC));
      ASSERT_EQ(flock(holding.back(), LOCK_EX | LOCK_NB), 0);
    }
  }
  const testsupport::SaveUser saver = {nobody->pw_uid, nobody->pw_gid, nobody->pw_gid};
  ASSERT_EQ(testsupport::saveAs(saver, [&] { return testsupport::saveBytes(model.name, "final"); }), 0);
  EXPECT_EQ(model.state("old bytes", "final"), "new, new, " + std::to_string(2 + 7 - 3) + " names");
  for (const LeftCase& c : cases) {
    const std::string name = withInode(c.name, status.st_ino);
    EXPECT_EQ(access((folder + name).c_str(), F_OK) != 0, c.removed) << name;
  }
  for (int fd : holding) close(fd);
}

namespace {

// Fills the file system the folder lies on with a file "filler", then cuts
// it so that roughly room bytes are free.
bool leaveFree(const std::string& folder, off_t room) {
  const std::string filler = folder + "/filler";
  const int fd = open(filler.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  const std::string block(1 << 16, 'f');
  off_t size = 0;
  for (ssize_t put; (put = write(fd, block.data(), block.size())) > 0;) size += put;
  const bool cut = size > room && ftruncate(fd, size - room) == 0 && fsync(fd) == 0;
  close(fd);
  return cut;
}

}  // namespace

// An ext2 file system reserves nothing (fallocate answers EOPNOTSUPP): the
// old file is sparse, so overwriting it takes blocks for its holes. With
// the disk filled so that only the new file fits beside it, the save fails
// before any byte of the old file changes; with room enough, it saves.
TEST(zm_SaveFileInPlace, WhereNothingCanBeReservedAFullDiskKeepsTheOldFile) {
  struct RoomCase {
    off_t free;
    const char* after;
  };
  const RoomCase cases[] = {
      {1280 << 10, "No space left on device: old, old, 3 names"},
      {3 << 20, "saved: new, new, 3 names"},
  };
  const off_t length = 1 << 20;
  const std::string old = std::string(length - 4096, '\0') + std::string(4096, 'o'), made(length, 'n');
  for (const RoomCase& c : cases) {
    SCOPED_TRACE(c.free);
    zm_ScratchFolder scratch;
    const std::string image = scratch.path("ext2.img"), disk = scratch.path("disk");
    ASSERT_EQ(mkdir(disk.c_str(), 0755), 0);
    if (!testsupport::makeDiskImage(image, "ext2", 8 << 20)) GTEST_SKIP() << "no mkfs.ext2 to make an ext2 disk";
    const testsupport::OwnMountsRun run = testsupport::inOwnMounts([&]() -> std::string {
      if (!testsupport::mountDiskImage(image, disk)) return "no loop mount";
      const LinkedModel model(disk + "/models");
      if (mkdir(model.folder.c_str(), 0755) != 0) return "no folder";
      const int fd = open(model.name.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
      const bool sparse = fd >= 0 && pwrite(fd, old.data() + length - 4096, 4096, length - 4096) == 4096;
      if (fd >= 0) close(fd);
      if (!sparse || link(model.name.c_str(), model.otherName.c_str()) != 0) return "no model";
      if (!leaveFree(model.folder, c.free)) return "not filled";
      errno = 0;
      const bool saved = testsupport::saveBytes(model.name, made);
      return errnoName(saved ? 0 : errno) + ": " + model.state(old, made);
    });
    if (!run.ran || run.report == "no loop mount") GTEST_SKIP() << "no loop device mount of its own (needs root)";
    EXPECT_EQ(run.report, c.after);
  }
}

// A file system that copies on write writes every overwritten block to a
// new place: no room for the copy in place can be made certain there, and
// it is refused before the old file changes. A file replaced whole is saved.
TEST(zm_SaveFileInPlace, WhereEveryWriteCopiesTheCopyInPlaceIsRefused) {
  zm_ScratchFolder scratch;
  const std::string image = scratch.path("btrfs.img"), disk = scratch.path("disk");
  ASSERT_EQ(mkdir(disk.c_str(), 0755), 0);
  if (!testsupport::makeDiskImage(image, "btrfs", 128 << 20)) GTEST_SKIP() << "no mkfs.btrfs to make a btrfs disk";
  const testsupport::OwnMountsRun run = testsupport::inOwnMounts([&]() -> std::string {
    if (!testsupport::mountDiskImage(image, disk)) return "no loop mount";
    const LinkedModel model(disk, "old bytes");
    errno = 0;
    const bool inPlace = testsupport::saveBytes(model.name, "new bytes");
    const std::string linked = errnoName(inPlace ? 0 : errno) + ": " + model.state("old bytes", "new bytes");
    if (unlink(model.otherName.c_str()) != 0) return "no unlink";
    const bool replaced = testsupport::saveBytes(model.name, "new bytes");
    return linked + "; alone " + errnoName(replaced ? 0 : errno) + ": " + fileBytes(model.name);
  });
  if (!run.ran || run.report == "no loop mount") GTEST_SKIP() << "no loop device mount of its own (needs root)";
  EXPECT_EQ(run.report, "Operation not supported: old, old, 2 names; alone saved: new bytes");
}
