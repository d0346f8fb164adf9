#pragma once
// The event record handed to every callback, the event kinds, the kinds of
// what can be hit or targeted, and focus requests.
#include <cstdint>

class RyStageBase;
class RyWidget;
class Ry2DItemBase;
class Ry3DItemBase;

// Index into a connector's signals.
enum RyEventKind {
  RY_EVENT_MOUSE_MOVE = 0,
  RY_EVENT_LEFT_DOWN = 1,
  RY_EVENT_LEFT_UP = 2,
  RY_EVENT_MIDDLE_DOWN = 3,
  RY_EVENT_MIDDLE_UP = 4,
  RY_EVENT_RIGHT_DOWN = 5,
  RY_EVENT_RIGHT_UP = 6,
  RY_EVENT_LEFT_DOUBLE = 7,
  RY_EVENT_MIDDLE_DOUBLE = 8,
  RY_EVENT_RIGHT_DOUBLE = 9,
  RY_EVENT_WHEEL = 10,
  RY_EVENT_KEY_DOWN = 11,
  RY_EVENT_KEY_UP = 12,
  RY_EVENT_ENTER = 13,
  RY_EVENT_LEAVE = 14,
  RY_EVENT_FOCUS_IN = 15,
  RY_EVENT_FOCUS_OUT = 16,
  RY_EVENT_MOVED = 17,
  RY_EVENT_RESIZED = 18,
  RY_EVENT_CLOSE = 19,
  RY_EVENT_VALUE_CHANGED = 20,
  RY_EVENT_COMMAND = 21,
  // 22 has a signal slot but nothing raises it.
  RY_EVENT_FILES_DROPPED = 23,
};

// What is under the pointer; 1, 4 and 5 are also event target types.
enum RyTargetKind {
  RY_TARGET_NONE = 0,
  RY_TARGET_STAGE = 1,
  RY_TARGET_3DSTAGE = 3,
  RY_TARGET_2DITEM = 4,
  RY_TARGET_3DITEM = 5,
  RY_TARGET_QUAD_2DITEM = 6,
  RY_TARGET_3DMODEL = 7,
};

// Passed by value; a new record is all zero.
struct RyEventState {
  int kind = 0;
  int targetType = 0;
  RyWidget* widget = nullptr;
  RyStageBase* stage = nullptr;
  Ry2DItemBase* item2D = nullptr;
  Ry3DItemBase* item3D = nullptr;
  double screenX = 0, screenY = 0;
  double clientX = 0, clientY = 0;
  double localX = 0, localY = 0;
  int wheel = 0;
  uint8_t virtualKey = 0;
  int value = 0;
  bool doubleClick = false;
};

// A focus change waiting to be turned into events.
struct RyFocusRequest {
  RyStageBase* stage = nullptr;
  Ry2DItemBase* item2D = nullptr;
  RyWidget* widget = nullptr;
  Ry3DItemBase* item3D = nullptr;
};
