// Growth of the operator layer with its undo history. In history mode, a
// wire grid is built with the operators (rows as paths hanging from their
// first vertex, the rows joined at their first vertices), part of it is
// moved and deleted, then everything is undone and redone. The cost must
// grow about linearly with the number of operators: the row for 1,000,000
// reports its ratio to the row for 100,000 (near 10), and the bytes the
// history holds per command.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <map>
#include <vector>

#include "kernel/solid/zm_Operation.h"

namespace {

struct Solid : zm_Operation {
  Solid() : zm_Operation(&store) {}
  zm_DataBase store;
};

// The half before and the half after the vertex's one half: a place there.
void placeAt(zm_Vertex* v, zm_Half*& prev, zm_Half*& next) {
  next = v->getOneH();
  prev = next->getPH();
}

// Builds, moves and deletes; returns the number of operators run.
int64_t runOperators(Solid& solid, int side) {
  int64_t count = 0;
  std::vector<zm_Vertex*> firsts;
  std::vector<zm_Vertex*> lasts;
  for (int row = 0; row < side; ++row) {
    std::vector<zm_Vertex*> vertices;
    for (int column = 0; column < side; ++column) {
      vertices.push_back(solid.MakeVertex({double(column), double(row), 0}));
      ++count;
    }
    solid.MakeEdge1(vertices[0], vertices[1]);
    ++count;
    for (int column = 1; column + 1 < side; ++column) {
      zm_Half *prev, *next;
      placeAt(vertices[column], prev, next);
      solid.MakeEdge2(vertices[column], vertices[column + 1], prev, next, true, false);
      ++count;
    }
    if (row > 0) {
      zm_Half *prevA, *nextA, *prevB, *nextB;
      placeAt(firsts.back(), prevA, nextA);
      placeAt(vertices[0], prevB, nextB);
      solid.MakeEdge3(firsts.back(), vertices[0], prevA, nextA, prevB, nextB, false, false);
      ++count;
    }
    firsts.push_back(vertices[0]);
    lasts.push_back(vertices.back());
    solid.SetHistoryMark();
  }
  for (int row = 0; row < side; row += 2) {
    zm_Vertex* end = lasts[static_cast<std::size_t>(row)];
    solid.MoveVertex(end, end->getPos() + zm_Vector(0, 0, 1));
    solid.deleteEdge(end->getOneH()->getPE());
    solid.DeleteVertex(end);
    count += 3;
    solid.SetHistoryMark();
  }
  return count;
}

std::map<int64_t, double> secondsBySide;

void BM_HistoryGrowth(benchmark::State& state) {
  const auto side = static_cast<int>(state.range(0));
  double seconds = 0.0;
  int64_t operators = 0;
  double bytesPerCommand = 0.0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    Solid solid;
    solid.SetHistoryMode(true);
    operators = runOperators(solid, side);
    const zm_History& history = solid.getHistory();
    bytesPerCommand =
        (double(history.commandCount()) * sizeof(zm_HistoryCommand) +
         double(history.intCount()) * sizeof(int32_t) + double(history.boolCount()) +
         double(history.vecCount()) * sizeof(zm_Vector)) /
        double(history.commandCount());
    while (solid.Undo()) {
    }
    while (solid.Redo()) {
    }
    if (solid.getHistory().GetComIndex() != solid.getHistory().commandCount() - 1) {
      state.SkipWithError("undo or redo stopped early");
    }
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }
  seconds /= static_cast<double>(state.iterations());
  secondsBySide[side] = seconds;
  state.counters["operators"] = double(operators);
  state.counters["ms"] = seconds * 1e3;
  state.counters["history_bytes_per_command"] = bytesPerCommand;
  const auto anchor = secondsBySide.begin();
  if (anchor->first != side) {
    state.counters["ratio_to_first"] = seconds / anchor->second;
  }
}

// sides 223 and 706: about 100,000 and 1,000,000 operators.
BENCHMARK(BM_HistoryGrowth)->Arg(223)->Arg(706)->Iterations(2)->Unit(benchmark::kMillisecond);

}  // namespace
