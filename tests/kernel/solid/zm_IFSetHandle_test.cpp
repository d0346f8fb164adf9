#include "kernel/solid/zm_IFSetHandle.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "kernel/core/zm_ReportCapture_support.h"
#include "kernel/solid/zm_Operation.h"
#include "kernel/solid/zm_SolidChecker_support.h"

namespace {

using Faces = std::vector<std::vector<int>>;

struct Solid : zm_Operation {
  Solid() : zm_Operation(&store) {}
  zm_DataBase store;
};

std::vector<zm_Vector> points(int n) {
  std::vector<zm_Vector> result;
  for (int i = 0; i < n; ++i) {
    result.emplace_back(i % 3, (i / 3) % 3, i / 9 + 0.5 * (i % 2));
  }
  return result;
}

// The loop-less halves, and how many rings they form.
struct Boundary {
  int halves = 0;
  int rings = 0;
};

Boundary boundaryOf(const zm_DataBase& store) {
  Boundary result;
  std::vector<const zm_Half*> seen;
  for (const zm_Half* h = store.nextHalf(nullptr); h != nullptr; h = store.nextHalf(h)) {
    if (h->getPL() != nullptr) {
      continue;
    }
    ++result.halves;
    bool known = false;
    for (const zm_Half* s : seen) {
      known = known || s == h;
    }
    if (!known) {
      ++result.rings;
      for (const zm_Half* walk = h; seen.size() < 100000;) {
        seen.push_back(walk);
        walk = walk->getNH();
        if (walk == h) {
          break;
        }
      }
    }
  }
  return result;
}

struct BuildCase {
  const char* name;
  int vertexCount;
  Faces faces;
  bool check;
  // Expected on success: vertices, edges, halves, loops, loop-less halves and
  // their rings; on refusal, the one report.
  int vertices, edges, halves, loops, openHalves, openRings;
  std::string report;
};

const char* const kNonManifold =
    "zm_IFSetHandle::DefineNewEH -- ErrorCode 2\nEdge ID ... 1\nVID ... 1, 2\n"
    "RPosition ... (0, 0, 0), LPosition ... (1, 0, 0.5), ";

const BuildCase kCases[] = {
    {"two triangles", 4, {{1, 2, 3}, {3, 2, 4}}, true, 4, 5, 10, 2, 4, 1, ""},
    {"tetrahedron", 4, {{1, 3, 2}, {1, 2, 4}, {1, 4, 3}, {2, 3, 4}}, true, 4, 6, 12, 4, 0, 0, ""},
    {"quad strip", 6, {{1, 2, 5, 4}, {2, 3, 6, 5}}, true, 6, 7, 14, 2, 6, 1, ""},
    {"unchecked soup", 4, {{1, 2, 3}, {3, 2, 4}}, false, 4, 6, 12, 2, 6, 2, ""},
    {"third face on an edge",
     5,
     {{1, 2, 3}, {2, 1, 4}, {2, 1, 5}},
     true,
     0,
     0,
     0,
     0,
     0,
     0,
     kNonManifold},
    {"open bow-tie",
     5,
     {{1, 2, 3}, {1, 4, 5}},
     true,
     0,
     0,
     0,
     0,
     0,
     0,
     "zm_IFSetHandle::SearchUndefLoop -- ErrorCode 1\nHalf Edge Count Error."},
    // Vertex 1 is two closed fans: the second gets vertex 8 at its place.
    {"two closed parts touching",
     7,
     {{1, 3, 2}, {1, 2, 4}, {1, 4, 3}, {2, 3, 4}, {1, 6, 5}, {1, 5, 7}, {1, 7, 6}, {5, 6, 7}},
     true, 8, 12, 24, 8, 0, 0, ""},
    {"a closed part touching a sheet",
     7,
     {{1, 3, 2}, {1, 2, 4}, {1, 4, 3}, {2, 3, 4}, {1, 5, 6}, {1, 6, 7}},
     true, 8, 11, 22, 6, 4, 1, ""},
    {"one flipped face",
     4,
     {{1, 3, 2}, {1, 2, 4}, {1, 4, 3}, {2, 4, 3}},
     true,
     0,
     0,
     0,
     0,
     0,
     0,
     "zm_IFSetHandle::DefineNewEH -- ErrorCode 3\nFace Orientation Error.\nEdge ID ... 4\n"
     "VID ... 2, 4\nRPosition ... (1, 0, 0.5), LPosition ... (0, 1, 0.5), "},
    {"a face along one edge twice",
     3,
     {{1, 2}},
     true,
     0,
     0,
     0,
     0,
     0,
     0,
     "zm_IFSetHandle::DefineNewEH -- ErrorCode 4\nFace Edge Twice Error.\nEdge ID ... 1\n"
     "VID ... 1, 2\nRPosition ... (0, 0, 0), LPosition ... (1, 0, 0.5), "},
    {"vertex 9 of 8",
     8,
     {{1, 2, 3}, {3, 2, 9}},
     true,
     0,
     0,
     0,
     0,
     0,
     0,
     "zm_IFSetHandle::DefineNewEH -- ErrorCode 1\nNo Exist Vertex Error."},
    {"vertex 0",
     8,
     {{0, 1, 2}},
     false,
     0,
     0,
     0,
     0,
     0,
     0,
     "zm_IFSetHandle::DefineNewEH -- ErrorCode 1\nNo Exist Vertex Error."},
    {"an empty face",
     3,
     {{1, 2, 3}, {}},
     true,
     0,
     0,
     0,
     0,
     0,
     0,
     "zm_IFSetHandle::MakeFace -- ErrorCode 1\nNo Face Vertex Error."},
};

TEST(IFSetHandle, BuildCases) {
  for (const BuildCase& c : kCases) {
    SCOPED_TRACE(c.name);
    Solid solid;
    solid.MakeVertex({9, 9, 9});  // a refusal empties what was there before too
    solid.store.clearAll();
    zm_ReportCapture reports;
    zm_IFSetHandle builder(&solid.store);
    const bool built = builder.MakeSolid(points(c.vertexCount), c.faces, c.check);
    solid.makeAllCaches();
    if (!c.report.empty()) {
      EXPECT_FALSE(built);
      EXPECT_EQ(reports.texts(), std::vector<std::string>{c.report});
      EXPECT_EQ(solid.store.vertexCount() + solid.store.halfCount() + solid.store.edgeCount() +
                    solid.store.loopCount(),
                0);
      continue;
    }
    ASSERT_TRUE(built);
    EXPECT_EQ(reports.count(), 0u);
    EXPECT_EQ(solid.store.vertexCount(), c.vertices);
    EXPECT_EQ(solid.store.edgeCount(), c.edges);
    EXPECT_EQ(solid.store.halfCount(), c.halves);
    EXPECT_EQ(solid.store.loopCount(), c.loops);
    const Boundary boundary = boundaryOf(solid.store);
    EXPECT_EQ(boundary.halves, c.openHalves);
    EXPECT_EQ(boundary.rings, c.openRings);
    EXPECT_EQ(zm_CheckSolid(solid), "");
    // Every face's ring runs through its corners in face order (a corner
    // may be a vertex of its own at the corner's place).
    const std::vector<zm_Vector> given = points(c.vertexCount);
    for (std::size_t f = 0; f < c.faces.size(); ++f) {
      std::vector<zm_Vector> corners;
      std::vector<zm_Vector> expected;
      for (const zm_Vertex* v : solid.getLoopVertices(solid.store.loopById(int32_t(f) + 1))) {
        corners.push_back(v->getPos());
      }
      for (int corner : c.faces[f]) {
        expected.push_back(given[static_cast<std::size_t>(corner - 1)]);
      }
      EXPECT_EQ(corners, expected);
    }
    // Checked, each vertex is one fan: the walk around it meets every half
    // it has. (Unchecked, each face is a part of its own.)
    for (const zm_Vertex* v = solid.store.nextVertex(nullptr); v && c.check;
         v = solid.store.nextVertex(v)) {
      int leaving = 0;
      for (const zm_Half* h = solid.store.nextHalf(nullptr); h; h = solid.store.nextHalf(h)) {
        leaving += h->getV() == v ? 1 : 0;
      }
      EXPECT_EQ(solid.getEdgeCountOnV(v), leaving) << "vertex " << v->getID();
    }
  }
}

TEST(IFSetHandle, SharedEdgesAndOneHalves) {
  zm_DataBase store;
  zm_IFSetHandle builder(&store);
  ASSERT_TRUE(builder.MakeSolid(points(4), {{1, 2, 3}, {3, 2, 4}}, true));
  // Edge 2 (2 -> 3) was made by the first face, which holds its right half.
  const zm_Edge* shared = store.edgeById(2);
  EXPECT_EQ(shared->getRH()->getV()->getID(), 2);
  EXPECT_EQ(shared->getRH()->getPL()->getID(), 1);
  EXPECT_EQ(shared->getLH()->getPL()->getID(), 2);
  EXPECT_EQ(builder.GetEdgeUseCount(shared), 2);
  EXPECT_EQ(builder.GetEdgeUseCount(store.edgeById(1)), 1);
  EXPECT_EQ(builder.GetEdgeUseCount(nullptr), 0);
  // A vertex's one half belongs to the last edge made at it.
  EXPECT_EQ(store.vertexById(3)->getOneH(), store.edgeById(5)->getLH());
  EXPECT_EQ(store.loopById(1)->getOneH(), store.edgeById(1)->getRH());
  builder.SetDataBase(&store);
  EXPECT_EQ(builder.GetEdgeUseCount(shared), 0);
}

TEST(IFSetHandle, NoStoreAndAppendingBuilds) {
  zm_IFSetHandle none;
  EXPECT_FALSE(none.MakeSolid(points(3), {{1, 2, 3}}, true));
  zm_DataBase store;
  zm_IFSetHandle builder(&store);
  ASSERT_TRUE(builder.MakeSolid(points(3), {{1, 2, 3}}, true));
  // The store is not emptied: the new positions take ids 4 to 6.
  ASSERT_TRUE(builder.MakeSolid(points(3), {{4, 5, 6}}, true));
  EXPECT_EQ(store.vertexCount(), 6);
  EXPECT_EQ(store.loopCount(), 2);
  EXPECT_TRUE(builder.MakeSolid({}, {}, true));
  builder.Clear();
  EXPECT_FALSE(builder.MakeSolid(points(3), {{1, 2, 3}}, true));
  EXPECT_EQ(store.vertexCount(), 6);
}

// An n x m grid of squares cut into triangles; closed into a torus or open.
Faces gridFaces(int n, int m, bool torus) {
  const int columns = torus ? n : n + 1;
  const auto id = [&](int i, int j) {
    return (torus ? (j % m) : j) * columns + (torus ? i % n : i) + 1;
  };
  Faces faces;
  for (int j = 0; j < m; ++j) {
    for (int i = 0; i < n; ++i) {
      faces.push_back({id(i, j), id(i + 1, j), id(i + 1, j + 1)});
      faces.push_back({id(i, j), id(i + 1, j + 1), id(i, j + 1)});
    }
  }
  return faces;
}

TEST(IFSetHandle, TorusAndOpenGrid) {
  for (const bool torus : {true, false}) {
    SCOPED_TRACE(torus ? "torus" : "open grid");
    Solid solid;
    const int n = 12, m = 7;
    const int vertices = torus ? n * m : (n + 1) * (m + 1);
    zm_IFSetHandle builder(&solid.store);
    ASSERT_TRUE(builder.MakeSolid(points(vertices), gridFaces(n, m, torus), true));
    solid.makeAllCaches();
    EXPECT_EQ(zm_CheckSolid(solid), "");
    EXPECT_EQ(solid.store.loopCount(), 2 * n * m);
    EXPECT_EQ(zm_SolidGenus(solid), torus ? 1 : 0);
    const Boundary boundary = boundaryOf(solid.store);
    EXPECT_EQ(boundary.halves, torus ? 0 : 2 * (n + m));
    EXPECT_EQ(boundary.rings, torus ? 0 : 1);
  }
}

}  // namespace

namespace {

// Random small face lists, degenerate ones included: a build either
// succeeds with a sound solid or fails with the store empty, and never
// crashes or hangs.
TEST(IFSetHandle, RandomFaceListsBuildSoundlyOrNotAtAll) {
  std::mt19937 random(7);
  zm_ReportCapture reports;
  int built = 0;
  for (int round = 0; round < 3000; ++round) {
    const bool check = round % 4 != 0;
    Faces faces(std::uniform_int_distribution<int>(1, 5)(random));
    for (std::vector<int>& face : faces) {
      face.resize(std::uniform_int_distribution<std::size_t>(1, 4)(random));
      for (int& corner : face) {
        corner = std::uniform_int_distribution<int>(1, 6)(random);
      }
    }
    Solid solid;
    zm_IFSetHandle builder(&solid.store);
    if (!builder.MakeSolid(points(6), faces, check)) {
      ASSERT_EQ(solid.store.vertexCount() + solid.store.halfCount(), 0);
      continue;
    }
    ++built;
    solid.makeAllCaches();
    ASSERT_EQ(zm_CheckSolid(solid), "") << "round " << round;
  }
  EXPECT_GT(built, 300);
}

// A store that already holds halves and one that is empty must refuse and
// accept the same face lists with the same report, and give the same
// vertices their own fans.
struct FanOutcome {
  bool built;
  std::vector<std::string> reports;
  int vertices = 0;
};

FanOutcome buildChecked(const Faces& faces, int vertexCount, bool afterTetrahedron) {
  zm_ReportCapture capture;
  zm_DataBase store;
  zm_IFSetHandle builder(&store);
  Faces shifted = faces;
  if (afterTetrahedron) {
    EXPECT_TRUE(builder.MakeSolid(points(4), {{1, 3, 2}, {1, 2, 4}, {1, 4, 3}, {2, 3, 4}}, true));
    for (std::vector<int>& face : shifted) {
      for (int& corner : face) {
        corner += 4;
      }
    }
  }
  FanOutcome outcome{builder.MakeSolid(points(vertexCount), shifted, true), {}};
  outcome.vertices = store.vertexCount();
  for (std::string text : capture.texts()) {
    // After the tetrahedron, vertex and edge ids are higher: a fan report
    // keeps its vertex (shifted back), the others their first line.
    const auto at = text.find("Vertex ID ... ");
    if (at != std::string::npos) {
      const std::size_t digits = at + 14;
      const int vertex = std::stoi(text.substr(digits)) - (afterTetrahedron ? 4 : 0);
      text = text.substr(0, digits) + std::to_string(vertex) + ")";
    } else {
      text = text.substr(0, text.find('\n'));
    }
    outcome.reports.push_back(text);
  }
  return outcome;
}

TEST(IFSetHandle, FanCheckAgreesWithAndWithoutEarlierHalves) {
  std::vector<Faces> cases = {
      // Two tetrahedra sharing vertex 1.
      {{1, 3, 2}, {1, 2, 4}, {1, 4, 3}, {2, 3, 4}, {1, 6, 5}, {1, 5, 7}, {1, 7, 6}, {5, 6, 7}},
      // A tetrahedron and an open fan at its vertex 1.
      {{1, 3, 2}, {1, 2, 4}, {1, 4, 3}, {2, 3, 4}, {1, 5, 6}, {1, 6, 7}},
      // A single closed fan and an open one.
      {{1, 3, 2}, {1, 2, 4}, {1, 4, 3}, {2, 3, 4}},
      {{1, 2, 3}, {1, 3, 4}, {1, 4, 5}},
  };
  std::mt19937 random(11);
  for (int round = 0; round < 1500; ++round) {
    Faces faces(std::uniform_int_distribution<int>(2, 8)(random));
    for (std::vector<int>& face : faces) {
      face.resize(3);
      for (int& corner : face) {
        corner = std::uniform_int_distribution<int>(1, 7)(random);
      }
    }
    cases.push_back(faces);
  }
  int splitVertices = 0;
  for (std::size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(i);
    const FanOutcome bySets = buildChecked(cases[i], 7, false);
    const FanOutcome byWalk = buildChecked(cases[i], 7, true);
    EXPECT_EQ(bySets.built, byWalk.built);
    EXPECT_EQ(bySets.reports, byWalk.reports);
    EXPECT_EQ(bySets.vertices, byWalk.vertices - (byWalk.built ? 4 : 0));
    for (const std::string& text : bySets.reports) {
      EXPECT_EQ(text.find("Vertex Fan Error"), std::string::npos);
    }
    splitVertices += bySets.built && bySets.vertices > 7 ? 1 : 0;
  }
  EXPECT_GE(splitVertices, 2);
}

}  // namespace

namespace {

// A store with freed ids hands them out first, the most recently freed
// first: the build's elements take them in the order they are made, and a
// refusal names an edge by the id it would have had.
TEST(IFSetHandle, BuildsIntoFreedIds) {
  const auto storeWithFreedIds = [](zm_DataBase& store) {
    for (int k = 0; k < 2; ++k) {
      store.newEdge();
      store.newHalf();
      store.newLoop();
    }
    for (const int32_t id : {1, 2}) {
      store.eraseEdge(id);
      store.eraseLoop(id);
    }
    store.eraseHalf(2);
    store.eraseHalf(1);
  };
  zm_DataBase store;
  storeWithFreedIds(store);
  zm_IFSetHandle builder(&store);
  ASSERT_TRUE(builder.MakeSolid(points(4), {{1, 2, 3}, {3, 2, 4}}, true));
  EXPECT_EQ(store.edgeCount(), 5);
  EXPECT_EQ(store.halfCount(), 10);
  EXPECT_EQ(store.loopCount(), 2);
  EXPECT_TRUE(store.checkAll());
  // The first side (1 -> 2) made the first edge, under freed id 2, with
  // freed half 1 on the first face, loop 2.
  const zm_Edge* first = store.edgeById(2);
  EXPECT_EQ(first->getRH(), store.halfById(1));
  EXPECT_EQ(first->getRH()->getV()->getID(), 1);
  EXPECT_EQ(first->getLH()->getV()->getID(), 2);
  EXPECT_EQ(store.loopById(2)->getOneH(), first->getRH());
  EXPECT_EQ(builder.GetEdgeUseCount(first), 1);

  zm_DataBase refusing;
  storeWithFreedIds(refusing);
  zm_ReportCapture reports;
  zm_IFSetHandle third(&refusing);
  EXPECT_FALSE(third.MakeSolid(points(5), {{1, 2, 3}, {2, 1, 4}, {2, 1, 5}}, true));
  ASSERT_EQ(reports.count(), 1u);
  EXPECT_NE(reports.texts()[0].find("Edge ID ... 2\nVID ... 1, 2\n"), std::string::npos);
}

}  // namespace
