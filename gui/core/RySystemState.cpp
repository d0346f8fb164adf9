#include "gui/core/RySystemState.h"

RySystemState::RySystemState() : keyState(std::make_unique<std::atomic<uint8_t>[]>(257)) {
  className = "RySystemState";
  for (int i = 0; i < 257; ++i) keyState[i].store(0, std::memory_order_relaxed);
}
