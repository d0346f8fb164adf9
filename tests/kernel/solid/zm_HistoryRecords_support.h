#pragma once

#include <cstdint>
#include <ostream>

#include "kernel/solid/zm_History.h"

// How many arguments a command holds on the int, bool and vector stacks.
struct zm_RecordShape {
  int32_t ints = 0;
  int32_t bools = 0;
  int32_t vecs = 0;
  bool operator==(const zm_RecordShape& o) const {
    return ints == o.ints && bools == o.bools && vecs == o.vecs;
  }
};

inline std::ostream& operator<<(std::ostream& out, const zm_RecordShape& shape) {
  return out << shape.ints << " ints, " << shape.bools << " bools, " << shape.vecs << " vectors";
}

// What the record of the code lists; -1 each for a code without a record.
zm_RecordShape zm_RecordShapeOf(int32_t code);

// What command i of the history holds.
zm_RecordShape zm_CommandShape(const zm_History& history, int32_t i);
