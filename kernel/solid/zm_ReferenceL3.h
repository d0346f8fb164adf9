#pragma once

#include "kernel/solid/zm_ReferenceL2.h"

// A layer of the access chain that adds nothing of its own.
class zm_ReferenceL3 : public zm_ReferenceL2 {
 protected:
  ~zm_ReferenceL3() = default;
};
