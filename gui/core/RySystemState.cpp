/*
 * Zeroes all 257 key-state bytes, so keys start up and untoggled.
 */
#include "gui/core/RySystemState.h"

RySystemState::RySystemState() : keys(std::make_unique<std::atomic<uint8_t>[]>(257)) {
  className = "RySystemState";
  for (int i = 0; i < 257; ++i) keys[i].store(0, std::memory_order_relaxed);
}
