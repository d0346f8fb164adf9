// A save changes nobody's access to the file it saves: real files of real
// users (daemon, nobody) saved by root and by those users in forked
// children. The old file's owner, group, mode and extended attributes stay;
// a file the saver may not write is refused as fopen refuses it; where the
// saver cannot make a new file with the old owner and group, or the file has
// other names, the save writes over it in place.

#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <acl/libacl.h>
#include <linux/capability.h>
#include <pwd.h>
#include <sys/acl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "kernel/core/zm_SaveFile.h"
#include "support/failing_save.h"
#include "zm_ImageOracle_support.h"
#include "zm_SaveFile_support.h"

namespace {

using testsupport::fileBytes;
using testsupport::folderEntries;
using testsupport::SaveUser;

uid_t userId(const char* name) { return getpwnam(name)->pw_uid; }
gid_t groupId(const char* name) { return getgrnam(name)->gr_gid; }

SaveUser user(const char* name, const char* memberOf = nullptr) {
  const gid_t group = getpwnam(name)->pw_gid;
  return {userId(name), group, memberOf ? groupId(memberOf) : group};
}

// Runs save as root, in this process, or as the other user named: 0 when
// it answers true, else its errno.
int saveBy(const char* saver, const std::function<bool()>& save, const char* alsoIn = nullptr) {
  if (std::string(saver) == "root") return save() ? 0 : errno;
  return testsupport::saveAs(user(saver, alsoIn), save);
}

struct stat statusOf(const std::string& name) {
  struct stat status = {};
  lstat(name.c_str(), &status);
  return status;
}

std::string attribute(const std::string& file, const char* name) {
  char value[64];
  const ssize_t size = getxattr(file.c_str(), name, value, sizeof value);
  return size < 0 ? std::string("(none)") : std::string(value, static_cast<std::size_t>(size));
}

// A scratch folder every user may create files in, as a shared folder is.
struct SharedFolder : zm_ScratchFolder {
  SharedFolder() { chmod(path("").c_str(), 0777); }
};

struct AccessCase {
  const char* what;
  const char* owner;
  const char* group;
  mode_t mode;
  const char* saver;        // "root", "daemon" or "nobody"
  const char* saverAlsoIn;  // a further group of the saver's, or null
  bool inSaversFolder;      // the file lies in a folder the saver owns
  const char* attributeName;
  int answer;  // 0 or the errno of the refusal
  mode_t modeAfter;
  bool inPlace;  // the old file itself holds the new bytes (same inode)
  mode_t folderMode = 0777;  // the shared folder's mode
};

const AccessCase kAccessCases[] = {
    {"another user's file saved by root", "daemon", "nogroup", 0640, "root", nullptr, false,
     "trusted.colour", 0, 0640, false},
    {"another user's set-user file saved by root", "daemon", "daemon", 04755, "root", nullptr, false,
     "trusted.colour", 0, 04755, false},
    {"a group-shared file saved by a member", "nobody", "daemon", 0660, "nobody", "daemon", false,
     "user.colour", 0, 0660, false},
    {"another user's writable file", "daemon", "daemon", 0666, "nobody", nullptr, false, "user.colour",
     0, 0666, true},
    {"another user's writable set-user file", "daemon", "daemon", 06777, "nobody", nullptr, false,
     "user.colour", 0, 0777, true},
    {"the saver's read-only file", "nobody", "nogroup", 0444, "nobody", nullptr, false, "user.colour",
     EACCES, 0444, true},
    {"root's file in the saver's folder", "root", "root", 0644, "nobody", nullptr, true, "user.colour",
     EACCES, 0644, true},
    {"another user's writable file in a folder the saver may not list", "daemon", "daemon", 0666, "nobody",
     nullptr, false, "user.colour", 0, 0666, true, 0733},
};

}  // namespace

TEST(zm_SaveFileAccess, ASaveKeepsWhoMayReadAndWriteTheFile) {
  if (geteuid() != 0) GTEST_SKIP() << "saving as other users needs root";
  for (const AccessCase& c : kAccessCases) {
    SCOPED_TRACE(c.what);
    SharedFolder shared;
    ASSERT_EQ(chmod(shared.path("").c_str(), c.folderMode), 0);
    std::string folder = shared.path("");
    if (c.inSaversFolder) {
      folder = shared.path("own");
      ASSERT_EQ(mkdir(folder.c_str(), 0755), 0);
      ASSERT_EQ(chown(folder.c_str(), userId(c.saver), groupId("nogroup")), 0);
    }
    const std::string name = folder + "/model";
    testsupport::writePlain(name, "old bytes");
    ASSERT_EQ(setxattr(name.c_str(), c.attributeName, "teal", 4, 0), 0);
    ASSERT_EQ(chown(name.c_str(), userId(c.owner), groupId(c.group)), 0);
    ASSERT_EQ(chmod(name.c_str(), c.mode), 0);
    const ino_t before = statusOf(name).st_ino;

    const auto save = [&] { return testsupport::saveBytes(name, "new bytes"); };
    EXPECT_EQ(saveBy(c.saver, save, c.saverAlsoIn), c.answer);
    EXPECT_EQ(fileBytes(name), c.answer == 0 ? "new bytes" : "old bytes");
    const struct stat after = statusOf(name);
    EXPECT_EQ(after.st_uid, userId(c.owner));
    EXPECT_EQ(after.st_gid, groupId(c.group));
    EXPECT_EQ(after.st_mode & 07777, c.modeAfter);
    EXPECT_EQ(after.st_ino == before, c.inPlace);
    EXPECT_EQ(attribute(name, c.attributeName), "teal");
    EXPECT_EQ(folderEntries(folder), std::vector<std::string>{"model"});
  }
}

// The other names of a hard-linked file see the new bytes: it is written in
// place, not split into two files.
TEST(zm_SaveFileAccess, AFileWithOtherNamesIsWrittenInPlace) {
  SharedFolder folder;
  const std::string name = folder.path("model");
  const std::string otherName = folder.path("same model");
  testsupport::writePlain(name, "old bytes, longer than the new ones");
  ASSERT_EQ(link(name.c_str(), otherName.c_str()), 0);
  zm_SaveFile file;
  ASSERT_TRUE(file.open(name, "w"));
  EXPECT_TRUE(file.writesInPlace());
  std::fputs("new bytes", file.stream());
  ASSERT_TRUE(file.commit());
  EXPECT_EQ(fileBytes(name), "new bytes");
  EXPECT_EQ(fileBytes(otherName), "new bytes");
  EXPECT_EQ(statusOf(name).st_ino, statusOf(otherName).st_ino);
  EXPECT_EQ(folderEntries(folder.path("")).size(), 2u);
}

namespace {

// The file's access list as text, or "(none)" when it has none beyond its
// mode.
std::string accessList(const std::string& file) {
  if (acl_extended_file(file.c_str()) != 1) return "(none)";
  acl_t list = acl_get_file(file.c_str(), ACL_TYPE_ACCESS);
  char* text = acl_to_any_text(list, nullptr, ',', 0);
  const std::string listed = text ? text : "?";
  acl_free(text);
  acl_free(list);
  return listed;
}

bool setAccessList(const std::string& file, acl_type_t type, const char* text) {
  acl_t list = acl_from_text(text);
  const bool set = list && acl_set_file(file.c_str(), type, list) == 0;
  acl_free(list);
  return set;
}

// 0 when nobody may open the file so (O_RDONLY, O_WRONLY), else the errno.
int nobodyOpens(const std::string& file, int how) {
  return testsupport::saveAs(user("nobody"), [&] {
    const int fd = open(file.c_str(), how);
    if (fd >= 0) close(fd);
    return fd >= 0;
  });
}

}  // namespace

// The folder's default access list lets nobody in; the files saved there
// had their own (or none) before it was set, and keep exactly it.
TEST(zm_SaveFileAccess, TheNewFileHasExactlyTheOldFilesAccessList) {
  struct ListCase {
    mode_t mode;
    const char* list;  // the old file's own access list, or null
    int nobodyReads, nobodyWrites;
  };
  const ListCase cases[] = {
      {0640, nullptr, EACCES, EACCES},
      {0660, nullptr, EACCES, EACCES},
      {0600, nullptr, EACCES, EACCES},
      {0640, "user::rw-,user:nobody:r--,group::r--,mask::r--,other::---", 0, EACCES},
  };
  if (geteuid() != 0) GTEST_SKIP() << "checking what nobody may open needs root";
  SharedFolder folder;
  for (const ListCase& c : cases) {
    SCOPED_TRACE(c.mode);
    const std::string name = folder.path("model");
    testsupport::writePlain(name, "old bytes");
    ASSERT_EQ(chmod(name.c_str(), c.mode), 0);
    if (c.list) {
      ASSERT_TRUE(setAccessList(name, ACL_TYPE_ACCESS, c.list));
    }
    if (!setAccessList(folder.path(""), ACL_TYPE_DEFAULT, "u::rwx,u:nobody:rwx,g::rwx,m::rwx,o::---")) {
      GTEST_SKIP() << "the scratch folder's file system has no access lists";
    }
    const std::string before = accessList(name);
    ASSERT_TRUE(testsupport::saveBytes(name, "new bytes"));
    EXPECT_EQ(accessList(name), before);
    EXPECT_EQ(statusOf(name).st_mode & 07777, c.mode);
    EXPECT_EQ(nobodyOpens(name, O_RDONLY), c.nobodyReads);
    EXPECT_EQ(nobodyOpens(name, O_WRONLY), c.nobodyWrites);
    ASSERT_EQ(acl_delete_def_file(folder.path("").c_str()), 0);
    ASSERT_EQ(unlink(name.c_str()), 0);
  }
}

// The capabilities a program file carries pass as its set-user bit does:
// root's save keeps both (the owner is kept); another user's save writes in
// place, which drops both.
TEST(zm_SaveFileAccess, CapabilitiesPassAsTheSetUserBitDoes) {
  struct CapabilityCase {
    const char* saver;
    mode_t mode, modeAfter;
    bool keptAfter;
  };
  const CapabilityCase cases[] = {{"root", 04755, 04755, true}, {"nobody", 06777, 0777, false}};
  if (geteuid() != 0) GTEST_SKIP() << "setting capabilities and saving as other users need root";
  vfs_cap_data capabilities = {};  // CAP_NET_RAW, permitted and effective
  capabilities.magic_etc = VFS_CAP_REVISION_2 | VFS_CAP_FLAGS_EFFECTIVE;
  capabilities.data[0].permitted = 1u << CAP_NET_RAW;
  for (const CapabilityCase& c : cases) {
    SCOPED_TRACE(c.saver);
    SharedFolder folder;
    const std::string name = folder.path("program");
    testsupport::writePlain(name, "old bytes");
    ASSERT_EQ(chown(name.c_str(), userId("daemon"), groupId("daemon")), 0);
    ASSERT_EQ(chmod(name.c_str(), c.mode), 0);
    ASSERT_EQ(setxattr(name.c_str(), "security.capability", &capabilities, sizeof capabilities, 0), 0);
    const auto save = [&] { return testsupport::saveBytes(name, "new bytes"); };
    EXPECT_EQ(saveBy(c.saver, save), 0);
    EXPECT_EQ(fileBytes(name), "new bytes");
    EXPECT_EQ(statusOf(name).st_mode & 07777, c.modeAfter);
    EXPECT_EQ(getxattr(name.c_str(), "security.capability", nullptr, 0) > 0, c.keptAfter);
  }
}

namespace {

// The user nobody, in a forked child, writing into every save file of
// "model" it finds in the folder, as soon as it finds it, until it is
// stopped; where it may write the folder it also puts a link to a file
// only root may read in place of each, and a folder at each name it can
// foresee a save file taking. It says when it has looked once.
class SaveFileWriter {
 public:
  SaveFileWriter(const std::string& folder, const std::string& secret) {
    int looked[2];
    if (pipe(looked) != 0) return;
    std::fflush(nullptr);
    child_ = fork();
    if (child_ == 0) {
      if (setgid(getpwnam("nobody")->pw_gid) != 0 || setuid(userId("nobody")) != 0) _exit(1);
      std::set<ino_t> done;
      for (bool said = false;; said = true) {
        for (const std::string& entry : folderEntries(folder)) {
          if (entry.rfind(".model.sav", 0) == 0) meddle(folder + "/" + entry, secret, &done);
        }
        if (!said && write(looked[1], "!", 1) != 1) _exit(1);
      }
    }
    char said = 0;
    if (child_ > 0) started_ = read(looked[0], &said, 1) == 1;
    close(looked[0]);
    close(looked[1]);
  }
  ~SaveFileWriter() {
    if (child_ <= 0) return;
    kill(child_, SIGKILL);
    waitpid(child_, nullptr, 0);
  }
  SaveFileWriter(const SaveFileWriter&) = delete;
  SaveFileWriter& operator=(const SaveFileWriter&) = delete;

  bool started() const { return started_; }

 private:
  // Each file once: a later write would make the system take the
  // privileges off again.
  static void meddle(const std::string& file, const std::string& secret, std::set<ino_t>* done) {
    struct stat status;
    if (lstat(file.c_str(), &status) != 0 || !S_ISREG(status.st_mode) || !done->insert(status.st_ino).second) {
      return;
    }
    const int fd = open(file.c_str(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd >= 0) {
      (void)!pwrite(fd, "nobody's", 8, 0);
      close(fd);
    }
    if (rename(file.c_str(), (file + ".aside").c_str()) == 0) (void)!symlink(secret.c_str(), file.c_str());
    const std::size_t kind = file.rfind(".saving-");
    if (kind != std::string::npos) (void)!mkdir((file.substr(0, kind) + ".saved-" + file.substr(kind + 8)).c_str(), 0755);
  }

  pid_t child_ = 0;
  bool started_ = false;
};

}  // namespace

// A scratch folder holding a file only root may read ("secret") and a
// folder "models" of the owner and mode given.
struct ModelsBesideASecret {
  ModelsBesideASecret(const char* owner, mode_t mode)
      : secret(scratch.path("secret")), folder(scratch.path("models")) {
    testsupport::writePlain(secret, "root-only bytes");
    made = chmod(scratch.path("").c_str(), 0755) == 0 && chmod(secret.c_str(), 0600) == 0 &&
           mkdir(folder.c_str(), mode) == 0 && chmod(folder.c_str(), mode) == 0 &&
           chown(folder.c_str(), userId(owner), groupId("nogroup")) == 0;
  }
  zm_ScratchFolder scratch;
  std::string secret, folder;
  bool made = false;
};

// Root saves nobody's set-group-id file (group daemon, which nobody is not
// in), or one carrying a capability, while nobody writes into the save's
// files by their names: the saved file holds root's bytes with the old
// file's privileges, or it holds none of them. Replaced whole, or written
// in place (a file with a second name), where the bytes go through a whole
// copy beside the file first; in a folder nobody may write, the copy in
// place takes root's bytes, never those of a file put at the copy's name,
// and a folder put at a name nobody foresees does not stop it.
TEST(zm_SaveFileAccess, NobodyElsesBytesGetTheFilesPrivileges) {
  struct PrivilegeCase {
    const char* what;
    bool capability;  // else set-group-id
    bool linked;      // a second name: written in place
    const char* folderOwner;
  };
  const PrivilegeCase cases[] = {
      {"set-group-id, replaced", false, false, "root"},
      {"capability, replaced", true, false, "root"},
      {"set-group-id, in place", false, true, "root"},
      {"capability, in place", true, true, "root"},
      {"set-group-id, in place, nobody's folder", false, true, "nobody"},
  };
  if (geteuid() != 0) GTEST_SKIP() << "saving another user's privileged file as root needs root";
  vfs_cap_data capabilities = {};
  capabilities.magic_etc = VFS_CAP_REVISION_2 | VFS_CAP_FLAGS_EFFECTIVE;
  capabilities.data[0].permitted = 1u << CAP_NET_RAW;
  const std::string made = std::string(1 << 20, 'r') + std::string(63 << 20, 'R');  // root's
  for (const PrivilegeCase& c : cases) {
    SCOPED_TRACE(c.what);
    const ModelsBesideASecret place(c.folderOwner, 0755);
    ASSERT_TRUE(place.made);
    const std::string& folder = place.folder;
    const std::string& secret = place.secret;
    const std::string name = folder + "/model";
    testsupport::writePlain(name, "old bytes");
    if (c.linked) {
      ASSERT_EQ(link(name.c_str(), (folder + "/same model").c_str()), 0);
    }
    ASSERT_EQ(chown(name.c_str(), userId("nobody"), groupId("daemon")), 0);
    ASSERT_EQ(chmod(name.c_str(), c.capability ? 0755 : 02755), 0);
    if (c.capability) {
      ASSERT_EQ(setxattr(name.c_str(), "security.capability", &capabilities, sizeof capabilities, 0), 0);
    }
    zm_SaveFile file;
    ASSERT_TRUE(file.open(name, "wb"));
    ASSERT_EQ(file.writesInPlace(), c.linked);
    ASSERT_EQ(std::fwrite(made.data(), 1, made.size(), file.stream()), made.size());
    ASSERT_EQ(std::fflush(file.stream()), 0);
    bool saved = false;
    int why = 0;
    {
      SaveFileWriter nobody(folder, secret);
      ASSERT_TRUE(nobody.started());
      saved = file.commit();
      why = errno;
    }
    const std::string bytes = fileBytes(name);
    EXPECT_NE(bytes.substr(0, 15), "root-only bytes");
    ASSERT_TRUE(saved) << std::strerror(why);
    const bool privileged = (statusOf(name).st_mode & S_ISGID) != 0 ||
                            getxattr(name.c_str(), "security.capability", nullptr, 0) > 0;
    EXPECT_TRUE(bytes == made || !privileged) << "the file begins with '" << bytes.substr(0, 8)
                                               << "' and keeps its privileges";
  }
}

// Where the file system has no unnamed files (a network or FAT one), the
// save's file has a name from the start. It stays the saver's: root's save
// of another user's set-group-id file writes in place, and nobody writing
// into the save's files by name gets no byte into it; a user's save of his
// own file (of a group of his) still replaces it. A save that ends without committing leaves
// its named file, which the next completed save removes.
TEST(zm_SaveFileAccess, WithoutUnnamedFilesTheSaveFileStaysTheSavers) {
  if (geteuid() != 0) GTEST_SKIP() << "saving another user's file as root needs root";
  const ModelsBesideASecret place("root", 0777);  // nobody may write the folder
  ASSERT_TRUE(place.made);
  const std::string& folder = place.folder;
  const std::string& secret = place.secret;
  const std::string name = folder + "/model";
  testsupport::writePlain(name, "old bytes");
  ASSERT_EQ(chown(name.c_str(), userId("nobody"), groupId("daemon")), 0);
  ASSERT_EQ(chmod(name.c_str(), 02775), 0);
  const ino_t before = statusOf(name).st_ino;
  const std::string made = std::string(1 << 20, 'r') + std::string(63 << 20, 'R');
  const int answer = testsupport::answerWithin([&] {
    if (!testsupport::refuseUnnamedFiles()) return false;
    zm_SaveFile file;
    if (!file.open(name, "wb") || !file.writesInPlace()) return false;
    if (std::fwrite(made.data(), 1, made.size(), file.stream()) != made.size()) return false;
    if (std::fflush(file.stream()) != 0) return false;
    SaveFileWriter nobody(folder, secret);
    return nobody.started() && file.commit();
  });
  ASSERT_EQ(answer, 0);
  EXPECT_TRUE(fileBytes(name) == made) << "the file begins with '" << fileBytes(name).substr(0, 8) << "'";
  EXPECT_EQ(statusOf(name).st_ino, before);
  EXPECT_EQ(statusOf(name).st_mode & 07777, 02775u);
  for (const std::string& entry : folderEntries(folder)) {
    if (entry != "model") {
      ASSERT_EQ(std::remove((folder + "/" + entry).c_str()), 0) << "nobody's doing: " << entry;
    }
  }

  const auto ownSave = [&](bool commit) {
    return [&, commit] {
      if (!testsupport::refuseUnnamedFiles()) return false;
      zm_SaveFile file;
      if (!file.open(name, "wb") || file.writesInPlace() || std::fputs("nobody's own", file.stream()) < 0) {
        return false;
      }
      if (!commit && std::fflush(file.stream()) == 0) _exit(0);  // ends without a word, its file left
      return file.commit();
    };
  };
  ASSERT_EQ(testsupport::saveAs(user("nobody", "daemon"), ownSave(false)), 0);
  EXPECT_EQ(folderEntries(folder).size(), 2u);
  ASSERT_EQ(testsupport::saveAs(user("nobody", "daemon"), ownSave(true)), 0);
  EXPECT_EQ(fileBytes(name), "nobody's own");
  EXPECT_NE(statusOf(name).st_ino, before);
  EXPECT_EQ(statusOf(name).st_mode & 07777, 02775u);
  EXPECT_EQ(folderEntries(folder), std::vector<std::string>{"model"});
}
