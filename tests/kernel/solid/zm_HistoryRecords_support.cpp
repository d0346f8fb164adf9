/*
 * Tells how many ints, bools and vectors a history command takes, in two independent ways. One
 * visits a default record and counts its fields by type, the other measures what a recorded
 * command really put on the stacks, so a test can hold one against the other.
 */
#include "kernel/solid/zm_HistoryRecords_support.h"

#include "kernel/solid/zm_HistoryRecords.h"

namespace {

// The overload chosen by a field's type decides which count goes up; the values themselves are
// never read.
struct Counter {
  zm_RecordShape shape;
  void operator()(int32_t&) { ++shape.ints; }
  void operator()(bool&) { ++shape.bools; }
  void operator()(zm_Vector&) { ++shape.vecs; }
};

template <zm_HistoryCommandCode Code>
zm_RecordShape shapeOf() {
  zm_HistoryRecord<Code> record;
  Counter counter;
  record.visit(counter);
  return counter.shape;
}

}  // namespace

// The record type depends on a code known when compiling, so a switch has to lead from the
// run-time number to it. A new code needs its own case here, or it is reported as having no
// record.
zm_RecordShape zm_RecordShapeOf(int32_t code) {
  switch (code) {
    case ZM_HISTORY_MAKE_VERTEX: return shapeOf<ZM_HISTORY_MAKE_VERTEX>();
    case ZM_HISTORY_DELETE_VERTEX: return shapeOf<ZM_HISTORY_DELETE_VERTEX>();
    case ZM_HISTORY_MOVE_VERTEX: return shapeOf<ZM_HISTORY_MOVE_VERTEX>();
    case ZM_HISTORY_MAKE_EDGE1: return shapeOf<ZM_HISTORY_MAKE_EDGE1>();
    case ZM_HISTORY_MAKE_EDGE2: return shapeOf<ZM_HISTORY_MAKE_EDGE2>();
    case ZM_HISTORY_MAKE_EDGE3: return shapeOf<ZM_HISTORY_MAKE_EDGE3>();
    case ZM_HISTORY_DELETE_EDGE1: return shapeOf<ZM_HISTORY_DELETE_EDGE1>();
    case ZM_HISTORY_DELETE_EDGE2: return shapeOf<ZM_HISTORY_DELETE_EDGE2>();
    case ZM_HISTORY_DELETE_EDGE3: return shapeOf<ZM_HISTORY_DELETE_EDGE3>();
    case ZM_HISTORY_SET_LOOP: return shapeOf<ZM_HISTORY_SET_LOOP>();
    case ZM_HISTORY_DELETE_LOOP: return shapeOf<ZM_HISTORY_DELETE_LOOP>();
    case ZM_HISTORY_SEPARATE_LOOP: return shapeOf<ZM_HISTORY_SEPARATE_LOOP>();
    case ZM_HISTORY_UNITE_LOOP: return shapeOf<ZM_HISTORY_UNITE_LOOP>();
    case ZM_HISTORY_SEPARATE_EDGE: return shapeOf<ZM_HISTORY_SEPARATE_EDGE>();
    case ZM_HISTORY_UNITE_EDGE: return shapeOf<ZM_HISTORY_UNITE_EDGE>();
    case ZM_HISTORY_REVERSE_ORIENTATION: return shapeOf<ZM_HISTORY_REVERSE_ORIENTATION>();
    default: return {-1, -1, -1};
  }
}

// The counts are differences between where the command's arguments start and where they end on
// each stack: ints from 1 up to 7 give 6.
zm_RecordShape zm_CommandShape(const zm_History& history, int32_t i) {
  const zm_HistoryCommand command = history.GetCom(i);
  const zm_HistoryCommand ends = history.GetEnds(i);
  return {ends.getIntStart() - command.getIntStart(),
          ends.getBoolStart() - command.getBoolStart(),
          ends.getVecStart() - command.getVecStart()};
}
