#pragma once

#include <cstdint>

#include "kernel/core/zm_ObjectType.h"

// The first, non-virtual base of every kernel object that is told apart at
// run time. It holds nothing but the object-type id, so it copies as a plain
// value. Constructors run base to derived, so the most derived class that
// passes an id wins.
class zm_BaseObject {
 public:
  constexpr explicit zm_BaseObject(int32_t objectType) : objectType_(objectType) {}

  // Stores any id without checking it: the GUI library marks its 3D items with
  // ZM_NONE, and projection records switch between their three ids.
  void setObjectType(int32_t objectType) { objectType_ = objectType; }
  int32_t getObjectType() const { return objectType_; }

 private:
  int32_t objectType_;
};
