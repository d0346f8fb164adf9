#pragma once
// What the window thread keeps for an engine beside the snapshots: the
// key-state buffer, the dropped files and the click times.
#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "gui/core/RyGUICoreObject.h"
#include "gui/core/RyString.h"
#include "gui/core/RyThread.h"

class RyEngine;

class RySystemState : public virtual RyGUICoreObject {
 public:
  RySystemState();  // buffer zeroed

  // Byte i of the key-state buffer: bytes 0-255 as the keyboard state gives
  // them (0x80 down, 0x01 toggled), byte 256 the window thread's idle
  // counter, which wraps. Any thread, without the lock: each byte is atomic,
  // so a callback reads a key as it was at one poll or the next.
  uint8_t keyState(int index) const { return keys[index].load(std::memory_order_relaxed); }
  // The whole buffer, 257 bytes, for code that reads keys of a buffer.
  const std::atomic<uint8_t>* keyStateBuffer() const { return keys.get(); }

  // Written by the engine's poll and window procedure under globalLock.
  std::vector<RyString> droppedFiles GUARDED_BY(globalLock);
  uint32_t lastPressTime GUARDED_BY(globalLock) = 0;
  uint32_t lastReleaseTime GUARDED_BY(globalLock) = 0;
  uint8_t lastReleasedButton GUARDED_BY(globalLock) = 0;

 private:
  // Only the engine writes the buffer, under globalLock: the poll the keys,
  // the window thread its idle counter.
  friend class RyEngine;
  void setKeyState(int index, uint8_t value) REQUIRES(globalLock) {
    keys[index].store(value, std::memory_order_relaxed);
  }
  void countIdleCopy() REQUIRES(globalLock) { ++keys[256]; }  // wraps from 255 to 0

  std::unique_ptr<std::atomic<uint8_t>[]> keys;
};
