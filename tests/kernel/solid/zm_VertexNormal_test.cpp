/*
 * Tests how a vertex gets its normal from the loops around it, and how it remembers that it could
 * not. Asking for a normal walks from half to mate to next around the vertex and adds up the loop
 * normals. If that fails, getNormPtr gives null, getNorm gives (0, 0, 1), and the failed state
 * stays until resetNorm. Most tests build a small body, damage its links or positions, and only
 * then ask.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "kernel/core/zm_ReportCapture_support.h"
#include "kernel/solid/zm_DataBase.h"
#include "kernel/solid/zm_SolidFixtures_support.h"

namespace {

TEST(VertexNormal, SumOfTheLoopNormalsAroundTheVertex) {
  zm_DataBase store;
  zm_TestBody body = zm_AddTetrahedron(store);
  // A sum along (-1, -1, -1) has length sqrt(3), so each component is 1 / sqrt(3) in size once
  // normalised.
  const double c = 1.0 / std::sqrt(3.0);
  EXPECT_EQ(body.vertices[0]->getNorm(), zm_Vector(-c, -c, -c));
  EXPECT_TRUE(body.vertices[0]->isNormValid());
  zm_Vector toApex = body.vertices[3]->getNorm();
  EXPECT_GT(toApex.z, 0.5);
  EXPECT_NEAR(toApex.length(), 1.0, 1e-12);
}

TEST(VertexNormal, SetNormNormalisesOrFails) {
  zm_Vertex vertex(1);
  EXPECT_TRUE(vertex.setNorm({3, 0, 0}));
  EXPECT_EQ(*vertex.getNormPtr(), zm_Vector(1, 0, 0));
  // A zero vector has no direction to normalise. Afterwards peekNorm gives zero, not the (1, 0, 0)
  // set before.
  EXPECT_FALSE(vertex.setNorm({0, 0, 0}));
  EXPECT_TRUE(vertex.isNormFailed());
  EXPECT_EQ(*vertex.peekNorm(), zm_Vector(0, 0, 0));
}

TEST(VertexNormal, AnIsolatedVertexFailsUntilReset) {
  zm_Vertex vertex(1);
  EXPECT_EQ(vertex.getNormPtr(), nullptr);
  EXPECT_EQ(vertex.getNorm(), zm_Vector(0, 0, 1));
  EXPECT_TRUE(vertex.isNormFailed());
  zm_DataBase store;
  zm_TestBody body = zm_AddTetrahedron(store);
  vertex.setOneH(body.halves[0]);  // would now make a normal, but failed sticks
  EXPECT_EQ(vertex.getNorm(), zm_Vector(0, 0, 1));
  vertex.resetNorm();
  EXPECT_NE(vertex.getNorm(), zm_Vector(0, 0, 1));
}

// Every row makes the walk around vertex 1 of a body fail, and end.
TEST(VertexNormal, FailsAndEndsOnOpenOrBrokenSurroundings) {
  struct Case {
    const char* what;
    bool square;
    // A plain function pointer, so the lambdas in the table cannot capture anything.
    void (*breakIt)(zm_TestBody&);
  };
  const Case cases[] = {
      {"opposite faces cancel", true, [](zm_TestBody&) {}},
      {"a wire has no loops", false,
       [](zm_TestBody& b) {
         // Each face is a triangle, so the loop's own half, its next and its previous are all the
         // halves to detach.
         for (zm_Loop* loop : b.loops) {
           loop->getOneH()->setPL(nullptr);
           loop->getOneH()->getNH()->setPL(nullptr);
           loop->getOneH()->getPH()->setPL(nullptr);
         }
       }},
      {"a mate without a next half (open fan)", false,
       [](zm_TestBody& b) { b.vertices[0]->getOneH()->getMate()->setNH(nullptr); }},
      {"a missing mate", false, [](zm_TestBody& b) { b.vertices[0]->getOneH()->setPE(nullptr); }},
      {"a next into another vertex's fan", false,
       [](zm_TestBody& b) {
         // Around vertex 1 the walk goes to the mate's next; send it round
         // the fan of vertex 4 instead, which never comes back.
         b.vertices[0]->getOneH()->getMate()->setNH(b.vertices[3]->getOneH());
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each row gets a fresh store, because breakIt damages the body for good.
    zm_DataBase store;
    zm_TestBody body = c.square ? zm_AddSquare(store) : zm_AddTetrahedron(store);
    c.breakIt(body);
    zm_Vertex* vertex = body.vertices[0];
    // The normal is asked for before the flags are read, since the walk that fails only runs then.
    EXPECT_EQ(vertex->getNorm(), zm_Vector(0, 0, 1));
    EXPECT_TRUE(vertex->isNormFailed());
    EXPECT_FALSE(vertex->isNormValid());
  }
}

TEST(VertexNormal, AWireVertexHasNoNormal) {
  zm_DataBase store;
  zm_TestBody wire = zm_AddWirePath(store, {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}});
  for (zm_Vertex* vertex : wire.vertices) {
    EXPECT_EQ(vertex->getNormPtr(), nullptr);
    EXPECT_TRUE(vertex->isNormFailed());
  }
}

TEST(VertexNormal, ALoopWithoutANormalFailsTheVertexWithOneReport) {
  zm_DataBase store;
  zm_TestBody body = zm_AddTetrahedron(store);
  body.vertices[1]->setPos({0, 0, 0});  // the first face collapses onto a line
  body.vertices[2]->setPos({0, 0, 0});
  // The capture starts after the vertices move and before the normal is asked for, so it holds
  // just the texts of that one request.
  zm_ReportCapture reports;
  EXPECT_EQ(body.vertices[0]->getNorm(), zm_Vector(0, 0, 1));
  // Comparing the whole list fixes the order of the two texts and would also catch a repeat from
  // the other faces.
  EXPECT_EQ(reports.texts(),
            (std::vector<std::string>{"zm_Loop::SetNormal -- ErrorCode 1\nNormal Undefined Error",
                                      "zm_Loop::getNormal -- ErrorCode 1\nNormal Vector Error."}));
}

}  // namespace
