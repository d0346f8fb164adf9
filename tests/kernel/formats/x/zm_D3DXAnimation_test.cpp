// Key lists of an animation sized first and then filled by index, as a key
// block of known length is read.
#include "kernel/formats/x/zm_D3DXAnimation.h"

#include <gtest/gtest.h>

namespace {

using Anim = zm_D3DXAnimation;

// Compares two ways of building the same key lists: sizing them first and filling by index, or
// appending keys one at a time. One test checks what a freshly sized list holds and which sizes
// and types are refused. The other fills one animation by index and another by adding, then has
// expectSameMatrix compare their interpolated poses entry by entry, naming the row and column that
// differ. Sizing has to precede filling, since a write outside the sized list is ignored.
void expectSameMatrix(const zm_Matrix& got, const zm_Matrix& want) {
  for (int row = 0; row < 4; ++row)
    for (int column = 0; column < 4; ++column)
      EXPECT_DOUBLE_EQ(got[row][column], want[row][column]) << row << "," << column;
}

TEST(D3DXAnimation, ResizeGivesZeroTimesAndZeroKeysOfEachType) {
  Anim animation;
  // Keys at time 3 exist before the resize, so the zeros expected below show that old rotation and
  // scale keys are cleared, not kept. The position list starts empty.
  animation.addRotationKey(3.0, zm_Quaternion(1, 0, 0, 0));
  animation.addVectorKey(Anim::scale, 3.0, zm_Vector(2, 2, 2));
  for (int type : {Anim::rotation, Anim::scale, Anim::position}) {
    SCOPED_TRACE(type);
    animation.resize(type, 2);
    ASSERT_EQ(animation.getKeyCount(type), 2);
    EXPECT_EQ(animation.getTime(type, 0), 0.0);
    EXPECT_EQ(animation.getTime(type, 1), 0.0);
    EXPECT_EQ(animation.getTime(type, 2), -1.0);
    animation.resize(type, -1);  // refused: the keys stay
    EXPECT_EQ(animation.getKeyCount(type), 2);
  }
  const zm_Quaternion zero = animation.getRotationKey(0);
  EXPECT_EQ(zero.s, 0.0);
  EXPECT_EQ(zero.v, zm_Vector(0, 0, 0));
  EXPECT_EQ(animation.getVectorKey(Anim::scale, 1), zm_Vector(0, 0, 0));
  animation.resize(Anim::position, 0);
  EXPECT_EQ(animation.getKeyCount(Anim::position), 0);
  animation.resize(7, 3);  // no such type
  EXPECT_EQ(animation.getKeyCount(7), 0);
}

TEST(D3DXAnimation, KeysSetByIndexPoseAsAddedOnes) {
  Anim filled, added;
  const zm_Quaternion turns[] = {zm_Quaternion(-1, 0, 0, 0), zm_Quaternion(-0.8, 0, 0.6, 0)};
  const zm_Vector places[] = {{0, 0, 0}, {4, 2, 0}};
  filled.resize(Anim::rotation, 2);
  filled.resize(Anim::position, 2);
  for (int i = 0; i < 2; ++i) {
    added.addRotationKey(10.0 * i, turns[i]);
    added.addVectorKey(Anim::position, 10.0 * i, places[i]);
    filled.setTime(Anim::rotation, i, 10.0 * i);
    filled.setKey(i, turns[i]);
    filled.setTime(Anim::position, i, 10.0 * i);
    filled.setKey(Anim::position, i, places[i]);
  }
  // Indices outside the sized lists, and keys of the wrong kind, change nothing.
  filled.setTime(Anim::rotation, 2, 99.0);
  // The scale list was never sized, so even index 0 lies outside it, and the count must still be 0
  // afterwards.
  filled.setTime(Anim::scale, 0, 99.0);
  filled.setKey(-1, zm_Quaternion(5, 5, 5, 5));
  filled.setKey(Anim::position, 2, zm_Vector(9, 9, 9));
  filled.setKey(Anim::rotation, 0, zm_Vector(9, 9, 9));
  EXPECT_EQ(filled.getKeyCount(Anim::rotation), 2);
  EXPECT_EQ(filled.getKeyCount(Anim::scale), 0);
  EXPECT_EQ(filled.getTime(Anim::position, 1), 10.0);
  EXPECT_EQ(filled.getVectorKey(Anim::position, 1), zm_Vector(4, 2, 0));
  EXPECT_EQ(filled.getRotationKey(0).s, -1.0);
  // With keys at 0 and 10, these times hit the first key, a quarter of the way, and the last key.
  for (double t : {0.0, 2.5, 10.0}) {
    SCOPED_TRACE(t);
    expectSameMatrix(filled.interpolate(t), added.interpolate(t));
  }
}

}  // namespace
