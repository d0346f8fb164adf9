#pragma once

#include "kernel/solid/zm_ReferenceL1.h"

// A layer of the access chain that adds nothing of its own.
class zm_ReferenceL2 : public zm_ReferenceL1 {
 protected:
  ~zm_ReferenceL2() = default;
};
