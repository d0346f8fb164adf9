#pragma once
// One snapshot of the user's input: what is under the pointer, the focus,
// the pointer's coordinates, and the keys, wheel and button of one frame.
#include <cstdint>

#include "gui/core/RyEventState.h"
#include "gui/core/RyGUICoreObject.h"

class RyUserState : public virtual RyGUICoreObject {
 public:
  RyUserState();  // every field 0, the six coordinates -1
  // Every field, the class name included.
  static void copyTo(const RyUserState& source, RyUserState& destination);

  int hitKind = RY_TARGET_NONE;
  RyStageBase* stage = nullptr;
  Ry2DItemBase* item2D = nullptr;
  Ry3DItemBase* item3D = nullptr;
  RyWidget* widget = nullptr;
  RyStageBase* focusStage = nullptr;
  Ry2DItemBase* focus2DItem = nullptr;
  Ry3DItemBase* focus3DItem = nullptr;
  RyWidget* focusWidget = nullptr;
  double screenX = -1, screenY = -1;
  double clientX = -1, clientY = -1;
  double localX = -1, localY = -1;
  int wheel = 0;
  uint8_t virtualKey = 0;
  bool keyDown = false;
  bool keyUp = false;
  bool imeText = false;
  uint8_t heldButton = 0;  // 0 none, 1 left, 2 middle, 4 right
  bool doubleClick = false;
};
