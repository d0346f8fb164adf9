// Frames, bone weights, animation keys and skinning of .x files, through a
// face set as a program uses them. Expected places are worked out by hand.
#include "kernel/formats/x/zm_D3DXSkinData.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "kernel/formats/x/zm_D3DXParser.h"
#include "kernel/shapes/zm_IndexFaceSet.h"
#include "tests/kernel/formats/x/zm_D3DXTestFiles.h"

namespace {

using x_test::TextFile;

std::string translation(double x, double y, double z) {
  return "FrameTransformMatrix {\n1.0,0.0,0.0,0.0,\n0.0,1.0,0.0,0.0,\n0.0,0.0,1.0,0.0,\n" +
         std::to_string(x) + "," + std::to_string(y) + "," + std::to_string(z) + ",1.0;;\n}\n";
}

const char* const identity16 = "1,0,0,0,0,1,0,0,0,0,1,0,0,0,0,1;;\n";

std::string skinWeights(const std::string& frame, const std::string& indices,
                        const std::string& weights, int count) {
  return "SkinWeights {\n\"" + frame + "\";\n" + std::to_string(count) + ";\n" + indices +
         ";\n" + weights + ";\n" + identity16 + "}\n";
}

// An animation set moving `frame` by the given key blocks.
std::string animation(const std::string& frame, const std::string& keys) {
  return "AnimationSet Run {\nAnimation {\n{ " + frame + " }\n" + keys + "}\n}\n";
}

std::string key(int type, const std::string& entries, int count) {
  return "AnimationKey {\n" + std::to_string(type) + ";\n" + std::to_string(count) + ";\n" +
         entries + "}\n";
}

void expectNear(const zm_Vector& got, const zm_Vector& want) {
  EXPECT_NEAR(got.x, want.x, 1e-5);
  EXPECT_NEAR(got.y, want.y, 1e-5);
  EXPECT_NEAR(got.z, want.z, 1e-5);
}

struct Loaded {
  explicit Loaded(const std::string& blocks) : file(x_test::header + blocks) {
    ok = set.loadD3DX(file.path(), "", true);
  }
  TextFile file;
  zm_IndexFaceSet set;
  bool ok = false;
};

TEST(D3DXSkinData, NestedTranslationsPlaceAMeshWithoutWeights) {
  Loaded loaded(x_test::inFrame(
      "A", translation(1, 0, 0) +
               x_test::inFrame("B", translation(0, 2, 0) + x_test::mesh("", x_test::triangle))));
  ASSERT_TRUE(loaded.ok);
  expectNear(loaded.set.getPosition(0), {1, 2, 0});
  expectNear(loaded.set.getPosition(1), {2, 2, 0});
  expectNear(loaded.set.getPosition(2), {1, 3, 0});
  const zm_D3DXSkinData* skin = loaded.set.getSkinData();
  ASSERT_EQ(skin->getFrameCount(), 2);
  EXPECT_EQ(skin->getFrame(0)->getName(), "A");
  ASSERT_EQ(skin->getWeightSetCount(), 1);
  EXPECT_EQ(skin->getWeightSet(0)->getName(), "B");
  EXPECT_EQ(skin->getWeightSet(0)->getCount(), 3);
  for (const auto& list : skin->getInfluences()) {
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].getFrame(), skin->findFrame("B"));
    EXPECT_EQ(list[0].getWeight(), 1.0);
  }
  // Posing at any time without animation keeps the rest pose.
  loaded.set.applyAnimationAt(7.0);
  expectNear(loaded.set.getPosition(0), {1, 2, 0});
}

// Frame A moves by (1, 0, 0), frame B inside it by (0, 2, 0) more. Vertex 0
// is shared 0.25 / 0.75, vertex 1 belongs to A alone, and vertex 2 only has
// a weight too small to count.
const std::string sharedWeights = x_test::inFrame(
    "A", translation(1, 0, 0) + x_test::inFrame("B", translation(0, 2, 0)) +
             x_test::mesh("", std::string(x_test::triangle) +
                                  skinWeights("A", "0,1,2", "0.25,1.0,0.000000001", 3) +
                                  skinWeights("B", "0", "0.75", 1)));

TEST(D3DXSkinData, WeightsBlendTheFramesThatShareAVertex) {
  Loaded loaded(sharedWeights);
  ASSERT_TRUE(loaded.ok);
  // 0.25 · (1, 0, 0) + 0.75 · (1, 2, 0)
  expectNear(loaded.set.getPosition(0), {1, 1.5, 0});
  expectNear(loaded.set.getPosition(1), {2, 0, 0});
  // The 1e-9 weight is dropped; with no frame left the vertex stays where
  // the file put it rather than falling to the origin.
  expectNear(loaded.set.getPosition(2), {0, 1, 0});
  EXPECT_TRUE(loaded.set.getSkinData()->getInfluences()[2].empty());
}

TEST(D3DXSkinData, ASecondLoadReplacesTheSkinAndAFailedOneKeepsIt) {
  Loaded loaded(sharedWeights);
  ASSERT_TRUE(loaded.ok);
  const zm_D3DXSkinData* first = loaded.set.getSkinData();
  TextFile bad(x_test::header + x_test::inFrame("A", translation(5, 5, 5) +
                                                         x_test::mesh("", "3;\n0;0;0;,\n")));
  EXPECT_FALSE(loaded.set.loadD3DX(bad.path(), "", true));
  EXPECT_EQ(loaded.set.getSkinData(), first);
  expectNear(loaded.set.getPosition(0), {1, 1.5, 0});
  loaded.set.applyAnimationAt(-1.0);
  expectNear(loaded.set.getPosition(0), {1, 1.5, 0});

  // The same file again: the weights are not added a second time.
  ASSERT_TRUE(loaded.set.loadD3DX(loaded.file.path(), "", true));
  EXPECT_EQ(loaded.set.getSkinData()->getFrameCount(), 2);
  EXPECT_EQ(loaded.set.getSkinData()->getWeightSetCount(), 2);
  expectNear(loaded.set.getPosition(0), {1, 1.5, 0});

  // Another mesh of the same size is skinned from its own rest places.
  TextFile other(x_test::header +
                 x_test::inFrame("C", translation(0, 0, 1) +
                                          x_test::mesh("", "3;\n3;0;0;,\n4;0;0;,\n3;1;0;;\n"
                                                           "1;\n3;0,1,2;;\n")));
  ASSERT_TRUE(loaded.set.loadD3DX(other.path(), "", true));
  expectNear(loaded.set.getPosition(0), {3, 0, 1});
  loaded.set.applyAnimationAt(3.0);
  expectNear(loaded.set.getPosition(2), {3, 1, 1});
}

TEST(D3DXSkinData, AFaceSetNeverReadFromAFileKeepsItsShapeWhenPosed) {
  zm_IndexFaceSet set;
  set.makeBox(2, 2, 2);
  const zm_Vector corner = set.getPosition(0);
  set.applyAnimationAt(0.0);
  set.applyAnimationAt(-1.0);
  EXPECT_EQ(set.getPosition(0), corner);
}

TEST(D3DXSkinData, ALowerCaseFrameBlockMakesNoFrame) {
  // Frame blocks are recognised by their exact type: the mesh has no frame
  // to bind to and keeps its own places.
  Loaded loaded("frame Lower {\n" + translation(4, 0, 0) + x_test::mesh("", x_test::triangle) +
                "}\n");
  ASSERT_TRUE(loaded.ok);
  EXPECT_EQ(loaded.set.getSkinData()->getFrameCount(), 0);
  expectNear(loaded.set.getPosition(1), {1, 0, 0});
}

// Frame Bone sits at (0, 0, 5) at rest; its animation's position keys move
// it from (0, 0, 0) at time 2 to (10, 0, 0) at time 12, with identity
// rotation keys at the same times and no scale keys.
const std::string moving =
    x_test::inFrame("Bone", translation(0, 0, 5) + x_test::mesh("", x_test::triangle)) +
    animation("Bone", key(0, "2;4;1.0,0.0,0.0,0.0;;,\n12;4;1.0,0.0,0.0,0.0;;;\n", 2) +
                          key(2, "2;3;0.0,0.0,0.0;;,\n12;3;10.0,0.0,0.0;;;\n", 2));

TEST(D3DXSkinData, KeysBeforeBetweenAndAfterTheirTimes) {
  Loaded loaded(moving);
  ASSERT_TRUE(loaded.ok);
  expectNear(loaded.set.getPosition(1), {1, 0, 5});  // the rest pose after loading
  struct Case {
    double time;
    zm_Vector vertex1;
  };
  const Case cases[] = {
      {1.0, {1, 0, 5}},   // before the first key: the rest pose
      {2.0, {1, 0, 0}},   // the first key
      {7.0, {6, 0, 0}},   // half way
      {9.5, {8.5, 0, 0}},
      {12.0, {11, 0, 0}},  // the last key
      {50.0, {11, 0, 0}},  // held after it
      {-1.0, {1, 0, 5}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.time);
    loaded.set.applyAnimationAt(c.time);
    expectNear(loaded.set.getPosition(1), c.vertex1);
  }
}

TEST(D3DXSkinData, ARotationAndPositionAnimationTurnsTheFrame) {
  // A quarter turn about z between times 0 and 10 (the file writes w first),
  // while the frame moves from the origin to (0, 0, 3).
  const double half = std::sqrt(0.5);
  const std::string quarter = "10;4;" + std::to_string(half) + ",0.0,0.0," + std::to_string(half) +
                              ";;;\n";
  Loaded loaded(x_test::inFrame("Bone", x_test::mesh("", x_test::triangle)) +
                animation("Bone", key(0, "0;4;1.0,0.0,0.0,0.0;;,\n" + quarter, 2) +
                                      key(2, "0;3;0.0,0.0,0.0;;,\n10;3;0.0,0.0,3.0;;;\n", 2)));
  ASSERT_TRUE(loaded.ok);
  const zm_D3DXAnimation* keys = loaded.set.getSkinData()->getAnimation(0);
  ASSERT_NE(keys, nullptr);
  EXPECT_EQ(keys->getRotationKey(0).s, -1.0);  // stored with w negated
  EXPECT_EQ(keys->getStartTime(), 0.0);

  loaded.set.applyAnimationAt(0.0);
  expectNear(loaded.set.getPosition(1), {1, 0, 0});
  loaded.set.applyAnimationAt(10.0);
  // (1, 0, 0) turned a quarter about z stays at distance 1 in the z = 3
  // plane and has left the x axis.
  const zm_Vector turned = loaded.set.getPosition(1);
  EXPECT_NEAR(turned.z, 3.0, 1e-5);
  EXPECT_NEAR(turned.x * turned.x + turned.y * turned.y, 1.0, 1e-5);
  EXPECT_NEAR(std::fabs(turned.y), 1.0, 1e-5);
  loaded.set.applyAnimationAt(5.0);
  const zm_Vector halfWay = loaded.set.getPosition(1);
  EXPECT_NEAR(halfWay.z, 1.5, 1e-5);
  EXPECT_NEAR(std::fabs(halfWay.x), half, 1e-5);
  EXPECT_NEAR(std::fabs(halfWay.y), half, 1e-5);
}

TEST(D3DXSkinData, ScaleKeysScaleTheFrame) {
  Loaded loaded(x_test::inFrame("Bone", x_test::mesh("", x_test::triangle)) +
                animation("Bone", key(1, "0;3;1.0,1.0,1.0;;,\n10;3;3.0,3.0,3.0;;;\n", 2)));
  ASSERT_TRUE(loaded.ok);
  loaded.set.applyAnimationAt(5.0);
  expectNear(loaded.set.getPosition(1), {2, 0, 0});
}

zm_Matrix translate(double x, double y, double z) {
  zm_Matrix m;
  m.makeTrans(x, y, z);
  return m;
}

zm_Matrix scaleBy(double s) {
  zm_Matrix m;
  m.makeScale(s, s, s);
  return m;
}

void expectNear(const zm_Matrix& got, const zm_Matrix& want) {
  for (int row = 0; row < 4; ++row)
    for (int column = 0; column < 4; ++column)
      EXPECT_NEAR(got[row][column], want[row][column], 1e-9) << row << "," << column;
}

// Frame B hangs in frame A and holds the mesh; either, neither or both move
// between times 0 and 10, and at t = 5 each animated frame's pose replaces
// its rest transform while every frame follows its parent.
TEST(D3DXSkinData, ChildFramesFollowTheirParentsPose) {
  const std::string moveX = key(2, "0;3;0.0,0.0,0.0;;,\n10;3;10.0,0.0,0.0;;;\n", 2);
  const std::string moveY = key(2, "0;3;0.0,0.0,0.0;;,\n10;3;0.0,4.0,0.0;;;\n", 2);
  const std::string grow = key(1, "0;3;1.0,1.0,1.0;;,\n10;3;3.0,3.0,3.0;;;\n", 2);
  struct Case {
    const char* name;
    std::string restA, keysA, keysB;
    zm_Matrix poseA, combinedB;
    zm_Vector vertex1;  // (1, 0, 0) in the file
  };
  const Case cases[] = {
      {"only the parent", translation(0, 0, 0), moveX, "",
       translate(5, 0, 0), translate(5, 0, 0) * translate(0, 2, 0), {6, 2, 0}},
      {"only the child", translation(1, 0, 0), "", grow,
       translate(1, 0, 0), translate(1, 0, 0) * scaleBy(2), {3, 0, 0}},
      {"both", translation(0, 0, 0), grow, moveY,
       scaleBy(2), scaleBy(2) * translate(0, 2, 0), {2, 4, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string blocks = x_test::inFrame(
        "A", c.restA + x_test::inFrame("B", translation(0, 2, 0) +
                                               x_test::mesh("", x_test::triangle)));
    if (!c.keysA.empty()) blocks += animation("A", c.keysA);
    if (!c.keysB.empty()) blocks += animation("B", c.keysB);
    Loaded loaded(blocks);
    ASSERT_TRUE(loaded.ok);
    loaded.set.applyAnimationAt(5.0);
    const zm_D3DXSkinData* skin = loaded.set.getSkinData();
    expectNear(skin->findFrame("A")->getCombinedMatrix(), c.poseA);
    expectNear(skin->findFrame("B")->getCombinedMatrix(), c.combinedB);
    expectNear(loaded.set.getPosition(1), c.vertex1);
  }
}

TEST(D3DXSkinData, ASecondKeyBlockOfATypeReplacesTheFirst) {
  Loaded loaded(x_test::inFrame("Bone", x_test::mesh("", x_test::triangle)) +
                animation("Bone", key(2, "0;3;5.0,0.0,0.0;;;\n", 1) +
                                      key(2, "0;3;0.0,7.0,0.0;;;\n", 1)));
  ASSERT_TRUE(loaded.ok);
  EXPECT_EQ(loaded.set.getSkinData()->getAnimation(0)->getKeyCount(2), 1);
  loaded.set.applyAnimationAt(0.0);
  expectNear(loaded.set.getPosition(0), {0, 7, 0});
}

TEST(D3DXSkinData, BadSkinBlocksFailTheRead) {
  const std::string mesh = x_test::inFrame("Bone", x_test::mesh("", x_test::triangle));
  const std::string cases[] = {
      mesh + animation("Bone", key(2, "10.5;3;1.0,0.0,0.0;;;\n", 1)),  // a time not whole
      mesh + animation("Bone", key(0, "0;3;1.0,0.0,0.0;;;\n", 1)),    // a rotation of 3
      mesh + animation("Bone", key(2, "0;4;1.0,0.0,0.0,0.0;;;\n", 1)),
      mesh + animation("Bone", key(3, "0;3;1.0,0.0,0.0;;;\n", 1)),  // no such key type
      mesh + animation("Bone", key(2, "0;3;1.0,0.0,0.0;;;\n", 1000000000)),  // file ends
      mesh + "AnimationSet Run {\n" + key(2, "0;3;1.0,0.0,0.0;;;\n", 1) + "}\n",  // no animation
      x_test::inFrame("Bone", x_test::mesh("", std::string(x_test::triangle) +
                                                   skinWeights("Bone", "0,1", "1.0", 2))),
      x_test::inFrame("Bone", x_test::mesh("", std::string(x_test::triangle) +
                                                   "SkinWeights {\n\"Bone\";\n2000000000;\n0,1;\n")),
  };
  for (const std::string& text : cases) {
    SCOPED_TRACE(text);
    Loaded loaded(text);
    EXPECT_FALSE(loaded.ok);
    EXPECT_EQ(loaded.set.getVertexSize(), 0);
    EXPECT_EQ(loaded.set.getSkinData()->getFrameCount(), 0);
  }
}

TEST(D3DXSkinData, AFrameReferenceNamesTheAnimatedFrame) {
  Loaded loaded(x_test::inFrame("Bone01", x_test::mesh("", x_test::triangle)) +
                animation("Bone01", key(2, "0;3;0.0,0.0,2.0;;;\n", 1)));
  ASSERT_TRUE(loaded.ok);
  const zm_D3DXSkinData* skin = loaded.set.getSkinData();
  EXPECT_EQ(skin->getAnimation(0)->getFrameName(), "Bone01");
  EXPECT_EQ(skin->findFrame("Bone01")->getAnimation(), skin->getAnimation(0));
  loaded.set.applyAnimationAt(1.0);
  expectNear(loaded.set.getPosition(0), {0, 0, 2});
}

}  // namespace

namespace {

TEST(D3DXSkinData, AReaderWithoutSkinTargetTakesOnlyTheMesh) {
  // As a solid reads: frames, weights and keys are passed over, and the mesh
  // arrives in the file's own coordinates.
  TextFile file(x_test::header + sharedWeights + animation("A", key(2, "0;3;1.0,0.0,0.0;;;\n", 1)));
  x_test::RecordingShape shape;
  zm_D3DXParser parser;
  parser.setTarget(&shape);
  ASSERT_TRUE(parser.readFile(file.path(), "", -1, true));
  EXPECT_EQ(shape.positions, (std::vector<zm_Vector>{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}));
}

TEST(D3DXSkinData, PosingListsTheMovedVerticesForTheNormalRefresh) {
  Loaded loaded(moving);
  ASSERT_TRUE(loaded.ok);
  loaded.set.updateNormals();
  loaded.set.applyAnimationAt(7.0);
  EXPECT_EQ(loaded.set.getModifiedVertices().size(), 3u);
  loaded.set.updateNormals();
  EXPECT_TRUE(loaded.set.getModifiedVertices().empty());
  expectNear(loaded.set.getFaceNormal(0), {0, 0, 1});
}

// Every frame finds its weights and its animation at once: a file of many
// frames, each with its own weights, binds in time that grows with the file
// (read frame by frame against every weight set, this one took minutes).
TEST(D3DXSkinData, ManyFramesEachWithItsWeightsBindInOnePass) {
  const int frames = 50000;
  auto boneName = [](int i) { return "Armature_Bone_No_" + std::to_string(i); };
  std::string bones;
  std::string weights;
  std::string animations = "AnimationSet Run {\n";
  for (int i = 0; i < frames; ++i) {
    const std::string name = boneName(i);
    bones += "Frame " + name + " {\n}\n";
    weights += skinWeights(name, std::to_string(i % 3), "0.5", 1);
    animations += "Animation {\n{ " + name + " }\n}\n";
  }
  animations += "}\n";
  Loaded loaded(x_test::inFrame("Root", bones + x_test::mesh("", std::string(x_test::triangle) + weights)) +
                animations);
  ASSERT_TRUE(loaded.ok);
  const zm_D3DXSkinData* skin = loaded.set.getSkinData();
  ASSERT_EQ(skin->getFrameCount(), frames + 1);
  ASSERT_EQ(skin->getWeightSetCount(), frames);
  for (int i : {0, 1, frames / 2, frames - 1}) {
    const zm_D3DXFrame* frame = skin->findFrame(boneName(i));
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->getWeightSet(), skin->getWeightSet(i));
    ASSERT_NE(frame->getAnimation(), nullptr);
    EXPECT_EQ(frame->getAnimation()->getFrameName(), boneName(i));
  }
  ASSERT_EQ(skin->getInfluences().size(), 3u);
  EXPECT_EQ(skin->getInfluences()[0].size(), static_cast<std::size_t>((frames + 2) / 3));
}

}  // namespace
