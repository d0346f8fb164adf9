// Memory of the undo history per command, and the time to undo and redo it
// all, on a long fixed-seed random sequence of every recording operator over
// an open grid of squares. The memory is what the process's heap holds more
// at the end of the sequence run in history mode than of the same sequence
// run without (the operators choose the same elements either way), divided
// by the number of commands: the command records, their argument stacks and
// the kept values of erased elements, with the stacks' spare capacity.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <chrono>
#include <random>
#include <vector>

#include "kernel/solid/zm_IFSetHandle.h"
#include "kernel/solid/zm_Operation.h"

namespace {

// The base is constructed before store and destroyed after it, so the pointer handed over here may
// be kept but not followed in the base's constructor or destructor.
struct Solid : zm_Operation {
  Solid() : zm_Operation(&store) {}
  zm_DataBase store;
};

// Vertices go in row by row, (n + 1) squared of them, then n squared quads: for n = 20, 441 and
// 400.
void openGrid(Solid& solid, int n) {
  std::vector<zm_Vector> positions;
  std::vector<std::vector<int>> faces;
  for (int j = 0; j <= n; ++j) {
    for (int i = 0; i <= n; ++i) {
      positions.emplace_back(i, j, 0);
    }
  }
  for (int j = 0; j < n; ++j) {
    for (int i = 0; i < n; ++i) {
      // Ids count from 1. For n = 20, j = 1, i = 2, a is 24 and the square is 24, 25, 46, 45,
      // counterclockwise seen from +z.
      const int a = j * (n + 1) + i + 1;
      faces.push_back({a, a + 1, a + n + 2, a + n + 1});
    }
  }
  zm_IFSetHandle builder(&solid.store);
  builder.MakeSolid(positions, faces, true);
}

// Every choice comes from one engine, so equal seeds on equal solids give equal sequences; an
// added or dropped draw shifts all later ones.
class RandomOperators {
 public:
  RandomOperators(Solid& solid, unsigned seed) : solid_(solid), random_(seed) {}

  // v and e are drawn even when the chosen case ignores them, and are null once their table is
  // empty. number(13) has 14 outcomes, so default stands for 13 alone and a doubled case comes up
  // twice as often.
  void step() {
    zm_Vertex* v = pick<zm_Vertex>();
    zm_Edge* e = pick<zm_Edge>();
    switch (number(13)) {
      case 0: solid_.MakeVertex(position()); break;
      case 1: solid_.MoveVertex(v, position()); break;
      case 2: solid_.deleteEdge(e); break;
      case 3: makeEdge(v, pick<zm_Vertex>()); break;
      case 4: solid_.SetLoop(pick<zm_Half>()); break;
      case 5: solid_.deleteLoop(pick<zm_Loop>()); break;
      case 6: case 7: separateLoop(pick<zm_Loop>()); break;
      case 8: case 9: solid_.uniteLoop(e, number(1) ? pick<zm_Half>() : nullptr); break;
      case 10: case 11: separateEdge(e); break;
      case 12: solid_.uniteEdge(v); break;
      default: reverseOrDelete(v);
    }
    if (number(2) == 0) {
      solid_.SetHistoryMark();
    }
  }

 private:
  // Both ends are included: number(1) is a coin toss.
  int number(int most) { return std::uniform_int_distribution<int>(0, most)(random_); }
  zm_Vector position() { return zm_Vector(number(40) / 4.0, number(40) / 4.0, number(40) / 4.0); }
  // Draws ids over the whole table until one is live, which keeps the choice uniform among live
  // elements despite gaps. With a third of the ids live, that takes three draws on average.
  template <class Element>
  Element* pick() {
    const zm_ElementTable<Element>& table = solid_.store.tableOf<Element>();
    while (table.count() > 0) {
      const int32_t id = std::uniform_int_distribution<int32_t>(1, table.length())(random_);
      if (table.hasId(id)) {
        return table.byId(id);
      }
    }
    return nullptr;
  }
  zm_Half* any(const std::vector<zm_Half*>& halves) {
    return halves.empty() ? nullptr : halves[number(static_cast<int>(halves.size()) - 1)];
  }
  // The place at each end is a random half and the one before it; a vertex without halves passes
  // two nulls.
  void makeEdge(zm_Vertex* a, zm_Vertex* b) {
    if (a != nullptr && b != nullptr) {
      zm_Half* nextA = any(solid_.getAllHOnV(a));
      zm_Half* nextB = any(solid_.getAllHOnV(b));
      solid_.MakeEdge(a, b, nextA ? nextA->getPH() : nullptr, nextA,
                      nextB ? nextB->getPH() : nullptr, nextB);
    }
  }
  // a and b are drawn independently and can be the same half.
  void separateLoop(zm_Loop* loop) {
    const std::vector<zm_Half*> ring = solid_.getAllHOnL(loop);
    if (ring.size() >= 2) {
      zm_Half* a = any(ring);
      zm_Half* b = any(ring);
      solid_.separateLoop(a, b, nullptr, number(1) ? any(ring) : nullptr, number(1), number(1));
    }
  }
  void reverseOrDelete(zm_Vertex* v) {
    if (number(3) == 0) {
      solid_.ReverseOrientation();
    } else {
      solid_.DeleteVertex(v);
    }
  }
  // The position is drawn even if null is passed instead, and its address is valid only until this
  // method returns.
  void separateEdge(zm_Edge* edge) {
    const zm_Vector at = position();
    solid_.separateEdge(edge, number(1), number(1), number(1), number(1),
                        number(1) ? &at : nullptr);
  }

  Solid& solid_;
  std::mt19937 random_;
};

// Large blocks that malloc maps separately are counted in hblkhd, not uordblks, so long arrays
// would be missed without the second term.
std::size_t heapBytes() {
  const struct mallinfo2 info = mallinfo2();
  return info.uordblks + info.hblkhd;
}

double millisecondsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
      .count();
}

void BM_HistoryMemory(benchmark::State& state) {
  const auto steps = static_cast<int>(state.range(0));
  for (auto _ : state) {
    // This scope frees the plain run's solid before the second baseline is read; otherwise its
    // memory would be counted in that baseline.
    std::size_t heldWithout = 0;
    {
      const std::size_t start = heapBytes();
      Solid solid;
      openGrid(solid, 20);
      RandomOperators operators(solid, 7);
      for (int i = 0; i < steps; ++i) {
        operators.step();
      }
      heldWithout = heapBytes() - start;
    }
    const std::size_t start = heapBytes();
    Solid solid;
    openGrid(solid, 20);
    // Switched on after the grid is built, so just the random steps run in history mode.
    solid.SetHistoryMode(true);
    RandomOperators operators(solid, 7);
    for (int i = 0; i < steps; ++i) {
      operators.step();
    }
    // Read before undo and redo, which could change what the heap holds.
    const std::size_t held = heapBytes() - start;
    const int32_t commands = solid.getHistory().commandCount();
    const auto undoStart = std::chrono::steady_clock::now();
    while (solid.Undo()) {
    }
    const double undoMs = millisecondsSince(undoStart);
    const auto redoStart = std::chrono::steady_clock::now();
    while (solid.Redo()) {
    }
    const double redoMs = millisecondsSince(redoStart);
    // The index counts from 0: after a full redo of 5 commands it must be 4.
    if (solid.getHistory().GetComIndex() != commands - 1) {
      state.SkipWithError("undo or redo stopped early");
    }
    state.counters["commands"] = commands;
    // Grid and surviving elements cancel out. If 30 MB are held against 10 MB without history,
    // 200,000 commands come to 100 bytes each.
    state.counters["heap_bytes_per_command"] = (double(held) - double(heldWithout)) / commands;
    state.counters["undo_ms"] = undoMs;
    state.counters["redo_ms"] = redoMs;
  }
}

BENCHMARK(BM_HistoryMemory)->Arg(100000)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
