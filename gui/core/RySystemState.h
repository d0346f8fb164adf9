#pragma once
// What the window thread keeps for an engine beside the snapshots: the
// key-state buffer, the dropped files and the click times.
#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "gui/core/RyGUICoreObject.h"
#include "gui/core/RyString.h"

class RySystemState : public virtual RyGUICoreObject {
 public:
  RySystemState();  // buffer zeroed

  // Bytes 0-255 as the keyboard state gives them (0x80 down, 0x01 toggled),
  // byte 256 the window thread's idle counter, which wraps. The window thread
  // writes it under globalLock; callbacks read single bytes without the lock,
  // which is why each byte is atomic.
  std::unique_ptr<std::atomic<uint8_t>[]> keyState;
  std::vector<RyString> droppedFiles;
  uint32_t lastPressTime = 0;
  uint32_t lastReleaseTime = 0;
  uint8_t lastReleasedButton = 0;
};
