#include "kernel/solid/zm_Prefault.h"

#include <gtest/gtest.h>
#include <linux/perf_event.h>
#include <sys/syscall.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "kernel/solid/zm_IFSetHandle.h"

namespace {

// Counts the page faults that this thread takes itself as it touches
// memory (the system's own count, getrusage's, also counts the pages that a
// prefault brings in); unavailable where performance events are not allowed.
class FaultCounter {
 public:
  FaultCounter() {
    perf_event_attr attr;
    std::memset(&attr, 0, sizeof attr);
    attr.size = sizeof attr;
    attr.type = PERF_TYPE_SOFTWARE;
    attr.config = PERF_COUNT_SW_PAGE_FAULTS;
    fd_ = static_cast<int>(syscall(SYS_perf_event_open, &attr, 0, -1, -1, 0));
  }
  ~FaultCounter() {
    if (fd_ >= 0) close(fd_);
  }
  bool available() const { return fd_ >= 0; }
  long count() const {
    uint64_t value = 0;
    return read(fd_, &value, sizeof value) == ssize_t(sizeof value) ? long(value) : -1;
  }

 private:
  int fd_ = -1;
};

// Memory prefaulted is written without a fault of its own, and keeps what
// it held.
TEST(Prefault, PagesAreWrittenWithoutAFaultEach) {
  constexpr std::size_t pages = 2048;
  const std::size_t page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
  void* memory = mmap(nullptr, pages * page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS,
                      -1, 0);
  ASSERT_NE(memory, MAP_FAILED);
  auto* bytes = static_cast<unsigned char*>(memory);
  bytes[0] = 7;
  const FaultCounter faults;
  if (!faults.available()) GTEST_SKIP() << "no performance events here";
  zm_Prefault(bytes + 1, pages * page - 1);
  const long before = faults.count();
  for (std::size_t k = 0; k < pages; ++k) bytes[k * page + 1] = 1;
  EXPECT_LT(faults.count() - before, long(pages / 8));
  EXPECT_EQ(bytes[0], 7);
  munmap(memory, pages * page);
}

// A face-set build writes millions of bytes of new elements and plan: it
// faults them in in bulk rather than page by page (a trap each on a virtual
// machine, as costly as the build's own work there).
TEST(Prefault, AFaceSetBuildFaultsFewPagesOneByOne) {
  constexpr int n = 300, m = 200;  // a torus of 120,000 triangles
  std::vector<zm_Vector> positions;
  for (int j = 0; j < m; ++j) {
    for (int i = 0; i < n; ++i) positions.emplace_back(i, j, (i * j) % 5);
  }
  const auto id = [&](int i, int j) { return (j % m) * n + (i % n) + 1; };
  std::vector<std::vector<int>> faces;
  for (int j = 0; j < m; ++j) {
    for (int i = 0; i < n; ++i) {
      faces.push_back({id(i, j), id(i + 1, j), id(i + 1, j + 1)});
      faces.push_back({id(i, j), id(i + 1, j + 1), id(i, j + 1)});
    }
  }
  const FaultCounter counter;
  if (!counter.available()) GTEST_SKIP() << "no performance events here";
  zm_DataBase store;
  zm_IFSetHandle builder(&store);
  const long before = counter.count();
  ASSERT_TRUE(builder.MakeSolid(positions, faces, true));
  const long faults = counter.count() - before;
  // The elements and the plan take about 6,000 pages.
  const std::size_t page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
  const long written = long((store.vertexCount() * sizeof(zm_Vertex) +
                             store.halfCount() * sizeof(zm_Half) +
                             store.edgeCount() * sizeof(zm_Edge) +
                             store.loopCount() * sizeof(zm_Loop)) / page);
  EXPECT_LT(faults, written / 2) << "of " << written << " pages";
}

}  // namespace
