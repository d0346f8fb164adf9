// Opening a pipe, FIFO or device for a reader that must rewind: the stream
// is copied into a temporary file in $TMPDIR, after its first bytes are
// looked at, and never beyond a bound.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <string>
#include <thread>

#include "kernel/core/zm_StdioFile.h"
#include "zm_ImageOracle_support.h"
#include "zm_ReportCapture_support.h"

namespace {

// A FIFO in a scratch folder with a writer thread that writes the pattern
// byte until it has written total bytes or the reader goes away; written()
// then tells how many bytes the reader took (at most a pipe's buffer more
// than it read).
class FifoWriter {
 public:
  FifoWriter(const std::string& path, unsigned char byte, long long total, std::string head = "")
      : path_(path) {
    EXPECT_EQ(mkfifo(path.c_str(), 0600), 0);
    thread_ = std::thread([this, byte, total, head] {
      sigset_t pipeSignal;
      sigemptyset(&pipeSignal);
      sigaddset(&pipeSignal, SIGPIPE);
      pthread_sigmask(SIG_BLOCK, &pipeSignal, nullptr);  // a reader that stops gives EPIPE
      const int fd = open(path_.c_str(), O_WRONLY);
      std::string block(1 << 16, static_cast<char>(byte));
      block.replace(0, head.size(), head);
      for (long long done = 0; fd >= 0 && done < total;) {
        const std::size_t want = static_cast<std::size_t>(std::min<long long>(total - done, block.size()));
        const ssize_t n = write(fd, block.data(), want);
        if (n <= 0) break;
        done += n;
        written_ = done;
        block.assign(block.size(), static_cast<char>(byte));
      }
      if (fd >= 0) close(fd);
    });
  }
  ~FifoWriter() { join(); }
  void join() {
    if (thread_.joinable()) thread_.join();
    unlink(path_.c_str());
  }
  long long written() const { return written_; }

 private:
  std::string path_;
  std::thread thread_;
  std::atomic<long long> written_{0};
};

bool beginsWithAb(const unsigned char* bytes, std::size_t count) {
  return count >= 2 && bytes[0] == 'A' && bytes[1] == 'B';
}

std::string linkOf(std::FILE* file) {
  char target[PATH_MAX] = {0};
  const std::string link = "/proc/self/fd/" + std::to_string(fileno(file));
  const ssize_t n = readlink(link.c_str(), target, sizeof target - 1);
  return n > 0 ? std::string(target, static_cast<std::size_t>(n)) : std::string();
}

// Sets an environment variable while it lives.
class ScopedEnvironment {
 public:
  ScopedEnvironment(const char* name, const std::string& value) : name_(name) {
    const char* old = std::getenv(name);
    had_ = old != nullptr;
    if (had_) old_ = old;
    setenv(name, value.c_str(), 1);
  }
  ~ScopedEnvironment() {
    if (had_) {
      setenv(name_, old_.c_str(), 1);
    } else {
      unsetenv(name_);
    }
  }

 private:
  const char* name_;
  bool had_ = false;
  std::string old_;
};

}  // namespace

TEST(zm_StdioFile, APipeIsCopiedIntoTheTemporaryFolderOfTmpdir) {
  zm_ScratchFolder folder;
  const std::string spoolFolder = folder.path("spool");
  ASSERT_EQ(mkdir(spoolFolder.c_str(), 0700), 0);
  ScopedEnvironment tmpdir("TMPDIR", spoolFolder);
  FifoWriter writer(folder.path("fifo"), 'x', 100000, "AB");
  zm_StdioFile file = zm_OpenRewindableFile(folder.path("fifo"), "rb", beginsWithAb);
  ASSERT_TRUE(file);
  EXPECT_EQ(linkOf(file.get()).rfind(spoolFolder + "/", 0), 0u) << linkOf(file.get());
  EXPECT_EQ(zm_StdioFileLength(file.get()), 100000);
  EXPECT_EQ(std::fgetc(file.get()), 'A');
  EXPECT_TRUE(zm_RewindStdioFile(file.get()));
  EXPECT_EQ(std::fgetc(file.get()), 'A');
  file.reset();
  EXPECT_EQ(std::system(("rmdir '" + spoolFolder + "'").c_str()), 0);  // nothing left in it
}

// An endless stream the reader cannot read is refused at its first bytes:
// the writer gets rid of little more than a pipe's buffer beyond them.
TEST(zm_StdioFile, AStreamThatCannotBeTheFormatIsRefusedAtItsFirstBytes) {
  zm_ScratchFolder folder;
  constexpr long long endless = 64LL << 20;  // stands for /dev/zero
  FifoWriter writer(folder.path("fifo"), 0, endless);
  errno = 0;
  EXPECT_FALSE(zm_OpenRewindableFile(folder.path("fifo"), "rb", beginsWithAb));
  EXPECT_EQ(errno, EINVAL);
  writer.join();
  EXPECT_LT(writer.written(), 1LL << 20);
}

TEST(zm_StdioFile, AStreamLongerThanTheBoundIsRefusedWithAReport) {
  zm_ScratchFolder folder;
  constexpr std::uint64_t limit = 300000;
  {
    FifoWriter writer(folder.path("fifo"), 'x', limit, "AB");
    zm_StdioFile file = zm_OpenRewindableFile(folder.path("fifo"), "rb", beginsWithAb, limit);
    ASSERT_TRUE(file);
    EXPECT_EQ(zm_StdioFileLength(file.get()), static_cast<std::int64_t>(limit));
  }
  zm_ReportCapture reports;
  FifoWriter writer(folder.path("fifo"), 'x', 64LL << 20, "AB");
  errno = 0;
  EXPECT_FALSE(zm_OpenRewindableFile(folder.path("fifo"), "rb", beginsWithAb, limit));
  EXPECT_EQ(errno, EFBIG);
  writer.join();
  EXPECT_LT(writer.written(), 1LL << 20);
  ASSERT_EQ(reports.count(), 1u);
  EXPECT_NE(reports.texts()[0].find("longer than 300000 bytes"), std::string::npos) << reports.texts()[0];
  EXPECT_NE(reports.texts()[0].find(folder.path("fifo")), std::string::npos);
  EXPECT_EQ(zm_spoolLimit, std::uint64_t{256} << 20);  // as the README states
}

// A regular file is read where it is, and no bytes are looked at first.
TEST(zm_StdioFile, ARegularFileIsNotCopied) {
  zm_ScratchFolder folder;
  const std::string name = folder.path("plain");
  zm_WriteFileBytes(name, {0, 1, 2});
  zm_StdioFile file = zm_OpenRewindableFile(name, "rb", beginsWithAb);
  ASSERT_TRUE(file);
  EXPECT_EQ(linkOf(file.get()), name);
  EXPECT_FALSE(zm_OpenRewindableFile(folder.path("missing"), "rb"));
}
