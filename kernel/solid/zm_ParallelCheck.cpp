#include "kernel/solid/zm_ParallelCheck.h"

#include <cstddef>
#include <system_error>
#include <thread>

namespace {

// Below this many vertices, halves, edges and loops a second thread costs
// more than it saves.
constexpr std::size_t kMinimumElements = std::size_t{1} << 16;

// The quiet forms of the elements' Check: true exactly where Check would
// report nothing.
bool isSound(const zm_Vertex& vertex) {
  return vertex.getOneH() == nullptr || vertex.getOneH()->getV() == &vertex;
}

bool isSound(const zm_Half& half) {
  return (half.getNH() == nullptr || half.getNH()->getPH() == &half) &&
         (half.getPH() == nullptr || half.getPH()->getNH() == &half);
}

bool isSound(const zm_Edge& edge) {
  return (edge.getLH() == nullptr || edge.getLH()->getPE() == &edge) &&
         (edge.getRH() == nullptr || edge.getRH()->getPE() == &edge);
}

// Walks the ring as zm_Loop::Check does: every half names the loop, every
// next's previous is the half before it.
bool isSound(const zm_Loop& loop) {
  const zm_Half* first = loop.getOneH();
  if (first == nullptr || first->getPL() != &loop) {
    return false;
  }
  const zm_Half* half = first;
  do {
    const zm_Half* next = half->getNH();
    if (next == nullptr || next->getPH() != half || next->getPL() != &loop) {
      return false;
    }
    half = next;
  } while (half != first);
  return true;
}

// Live elements in slots [from, to) of the table.
template <class Element>
bool soundSlots(const zm_ElementTable<Element>& table, std::size_t from, std::size_t to) {
  for (std::size_t i = from; i < to; ++i) {
    const Element& element = *table.slot(static_cast<int32_t>(i));
    if (!element.isDead() && !isSound(element)) {
      return false;
    }
  }
  return true;
}

// The part of every table between the fractions part/parts and
// (part + 1)/parts of its slots.
bool soundPart(const zm_DataBase& store, std::size_t part, std::size_t parts) {
  const auto slice = [&](const auto& table) {
    const auto length = static_cast<std::size_t>(table.length());
    return soundSlots(table, length * part / parts, length * (part + 1) / parts);
  };
  return slice(store.tableOf<zm_Vertex>()) && slice(store.tableOf<zm_Half>()) &&
         slice(store.tableOf<zm_Edge>()) && slice(store.tableOf<zm_Loop>());
}

}  // namespace

bool zm_CheckAllInParallel(const zm_DataBase& store) {
  const std::size_t elements = static_cast<std::size_t>(store.tableOf<zm_Vertex>().length()) +
                               static_cast<std::size_t>(store.tableOf<zm_Half>().length()) +
                               static_cast<std::size_t>(store.tableOf<zm_Edge>().length()) +
                               static_cast<std::size_t>(store.tableOf<zm_Loop>().length());
  if (elements >= kMinimumElements) {
    bool secondSound = false;
    std::thread second;
    try {
      second = std::thread([&store, &secondSound] { secondSound = soundPart(store, 1, 2); });
    } catch (const std::system_error&) {
      // No thread to be had: checkAll alone below.
      return store.checkAll();
    }
    const bool firstSound = soundPart(store, 0, 2);
    second.join();
    // The shells (few, if any) are checked by SCheck, which reports only
    // what is unsound.
    if (firstSound && secondSound) {
      return store.SCheck(-1);
    }
  }
  return store.checkAll();
}
