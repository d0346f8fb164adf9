#include "kernel/solid/zm_PageWarmer.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <memory>
#include <vector>

#include "kernel/solid/zm_IFSetHandle.h"

namespace {

// Sets the warming threshold for one test and puts the default back.
class MinimumBytes {
 public:
  explicit MinimumBytes(std::size_t bytes) : saved_(zm_PageWarmer::minimumBytes()) {
    zm_PageWarmer::setMinimumBytes(bytes);
  }
  ~MinimumBytes() { zm_PageWarmer::setMinimumBytes(saved_); }

 private:
  std::size_t saved_;
};

unsigned char patternAt(std::size_t i) { return static_cast<unsigned char>(i * 131 + 7); }

TEST(PageWarmer, CallerWritesWhileTheHelperWarmsAndKeepsItsBytes) {
  const MinimumBytes all(0);
  constexpr std::size_t kBytes = std::size_t{24} << 20;
  std::unique_ptr<unsigned char[]> memory(new unsigned char[kBytes]);
  unsigned char* bytes = memory.get();
  zm_PageWarmer warmer;
  // A lead range and three streams, cut at odd places (not page aligned).
  warmer.addLead(bytes, 1000001);
  std::size_t at = 1000001;
  for (std::size_t stream = 0; at < kBytes; stream = (stream + 1) % 3) {
    const std::size_t n = std::min<std::size_t>(kBytes - at, 777777 * (stream + 1));
    warmer.add(stream, bytes + at, n);
    at += n;
  }
  warmer.start();
#if defined(__linux__)
  // Linux builds here populate ahead (the test machines run kernels from 5.14).
  EXPECT_TRUE(warmer.running());
#endif
  for (std::size_t i = 0; i < kBytes; ++i) {
    bytes[i] = patternAt(i);
  }
  warmer.finish();
  EXPECT_FALSE(warmer.running());
  std::size_t wrong = 0;
  for (std::size_t i = 0; i < kBytes; ++i) {
    wrong += bytes[i] != patternAt(i) ? 1 : 0;
  }
  EXPECT_EQ(wrong, 0u);
}

TEST(PageWarmer, FinishStopsEarlyAndSmallOrEmptyWorkStartsNoThread) {
  std::vector<char> memory(std::size_t{8} << 20, 'x');
  {
    const MinimumBytes all(0);
    zm_PageWarmer warmer;
    warmer.add(0, memory.data(), memory.size());
    warmer.start();
    warmer.finish();
    warmer.finish();
    EXPECT_FALSE(warmer.running());
    zm_PageWarmer empty;
    empty.start();
    EXPECT_FALSE(empty.running());
  }
  const MinimumBytes large(memory.size() + 1);
  zm_PageWarmer warmer;
  warmer.add(0, memory.data(), memory.size());
  warmer.start();
  EXPECT_FALSE(warmer.running());
  EXPECT_EQ(memory[12345], 'x');
}

struct Grid {
  std::vector<zm_Vector> positions;
  std::vector<std::vector<int>> faces;
};

// n x m squares of two triangles each, closed into a torus.
Grid torus(int n, int m) {
  Grid grid;
  for (int j = 0; j < m; ++j) {
    for (int i = 0; i < n; ++i) {
      grid.positions.emplace_back(i, j, 0.0);
    }
  }
  const auto id = [&](int i, int j) { return (j % m) * n + (i % n) + 1; };
  for (int j = 0; j < m; ++j) {
    for (int i = 0; i < n; ++i) {
      grid.faces.push_back({id(i, j), id(i + 1, j), id(i + 1, j + 1)});
      grid.faces.push_back({id(i, j), id(i + 1, j + 1), id(i, j + 1)});
    }
  }
  return grid;
}

// The builder warms its element blocks ahead only above the threshold: the
// store it makes is the same either way, and a refusal (the last face
// flipped) still leaves it empty.
TEST(PageWarmer, BuilderMakesTheSameStoreWithAndWithoutWarming) {
  const Grid grid = torus(120, 80);
  zm_DataBase plain;
  {
    const MinimumBytes never(~std::size_t{0});
    ASSERT_TRUE(zm_IFSetHandle(&plain).MakeSolid(grid.positions, grid.faces, true));
  }
  const MinimumBytes all(0);
  zm_DataBase warmed;
  ASSERT_TRUE(zm_IFSetHandle(&warmed).MakeSolid(grid.positions, grid.faces, true));
  EXPECT_TRUE(warmed.compare(plain));
  EXPECT_EQ(warmed.loopCount(), static_cast<int32_t>(grid.faces.size()));
  EXPECT_TRUE(warmed.checkAll());

  Grid flipped = grid;
  std::swap(flipped.faces.back()[1], flipped.faces.back()[2]);
  zm_DataBase refused;
  EXPECT_FALSE(zm_IFSetHandle(&refused).MakeSolid(flipped.positions, flipped.faces, true));
  EXPECT_EQ(refused.vertexCount() + refused.halfCount() + refused.loopCount(), 0);
}

}  // namespace
