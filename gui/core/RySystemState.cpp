#include "gui/core/RySystemState.h"

RySystemState::RySystemState() : keyState(new uint8_t[257]()) { className = "RySystemState"; }
