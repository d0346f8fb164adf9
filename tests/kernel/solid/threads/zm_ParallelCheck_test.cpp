#include "kernel/solid/zm_ParallelCheck.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "kernel/solid/zm_IFSetHandle.h"
#include "tests/kernel/core/zm_ReportCapture_support.h"

namespace {

// n x m squares of two triangles each, open (a boundary ring of loop-less
// halves, whose links only the half check sees): large enough (n m >= 6,000)
// for the check to use its second thread.
void buildGrid(zm_DataBase& store, int n, int m) {
  std::vector<zm_Vector> positions;
  std::vector<std::vector<int>> faces;
  for (int j = 0; j <= m; ++j) {
    for (int i = 0; i <= n; ++i) {
      positions.emplace_back(i, j, 0.0);
    }
  }
  const auto id = [&](int i, int j) { return j * (n + 1) + i + 1; };
  for (int j = 0; j < m; ++j) {
    for (int i = 0; i < n; ++i) {
      faces.push_back({id(i, j), id(i + 1, j), id(i + 1, j + 1)});
      faces.push_back({id(i, j), id(i + 1, j + 1), id(i, j + 1)});
    }
  }
  ASSERT_TRUE(zm_IFSetHandle(&store).MakeSolid(positions, faces, true));
}

struct Outcome {
  bool sound;
  std::vector<std::string> reports;
};

Outcome run(const std::function<bool()>& check) {
  const zm_ReportCapture capture;
  const bool sound = check();
  return {sound, capture.texts()};
}

// Each case breaks one link of a sound store (in the first or the second
// half of a table's slots, which the two threads share out); the check must
// answer as checkAll does, with the same reports in the same order.
struct Break {
  const char* name;
  std::function<void(zm_DataBase&)> apply;
};

const std::vector<Break>& breaks() {
  static const std::vector<Break> table = {
      {"nothing", [](zm_DataBase&) {}},
      {"half next, first part",
       [](zm_DataBase& s) { s.halfById(10)->setNH(s.halfById(20)); }},
      {"half previous, second part",
       [](zm_DataBase& s) { s.halfById(s.halfCount() - 3)->setPH(s.halfById(1)); }},
      {"boundary half previous (seen by the half check only)",
       [](zm_DataBase& s) {
         zm_Half* half = s.lastHalf();
         while (half->getPL() != nullptr) {
           half = s.halfById(half->getID() - 1);
         }
         half->setPH(half->getNH());
       }},
      {"vertex one half",
       [](zm_DataBase& s) { s.vertexById(s.vertexCount() - 1)->setOneH(s.halfById(1)); }},
      {"edge left half", [](zm_DataBase& s) { s.edgeById(7)->setLH(s.halfById(1)); }},
      {"edge right half, second part",
       [](zm_DataBase& s) { s.edgeById(s.edgeCount() - 1)->setRH(s.halfById(2)); }},
      {"loop one half", [](zm_DataBase& s) { s.loopById(5)->setOneH(s.loopById(9)->getOneH()); }},
      {"half in the ring names another loop",
       [](zm_DataBase& s) {
         zm_Loop* loop = s.loopById(s.loopCount() - 2);
         loop->getOneH()->getNH()->setPL(s.loopById(1));
       }},
      {"two faults, one per part",
       [](zm_DataBase& s) {
         s.halfById(3)->setNH(nullptr);
         s.vertexById(s.vertexCount())->setOneH(s.halfById(5));
       }},
  };
  return table;
}

TEST(ParallelCheck, AnswersAndReportsAsCheckAll) {
  for (const Break& fault : breaks()) {
    SCOPED_TRACE(fault.name);
    zm_DataBase store;
    buildGrid(store, 100, 70);
    fault.apply(store);
    const Outcome serial = run([&] { return store.checkAll(); });
    const Outcome parallel = run([&] { return zm_CheckAllInParallel(store); });
    EXPECT_EQ(parallel.sound, serial.sound);
    EXPECT_EQ(parallel.reports, serial.reports);
    EXPECT_EQ(serial.sound, std::string(fault.name) == "nothing");
  }
}

TEST(ParallelCheck, SmallAndEmptyStores) {
  zm_DataBase store;
  EXPECT_TRUE(zm_CheckAllInParallel(store));
  buildGrid(store, 6, 4);
  EXPECT_TRUE(zm_CheckAllInParallel(store));
  store.halfById(2)->setNH(store.halfById(9));
  const Outcome serial = run([&] { return store.checkAll(); });
  const Outcome parallel = run([&] { return zm_CheckAllInParallel(store); });
  EXPECT_FALSE(parallel.sound);
  EXPECT_EQ(parallel.reports, serial.reports);
}

}  // namespace
