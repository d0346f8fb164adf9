/*
 * Checks that a pick result keeps its hits, as model, id and type, in push order, and that a copy
 * keeps them when the source is cleared.
 */
#include "kernel/core/zm_PickResult.h"

#include <gtest/gtest.h>

#include "kernel/core/zm_Model.h"

namespace {

TEST(zm_PickResult, HitsKeepTheirOrderAndOutOfRangeGivesNothing) {
  zm_PickResult result;
  EXPECT_EQ(result.getObjectType(), ZM_PICKRESULT);
  zm_Model a, b;
  EXPECT_EQ(a.getObjectType(), ZM_MODEL);
  result.push(&a, 3, ZM_EDGE);
  result.push(&b, 7, ZM_LOOP);
  ASSERT_EQ(result.getSize(), 2);
  EXPECT_EQ(result.getModel(0), &a);
  EXPECT_EQ(result.getID(1), 7);
  EXPECT_EQ(result.getType(1), ZM_LOOP);
  // The indices just outside the valid range 0 to 1 give null, -1 and ZM_NONE.
  for (int i : {-1, 2}) {
    EXPECT_EQ(result.getModel(i), nullptr);
    EXPECT_EQ(result.getID(i), -1);
    EXPECT_EQ(result.getType(i), ZM_NONE);
  }
  zm_PickResult copy = result;
  result.clear();
  EXPECT_EQ(result.getSize(), 0);
  EXPECT_EQ(copy.getModel(1), &b);
}

}  // namespace
