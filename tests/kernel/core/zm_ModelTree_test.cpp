/*
 * Checks how models linked as parent and child share placement: the world placement is the product
 * of the local matrices from the root down, and a move in the tree keeps either the world or the
 * local placement, depending on keepWorld. Most tests place models, link them with setParent, and
 * compare the world matrix with a product worked out from the local ones. Transforms are compared
 * by where they send a few probe points. Refused moves must leave links and placement as they
 * were. Two static objects extend the checks to use before main and after the tree is gone.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "kernel/core/zm_Model.h"
#include "kernel/core/zm_ReportCapture_support.h"

namespace {

const double pi = 3.141592653589793;

// Built before main: the first of them joins the tree only during a test,
// after the tree was made, so it outlives the tree at exit and must not reach
// into it then; the pair uses the tree from its own static constructor.
zm_Model lateJoiner;

struct StaticPair {
  // No test is running yet when this constructor runs, so the result is stored for a later check.
  // The initializer of linked runs before this body and cannot overwrite it.
  StaticPair() { linked = child.setParent(&parent, false); }
  zm_Model parent, child;
  bool linked = false;
};
// Must stay below lateJoiner: statics of one file are destroyed in reverse order of construction,
// so this pair goes first and lateJoiner outlives it.
StaticPair staticPair;

// A few points that span space, to compare transforms by what they do.
const zm_Vector probes[] = {zm_Vector(0, 0, 0), zm_Vector(1, 0, 0), zm_Vector(0, 1, 0),
                            zm_Vector(0, 0, 1), zm_Vector(1.5, -2, 3)};

zm_Vector apply(const zm_OrthoMatrix& m, const zm_Vector& p) {
  return (m * zm_HVector(p, 1.0)).toVector();
}

void expectNear(const zm_Vector& actual, const zm_Vector& expected, const std::string& what) {
  EXPECT_NEAR(actual.x, expected.x, 1e-9) << what;
  EXPECT_NEAR(actual.y, expected.y, 1e-9) << what;
  EXPECT_NEAR(actual.z, expected.z, 1e-9) << what;
}

// The origin shows the translation alone and each unit point adds one column, so two affine
// transforms that agree on the probes agree everywhere.
void expectSameTransform(const zm_OrthoMatrix& actual, const zm_OrthoMatrix& expected,
                         const std::string& what) {
  for (const zm_Vector& p : probes) expectNear(apply(actual, p), apply(expected, p), what);
}

using Placer = std::function<void(zm_Model&)>;

// The placers run on fresh models before these are linked, so what they set is first a placement
// at the root.
struct PlacementCase {
  const char* name;
  Placer parent;
  Placer child;
};

// Parents turned, moved and scaled in the ways a keepWorld move can express
// for a child that is itself turned and moved.
const PlacementCase expressibleCases[] = {
    {"identity parent", [](zm_Model&) {}, [](zm_Model& c) { c.glMoveTo(1, 2, 3); }},
    {"moved parent", [](zm_Model& p) { p.glMoveTo(-4, 0, 2); },
     [](zm_Model& c) {
       c.glMoveTo(1, 2, 3);
       c.glAngle(zm_Angle(0.3, 0.2, 0.1));
     }},
    {"turned and moved parent",
     [](zm_Model& p) {
       p.glMoveTo(5, -1, 0);
       p.glAngle(zm_Angle(pi / 2, 0.4, -0.3));
     },
     [](zm_Model& c) {
       c.glMoveTo(1, 2, 3);
       c.glAngle(zm_Angle(-0.7, 0.1, 0.5));
     }},
    {"evenly scaled turned parent",
     [](zm_Model& p) {
       p.glAngle(zm_Angle(0.5, 0.0, 0.2));
       p.glMoveTo(0, 3, 0);
       p.setScale(2.0);
     },
     [](zm_Model& c) {
       c.glMoveTo(1, 0, -1);
       c.glAngle(zm_Angle(1.0, -0.3, 0.0));
     }},
    {"unevenly scaled parent, child along its axes",
     [](zm_Model& p) {
       p.glAngle(zm_Angle(0.4, 0, 0));
       p.setScale(1.0, 3.0, 0.5);
     },
     [](zm_Model& c) {
       c.glMoveTo(2, 1, 1);
       // Because the axes line up, undoing the parent's uneven scale is still a scale along the
       // child's own axes, and no shear appears.
       c.glAngle(zm_Angle(0.4 + pi / 2, 0, 0));  // a quarter turn from the parent's axes
     }},
    {"scaled child under a scaled parent",
     [](zm_Model& p) { p.setScale(0.5); },
     [](zm_Model& c) {
       // To keep its world placement under the parent's 0.5, the child needs twice this scale, (8,
       // 4, 2). An even parent scale leaves the child free to turn at any angle.
       c.setScale(4.0, 2.0, 1.0);
       c.glAngle(zm_Angle(0.3, 0.6, 0.9));
     }},
};

TEST(zm_ModelTree, WorldPlacementIsTheProductDownTheChain) {
  for (const auto& c : expressibleCases) {
    zm_Model grandparent, parent, child;
    grandparent.glMoveTo(0.5, 0.5, 0.5);
    grandparent.glAngle(zm_Angle(0.1, 0.2, 0.3));
    c.parent(parent);
    c.child(child);
    // Linked without keepWorld, so the local placements set above stay and the expected products
    // can be built from them.
    ASSERT_TRUE(parent.setParent(&grandparent, false));
    ASSERT_TRUE(child.setParent(&parent, false));

    zm_Matrix expected = grandparent.getMatrix() * parent.getMatrix() * child.getMatrix();
    expectSameTransform(child.getWorldMatrix(), expected, c.name);
    expectSameTransform(child.getInverseWorldMatrix() * child.getWorldMatrix(), zm_Matrix(),
                        std::string(c.name) + ": inverse");
    // The rigid chain leaves out each scale, also where it would stretch an offset: under the
    // parent scaled by 2, the child's offset (1, 0, -1) counts as it is here but as (2, 0, -2) in
    // the full product.
    zm_OrthoMatrix rigid = grandparent.getBaseMatrix() * parent.getBaseMatrix() * child.getBaseMatrix();
    expectSameTransform(child.getWorldRigidMatrix(), rigid, std::string(c.name) + ": rigid");
    expectSameTransform(child.getInverseWorldRigidMatrix() * child.getWorldRigidMatrix(),
                        zm_OrthoMatrix(), std::string(c.name) + ": rigid inverse");

    // The child's own matrix is left out because getVec and getUpvec already give directions in
    // its parent's space. With a fourth component of 0 the translations drop out, and the expected
    // vectors are not normalized, so a parent scaled by 2 doubles their length.
    zm_Matrix above = grandparent.getMatrix() * parent.getMatrix();
    expectNear(child.getWorldPosition(), apply(expected, zm_Vector(0, 0, 0)), c.name);
    expectNear(child.getWorldVec(), (above * zm_HVector(child.getVec(), 0.0)).toVector(), c.name);
    expectNear(child.getWorldUpvec(), (above * zm_HVector(child.getUpvec(), 0.0)).toVector(),
               c.name);
  }
}

// The world matrix is kept between calls: every change above or of the
// model, and every move in the tree, must show in the next answer.
TEST(zm_ModelTree, TheWorldPlacementFollowsEveryChangeAboveAndEveryMove) {
  struct Change {
    const char* what;
    std::function<void(zm_Model& top, zm_Model& middle, zm_Model& bottom, zm_Model& other)> apply;
  };
  const Change changes[] = {
      {"top moved", [](zm_Model& top, zm_Model&, zm_Model&, zm_Model&) { top.glTranslate(1, 0, 0); }},
      {"middle turned",
       [](zm_Model&, zm_Model& middle, zm_Model&, zm_Model&) { middle.glAngle(zm_Angle(0.7, 0, 0)); }},
      {"top scaled", [](zm_Model& top, zm_Model&, zm_Model&, zm_Model&) { top.setScale(2.0); }},
      {"bottom turned about a line",
       [](zm_Model&, zm_Model&, zm_Model& bottom, zm_Model&) {
         bottom.glRotateWithVec(zm_Vector(0, 0, 0), zm_Vector(0, 1, 1), 0.5);
       }},
      {"middle moved under another",
       [](zm_Model&, zm_Model& middle, zm_Model&, zm_Model& other) {
         // A failed ASSERT returns only from this lambda; the loop below still goes on to its
         // comparisons.
         ASSERT_TRUE(middle.setParent(&other, false));
       }},
      {"middle moved to the root",
       [](zm_Model&, zm_Model& middle, zm_Model&, zm_Model&) { ASSERT_TRUE(middle.removeParent(false)); }},
      {"top deleted", [](zm_Model& top, zm_Model&, zm_Model&, zm_Model&) { top.removeFromTree(); }},
  };
  for (const Change& change : changes) {
    zm_Model top, middle, bottom, other;
    top.glMoveTo(0.5, 1, 0);
    middle.glMoveTo(0, 2, 0);
    middle.glAngle(zm_Angle(0.2, 0.1, 0));
    bottom.glMoveTo(0, 0, 3);
    other.glMoveTo(-4, 0, 0);
    other.glAngle(zm_Angle(0, 0.3, 0));
    ASSERT_TRUE(middle.setParent(&top, false));
    ASSERT_TRUE(bottom.setParent(&middle, false));
    (void)bottom.getWorldMatrix();  // kept now
    // The world matrix was asked for just before, so an answer that missed this change would come
    // back stale and fail below.
    change.apply(top, middle, bottom, other);
    // Worked out afresh from the local matrices by climbing whatever parents the change left. Each
    // ancestor multiplies from the left, and the climb ends at once if the model is a root.
    zm_Matrix expected = bottom.getMatrix();
    for (const zm_Model* above = bottom.getParent(); above; above = above->getParent())
      expected = above->getMatrix() * expected;
    expectSameTransform(bottom.getWorldMatrix(), expected, change.what);
    expectNear(bottom.getWorldPosition(), apply(expected, zm_Vector(0, 0, 0)), change.what);
  }
}

// A chain far deeper than any stack would take by recursion, built keeping
// every model's world placement: each move reads the parent's world matrix.
TEST(zm_ModelTree, AChainOfTwentyThousandModelsKeepsEveryWorldPlacement) {
  const std::size_t count = 20000;
  std::vector<std::unique_ptr<zm_Model>> models;
  for (std::size_t i = 0; i < count; ++i) {
    models.push_back(std::make_unique<zm_Model>());
    models.back()->glMoveTo(double(i % 7), 1.0, 0.0);
  }
  // Goes from the top down, so the new parent already hangs at the end of the whole chain built so
  // far and its world matrix depends on i - 1 models above it.
  for (std::size_t i = 1; i < count; ++i) ASSERT_TRUE(models[i]->setParent(models[i - 1].get(), true));
  // The x value is 19999 % 7 = 0, so (0, 1, 0) is expected however many local offsets were added
  // up on the way down.
  expectNear(models.back()->getWorldPosition(), zm_Vector(double((count - 1) % 7), 1.0, 0.0),
             "bottom");
  models.front()->glTranslate(0, 0, 2);
  expectNear(models.back()->getWorldPosition(), zm_Vector(double((count - 1) % 7), 1.0, 2.0),
             "bottom after the top moved");
  // The refusal has to recognize a descendant 19999 levels below.
  EXPECT_FALSE(models.front()->setParent(models.back().get(), false));  // still no cycles
  models.clear();  // top first: each deletion leaves a chain of the rest
}

TEST(zm_ModelTree, ARootModelsWorldIsItsOwnPlacement) {
  zm_Model model;
  model.glMoveTo(1, 2, 3);
  model.glAngle(zm_Angle(0.4, -0.2, 0.1));
  expectNear(model.getWorldPosition(), zm_Vector(1, 2, 3), "position");
  expectNear(model.getWorldVec(), model.getVec(), "vec");
  EXPECT_NEAR(model.getWorldAngle().head, 0.4, 1e-12);
  expectSameTransform(model.getWorldMatrix(), model.getMatrix(), "matrix");
}

TEST(zm_ModelTree, WorldAngleFollowsTheParentsTurn) {
  zm_Model parent, child;
  parent.glAngle(zm_Angle(0.5, 0, 0));
  child.glAngle(zm_Angle(0.25, 0, 0));
  ASSERT_TRUE(child.setParent(&parent, false));
  // The heads add up, 0.5 + 0.25, only because both turns share one axis; with pitch or bank in
  // the parent they would not.
  EXPECT_NEAR(child.getWorldAngle().head, 0.75, 1e-9);
  EXPECT_NEAR(child.getWorldAngle().pitch, 0.0, 1e-9);
}

TEST(zm_ModelTree, KeepWorldKeepsTheWorldPlacementScaleIncluded) {
  for (const auto& c : expressibleCases) {
    zm_Model parent, child;
    c.parent(parent);
    c.child(child);
    // The child has no parent yet, so this is its local matrix as well. That is why the same value
    // serves for the local check after removeParent.
    zm_Matrix before = child.getWorldMatrix();
    ASSERT_TRUE(child.setParent(&parent, true)) << c.name;
    expectSameTransform(child.getWorldMatrix(), before, std::string(c.name) + ": setParent");
    ASSERT_TRUE(child.removeParent(true)) << c.name;
    expectSameTransform(child.getWorldMatrix(), before, std::string(c.name) + ": removeParent");
    expectSameTransform(child.getMatrix(), before, std::string(c.name) + ": local at the root");
  }
}

TEST(zm_ModelTree, KeepWorldAnUnscaledModelStaysUnscaled) {
  zm_Model parent, child;
  parent.glAngle(zm_Angle(1.0, 0.5, 0.0));
  parent.glMoveTo(3, 3, 3);
  child.glMoveTo(1, 0, 0);
  ASSERT_TRUE(child.setParent(&parent, true));
  // The comparison with 1.0 is exact: a scale recovered from a rounded matrix, off by a last
  // digit, would fail here.
  EXPECT_FALSE(child.getScaleMode());
  EXPECT_EQ(child.getScale(), 1.0);
  expectNear(child.getWorldPosition(), zm_Vector(1, 0, 0), "world position kept");
  expectNear(child.getWorldVec(), zm_Vector(0, 0, -1), "world direction kept");
}

TEST(zm_ModelTree, WithoutKeepWorldTheLocalPlacementStays) {
  zm_Model parent, child;
  parent.glMoveTo(10, 0, 0);
  parent.glAngle(zm_Angle(pi / 2, 0, 0));
  child.glMoveTo(0, 0, -1);
  child.glAngle(zm_Angle(0.3, 0, 0));
  ASSERT_TRUE(child.setParent(&parent, false));
  expectNear(child.getPosition(), zm_Vector(0, 0, -1), "local position");
  EXPECT_NEAR(child.getAngle().head, 0.3, 1e-12);
  // The parent's quarter turn of head takes (0, 0, -1) to (1, 0, 0), and its position adds 10 to
  // x.
  expectNear(child.getWorldPosition(), zm_Vector(11, 0, 0), "world position moved");
  ASSERT_TRUE(child.removeParent(false));
  expectNear(child.getWorldPosition(), zm_Vector(0, 0, -1), "back at its local place");
}

TEST(zm_ModelTree, AShearedResultIsRefusedAndTheModelStaysWhereItWas) {
  zm_Model oldParent, skewed, child;
  oldParent.glMoveTo(1, 1, 1);
  ASSERT_TRUE(child.setParent(&oldParent, false));
  skewed.setScale(1.0, 3.0, 1.0);
  // Undoing the parent's scale divides y by 3, which sends the child's x and y axes to (cos, -sin
  // / 3) and (sin, cos / 3) of 36 degrees. Their dot product is about 0.42, so they are no longer
  // at right angles and no turn with a scale along the axes can express the result.
  child.glAngle(zm_Angle(0.0, 0.0, pi / 5));  // banked across the stretched axis
  zm_Matrix local = child.getMatrix();
  zm_Matrix world = child.getWorldMatrix();
  {
    // The capture lives only in this block, so it counts the reports of this one call. The count
    // is asserted first because the text is then read by index.
    zm_ReportCapture capture;
    EXPECT_FALSE(child.setParent(&skewed, true));
    ASSERT_EQ(capture.count(), 1u);
    EXPECT_NE(capture.texts()[0].find("zm_Model::setParent"), std::string::npos);
  }
  // Both directions of the old link are checked, since a move that unlinked first and failed
  // afterwards would have lost them.
  EXPECT_EQ(child.getParent(), &oldParent);
  EXPECT_EQ(oldParent.nextChild(nullptr), &child);
  expectSameTransform(child.getMatrix(), local, "placement unchanged");
  expectSameTransform(child.getWorldMatrix(), world, "world unchanged");

  // Under the stretched parent without keepWorld, leaving it while keeping the
  // world placement cannot be expressed either.
  ASSERT_TRUE(child.setParent(&skewed, false));
  {
    zm_ReportCapture capture;
    EXPECT_FALSE(child.removeParent(true));
    EXPECT_EQ(capture.count(), 1u);
  }
  EXPECT_EQ(child.getParent(), &skewed);
  // Succeeds where the call above was refused, because the local placement is kept and no new one
  // has to be found.
  EXPECT_TRUE(child.removeParent(false));
  EXPECT_EQ(child.getParent(), nullptr);
}

TEST(zm_ModelTree, AMoveUnderOnesOwnDescendantIsRefusedAndChangesNothing) {
  zm_Model top, model, child, grandchild;
  ASSERT_TRUE(model.setParent(&top, false));
  ASSERT_TRUE(child.setParent(&model, false));
  ASSERT_TRUE(grandchild.setParent(&child, false));
  // The cycle rule must hold for both kinds of move, and it covers a direct child, a deeper
  // descendant and the model itself.
  for (bool keepWorld : {false, true}) {
    EXPECT_FALSE(model.setParent(&grandchild, keepWorld));
    EXPECT_FALSE(model.setParent(&child, keepWorld));
    EXPECT_FALSE(model.setParent(&model, keepWorld));
    EXPECT_EQ(model.getParent(), &top);
    EXPECT_EQ(top.nextChild(nullptr), &model);
    EXPECT_EQ(child.getParent(), &model);
  }
}

TEST(zm_ModelTree, ChildrenKeepTheirOrderAndLeaveOneByOne) {
  zm_Model parent, a, b, c, stranger;
  EXPECT_EQ(parent.nextChild(nullptr), nullptr);  // not in the tree yet
  EXPECT_TRUE(parent.addChild(&a, false));
  EXPECT_TRUE(parent.addChild(&b, false));
  EXPECT_TRUE(parent.addChild(&c, false));
  // A null child is accepted and adds nothing, as c is still the last one below. Removing null, in
  // contrast, returns false.
  EXPECT_TRUE(parent.addChild(nullptr, false));
  EXPECT_EQ(parent.nextChild(nullptr), &a);
  EXPECT_EQ(parent.nextChild(&a), &b);
  EXPECT_EQ(parent.nextChild(&b), &c);
  EXPECT_EQ(parent.nextChild(&c), nullptr);
  // A model that is not a child of this parent gets the same null answer as the last child.
  EXPECT_EQ(parent.nextChild(&stranger), nullptr);

  // Setting the same parent again moves the child to the end.
  EXPECT_TRUE(a.setParent(&parent, false));
  EXPECT_EQ(parent.nextChild(nullptr), &b);
  EXPECT_EQ(parent.nextChild(&c), &a);

  EXPECT_FALSE(parent.removeChild(nullptr, false));
  EXPECT_FALSE(parent.removeChild(&stranger, false));
  // Taken from the middle of b, c, a, so b must now lead straight to a. The removed model stays in
  // the tree as a root.
  EXPECT_TRUE(parent.removeChild(&c, false));
  EXPECT_EQ(c.getParent(), nullptr);
  EXPECT_TRUE(c.isInTree());
  EXPECT_EQ(parent.nextChild(&b), &a);

  parent.removeAllChildren(false);
  EXPECT_EQ(parent.nextChild(nullptr), nullptr);
  EXPECT_EQ(a.getParent(), nullptr);
  EXPECT_EQ(b.getParent(), nullptr);

  EXPECT_TRUE(a.setParent(nullptr, false));  // already a root
  EXPECT_TRUE(stranger.removeParent(false));
  EXPECT_TRUE(stranger.isInTree());
}

TEST(zm_ModelTree, ADeletedModelLeavesItsChildrenAsRootsWithTheirLocalPlacement) {
  zm_Model parent, child, grandchild;
  auto middle = std::make_unique<zm_Model>();
  middle->glMoveTo(5, 0, 0);
  ASSERT_TRUE(middle->setParent(&parent, false));
  ASSERT_TRUE(child.setParent(middle.get(), false));
  ASSERT_TRUE(grandchild.setParent(&child, false));
  child.glMoveTo(1, 0, 0);
  // Runs the destructor while the models above and below are alive. The child's world position
  // becomes its local (1, 0, 0), not the (6, 0, 0) it had, and only the direct child loses its
  // parent.
  middle.reset();
  EXPECT_EQ(child.getParent(), nullptr);
  expectNear(child.getWorldPosition(), zm_Vector(1, 0, 0), "local placement kept");
  EXPECT_EQ(grandchild.getParent(), &child);
  EXPECT_EQ(parent.nextChild(nullptr), nullptr);
}

TEST(zm_ModelTree, NodesAreNamedByIdAndPrintedWithTheirHeights) {
  zm_Model parent, child;
  ASSERT_TRUE(child.setParent(&parent, false));
  zm_ReportCapture capture;
  zm_Model::printModelTree();
  const std::vector<std::string>& lines = capture.texts();
  ASSERT_GE(lines.size(), 3u);
  EXPECT_EQ(lines[0].rfind("(modelTree, ", 0), 0u);
  std::string parentLine = "\t(m" + std::to_string(parent.getID()) + ", 2)";
  // Searched for and not read at a fixed index, because other models, such as the static pair, are
  // in the same tree. The asserts below guard the step to the next line, where the child must
  // follow with one more tab.
  auto found = std::find(lines.begin(), lines.end(), parentLine);
  ASSERT_NE(found, lines.end());
  ASSERT_NE(found + 1, lines.end());
  EXPECT_EQ(found[1], "\t\t(m" + std::to_string(child.getID()) + ", 2)");
}

TEST(zm_ModelTree, IsUsableFromStaticConstructorsAndOutlivedSafely) {
  EXPECT_TRUE(staticPair.linked);
  EXPECT_EQ(staticPair.child.getParent(), &staticPair.parent);
  EXPECT_EQ(staticPair.parent.nextChild(nullptr), &staticPair.child);
  // Left in the tree on purpose: its destructor runs after the tree's.
  EXPECT_TRUE(lateJoiner.setParent(&staticPair.child, false));
  EXPECT_TRUE(lateJoiner.isInTree());
}

}  // namespace
