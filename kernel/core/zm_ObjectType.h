#pragma once

#include <cstdint>

// The object-type ids that kernel objects carry in their zm_BaseObject part.
// The renderer, the models and the render lists choose how to treat an object
// by reading this id; there is no virtual type query in the kernel.
//
// Ids not listed here are still meaningful to some readers of the id: 9, 11
// and 16 belong to the half-edge solid family, 13, 14, 15, 17 and 18 to the
// face-set family and 62 to the point family. 50 and 53 are unused.
enum zm_ObjectType : int32_t {
  ZM_NONE = 0,  // also marks a model that the GUI library uses as its 3D item
  ZM_MODEL = 4,
  ZM_RENDERLIST = 5,
  ZM_RENDERSCENE = 6,
  ZM_SHAPE = 7,
  ZM_LINE = 10,
  ZM_POINT = 12,
  ZM_INDEXFACESET = 19,
  ZM_LIGHT = 20,
  ZM_IMAGE = 23,
  ZM_TEXTURE = 25,
  ZM_RECTTEXTURE = 26,
  ZM_TRITEXTURE = 27,
  ZM_MESHTEXTURE = 28,
  ZM_IFSTEXTURE = 29,
  ZM_COLOR = 33,
  ZM_MATERIAL = 34,
  ZM_MATADMIN = 35,
  ZM_PICKRESULT = 45,
  ZM_PROJECTION = 46,
  ZM_PERSPECTIVE = 47,
  ZM_ORTHOBOX = 48,
  ZM_VERTEX = 49,  // element types of a pick result, not class ids
  ZM_EDGE = 51,
  ZM_LOOP = 52,
  ZM_SOLID = 54,
};
