#include "kernel/core/zm_BaseObject.h"

#include <gtest/gtest.h>

#include <type_traits>

namespace {

// Plain value: one 32-bit id, no virtual table, copied bytewise.
static_assert(sizeof(zm_BaseObject) == 4, "the id is the only member");
static_assert(std::is_trivially_copyable<zm_BaseObject>::value, "copied as a plain value");
static_assert(!std::is_default_constructible<zm_BaseObject>::value, "every user passes an id");

TEST(BaseObject, IdsHaveTheirFixedNumbers) {
  // Stored files and the renderer's drawer choice depend on these numbers.
  const struct {
    int32_t id, number;
  } ids[] = {
      {ZM_NONE, 0},          {ZM_MODEL, 4},         {ZM_RENDERLIST, 5},   {ZM_RENDERSCENE, 6},
      {ZM_SHAPE, 7},         {ZM_LINE, 10},         {ZM_POINT, 12},       {ZM_INDEXFACESET, 19},
      {ZM_LIGHT, 20},        {ZM_IMAGE, 23},        {ZM_TEXTURE, 25},     {ZM_RECTTEXTURE, 26},
      {ZM_TRITEXTURE, 27},   {ZM_MESHTEXTURE, 28},  {ZM_IFSTEXTURE, 29},  {ZM_COLOR, 33},
      {ZM_MATERIAL, 34},     {ZM_MATADMIN, 35},     {ZM_PICKRESULT, 45},  {ZM_PROJECTION, 46},
      {ZM_PERSPECTIVE, 47},  {ZM_ORTHOBOX, 48},     {ZM_VERTEX, 49},      {ZM_EDGE, 51},
      {ZM_LOOP, 52},         {ZM_SOLID, 54},
  };
  for (const auto& entry : ids) {
    EXPECT_EQ(entry.id, entry.number);
  }
}

// A derived chain like the render scene's: each constructor passes its own id.
struct BaseLike : zm_BaseObject {
  BaseLike() : zm_BaseObject(ZM_RENDERLIST) {}
};
struct DerivedLike : BaseLike {
  DerivedLike() { setObjectType(ZM_RENDERSCENE); }
};

TEST(BaseObject, MostDerivedIdWinsAndAnyIdIsStored) {
  DerivedLike scene;
  EXPECT_EQ(scene.getObjectType(), ZM_RENDERSCENE);
  zm_BaseObject copy = scene;
  EXPECT_EQ(copy.getObjectType(), ZM_RENDERSCENE);
  copy.setObjectType(-77);
  EXPECT_EQ(copy.getObjectType(), -77);
  EXPECT_EQ(scene.getObjectType(), ZM_RENDERSCENE);
}

}  // namespace
