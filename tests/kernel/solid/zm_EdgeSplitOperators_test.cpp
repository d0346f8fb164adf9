// The vertex splitting an edge lies, unless given, halfway between its ends:
// finite and saveable for any finite ends, the largest doubles included.
#include <gtest/gtest.h>

#include <cfloat>
#include <cstdio>

#include "kernel/solid/datafile/zm_DataFileWriter.h"
#include "kernel/solid/zm_Operation.h"
#include "kernel/solid/zm_SolidChecker_support.h"
#include "kernel/solid/zm_SolidFixtures_support.h"

namespace {

struct Solid : zm_Operation {
  // Bases are constructed before members, so zm_Operation is handed the address of a store whose
  // constructor has not run yet.
  Solid() : zm_Operation(&store) {}
  zm_DataBase store;
};

bool saves(zm_DataBase& store) {
  std::FILE* stream = std::tmpfile();
  zm_DataFileWriter writer;
  writer.setDataBase(&store);
  // Without a temporary file the && stops before the writer runs, and the result is false.
  const bool written = stream != nullptr && writer.writeFile(stream, 1);
  if (stream != nullptr) std::fclose(stream);
  return written;
}

TEST(EdgeSplit, TheDefaultMidpointIsHalfwayForAnyFiniteEnds) {
  const double tiny = 4.9406564584124654e-324;  // the smallest subnormal
  // The second row's DBL_MAX + DBL_MAX overflows if summed before halving, the third row's b - a
  // overflows too, and halving first rounds tiny / 2 to 0 in the last.
  const struct {
    zm_Vector a, b, middle;
  } cases[] = {
      {{1, 2, 3}, {3, 2, -3}, {2, 2, 0}},
      {{DBL_MAX, -DBL_MAX, DBL_MAX}, {DBL_MAX, -DBL_MAX, DBL_MAX / 2},
       {DBL_MAX, -DBL_MAX, 0.75 * DBL_MAX}},
      {{DBL_MAX, 1.5e308, -DBL_MAX}, {-DBL_MAX, 1.5e308, 1e308}, {0, 1.5e308, -DBL_MAX / 2 + 5e307}},
      {{tiny, tiny, -tiny}, {tiny, 3 * tiny, tiny}, {tiny, 2 * tiny, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.a.x << " " << c.b.x);
    Solid solid;
    zm_TestBody wire = zm_AddWirePath(solid.store, {c.a, c.b});
    solid.makeAllCaches();
    zm_Vertex* middle = solid.separateEdge(wire.edges[0]);
    ASSERT_NE(middle, nullptr);
    // EXPECT_DOUBLE_EQ allows four units in the last place, and infinity lies one past DBL_MAX, so
    // an overflowed sum shows at 1.5e308 and 0.75 * DBL_MAX.
    EXPECT_DOUBLE_EQ(middle->getPos().x, c.middle.x);
    EXPECT_DOUBLE_EQ(middle->getPos().y, c.middle.y);
    EXPECT_DOUBLE_EQ(middle->getPos().z, c.middle.z);
    EXPECT_EQ(zm_CheckSolid(solid), "");
    EXPECT_TRUE(saves(solid.store));
  }
}

}  // namespace
