#include "gui/core/RyUserState.h"

RyUserState::RyUserState() { className = "RyUserState"; }

void RyUserState::copyTo(const RyUserState& source, RyUserState& destination) {
  destination = source;  // the class name is a member like any other
}
