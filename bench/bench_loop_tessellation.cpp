// Ear clipping of large loops: a circle, a star (spikes 40 deep on radius
// 100) and a ragged ring, at each step of ten from 1,000 to 1,000,000
// corners, and the outlines of CAD faces whose corners are mostly straight
// or reflex, so that diagonals run long: a 3 x 1 rectangle with evenly
// spaced corners along its sides and a comb of thin teeth, from 10,000 to
// 1,000,000 corners. The two sizes of a step are timed side by side, ten
// small loops and one large loop per round, and the fastest round of each
// counts, in CPU time. An ear is told by a point that sees the whole
// outline when there is one (the stars; the petals' centre, which the
// outline passes through), else looked for only among the
// reflex corners near it, at a cost that does not grow with its diagonal,
// so the cost must grow about linearly: each step's printed ratio should be
// near 10 (goal at
// most 12), far from 100. The rectangle and the comb are also timed against
// a circle of as many corners, interleaved round by round (goal at most 3x
// at 1,000,000), and so are shapes whose corners crowd: the star, a star at
// random radii, a band bent round like a glyph's C, and petals from one
// centre.
// Every run checks that it made n - 2 triangles.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "kernel/solid/zm_DataBase.h"
#include "bench_ratio_support.h"

namespace {

enum Shape { circle, star, ragged, rectangle, comb, randomStar, band, petals };

// A deterministic number in [0, 1).
double random(uint64_t& state) {
  state = state * 6364136223846793005ULL + 1442695040888963407ULL;
  return static_cast<double>(state >> 11) / 9007199254740992.0;
}

// Radius 100; a star's every second corner at 60; a ragged ring's corners
// at random up to an edge's length in or out, so that about every second
// corner is reflex while the polygon keeps its width at every size.
zm_Vector roundPoint(int n, int shape, int k, uint64_t& state) {
  const double angle = 2.0 * M_PI * k / n;
  const double r = shape == star     ? (k % 2 == 1 ? 60.0 : 100.0)
                   : shape == ragged ? 100.0 + 2.0 * M_PI * 100.0 / n * (2.0 * random(state) - 1.0)
                                     : 100.0;
  return {r * std::cos(angle), r * std::sin(angle), 0};
}

// Corner k of n along the sides of a 300 x 100 rectangle, counter-clockwise,
// evenly spaced by the length walked round it.
zm_Vector rectanglePoint(int n, int k) {
  const double s = 800.0 * k / n;
  if (s < 300.0) return {s, 0, 0};
  if (s < 400.0) return {300.0, s - 300.0, 0};
  if (s < 700.0) return {700.0 - s, 100.0, 0};
  return {0, 800.0 - s, 0};
}

// Corner k of n of a comb of n / 4 teeth, each 1 wide and 10 high with gaps
// of 1, on a bar 1 high: along the bar's foot, then tooth by tooth back.
zm_Vector combPoint(int n, int k) {
  const int teeth = n / 4;
  const double right = 2.0 * teeth - 1.0;
  if (k == 0) return {0, 0, 0};
  if (k == 1) return {right, 0, 0};
  // From the rightmost tooth leftwards: its outer foot, outer tip, inner
  // tip and inner foot (the first tooth's outer foot is the bar's corner).
  const int tooth = teeth - 1 - (k - 2) / 4;
  const double x = 2.0 * tooth;
  switch ((k - 2) % 4) {
    case 0: return {x + 1.0, 10.0, 0};
    case 1: return {x, 10.0, 0};
    case 2: return {x, 1.0, 0};
    default: return {x - 1.0, 1.0, 0};
  }
}

// Corners where they crowd: a star at random radii from 0.5 to 1; a band
// of 300 degrees of the annulus from radius 1 to 0.9, like a glyph's C,
// half the corners on each arc; n / 3 triangular petals from one centre,
// which every petal passes through.
zm_Vector crowdedPoint(int n, int shape, int k, uint64_t& state) {
  if (shape == randomStar) {
    const double angle = 2.0 * M_PI * k / n, r = 0.5 + 0.5 * random(state);
    return {r * std::cos(angle), r * std::sin(angle), 0};
  }
  if (shape == band) {
    const int half = n / 2;
    const bool outer = k < half;
    const int along = outer ? k : n - 1 - k;
    const double angle = (300.0 / 180.0) * M_PI * along / (half - 1), r = outer ? 1.0 : 0.9;
    return {r * std::cos(angle), r * std::sin(angle), 0};
  }
  const int petal = k / 3, count = n / 3;
  if (k % 3 == 0 || petal >= count) return {0, 0, 0};
  const double angle = 2.0 * M_PI * (petal + (k % 3 == 1 ? 0.1 : 0.6)) / count;
  return {std::cos(angle), std::sin(angle), 0};
}

zm_Loop* addRing(zm_DataBase& store, int n, int shape) {
  zm_Loop* loop = store.newLoop();
  std::vector<zm_Half*> ring;
  uint64_t state = 12345;
  for (int k = 0; k < n; ++k) {
    zm_Vertex* vertex = store.newVertex();
    vertex->setPos(shape == rectangle ? rectanglePoint(n, k)
                   : shape == comb    ? combPoint(n, k)
                   : shape >= randomStar ? crowdedPoint(n, shape, k, state)
                                      : roundPoint(n, shape, k, state));
    ring.push_back(store.newHalf());
    ring.back()->setV(vertex);
    ring.back()->setPL(loop);
  }
  for (std::size_t i = 0; i < ring.size(); ++i) {
    ring[i]->setNH(ring[(i + 1) % ring.size()]);
    ring[(i + 1) % ring.size()]->setPH(ring[i]);
  }
  loop->setOneH(ring.front());
  return loop;
}

// One tessellation of a ready ring (its normal included); the CPU seconds
// it took, or a negative number when it did not make n - 2 triangles.
double secondsToTessellate(zm_Loop* loop, int n) {
  const double start = benchsupport::threadSeconds();
  loop->invalidate();
  loop->MakeTesselateData();
  const double seconds = benchsupport::threadSeconds() - start;
  return loop->getTessIndices().size() == std::size_t(3 * (n - 2)) ? seconds : -1.0;
}

const char* shapeName(int shape) {
  const char* names[] = {"circle", "star", "ragged ring", "3 x 1 rectangle", "comb",
                         "random star", "C band", "petals"};
  return names[shape];
}

// The rounds of a step: fewer for the larger steps, whose rounds take long.
int roundsFor(int small) { return small >= 100000 ? 8 : small >= 10000 ? 12 : 20; }

std::string withCommas(int n) {
  std::string digits = std::to_string(n);
  for (int at = static_cast<int>(digits.size()) - 3; at > 0; at -= 3) digits.insert(at, ",");
  return digits;
}

void BM_TessellationGrowth(benchmark::State& state) {
  const auto shape = static_cast<int>(state.range(0));
  const auto n = static_cast<int>(state.range(1));
  zm_DataBase store;
  zm_Loop* small = addRing(store, n, shape);
  zm_Loop* large = addRing(store, 10 * n, shape);
  double fastest[2] = {0.0, 0.0};
  bool ok = true;
  for (auto _ : state) {
    for (int round = 0; round < roundsFor(n); ++round) {
      // Ten small loops per round, so that both sizes take about as long.
      double seconds = 0.0;
      for (int repeat = 0; repeat < 10; ++repeat) {
        const double once = secondsToTessellate(small, n);
        ok = ok && once >= 0.0;
        seconds += once / 10.0;
      }
      const double once = secondsToTessellate(large, 10 * n);
      ok = ok && once >= 0.0;
      if (fastest[0] == 0.0 || seconds < fastest[0]) fastest[0] = seconds;
      if (fastest[1] == 0.0 || once < fastest[1]) fastest[1] = once;
    }
  }
  if (!ok) state.SkipWithError("wrong number of triangles");
  const double ratio = fastest[1] / fastest[0];
  state.counters["ratio"] = ratio;
  std::printf("%s: %s corners %.3f ms, %s corners %.3f ms, ratio %.2f (goal at most 12), %s\n",
              shapeName(shape), withCommas(n).c_str(), fastest[0] * 1e3,
              withCommas(10 * n).c_str(), fastest[1] * 1e3, ratio,
              benchsupport::loadAverage().c_str());
  std::fflush(stdout);
}
BENCHMARK(BM_TessellationGrowth)
    ->ArgNames({"shape", "corners"})
    ->ArgsProduct({{circle, star, ragged}, {1000, 10000, 100000}})
    ->ArgsProduct({{rectangle, comb}, {10000, 100000}})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

// The shape and a circle of as many corners, one of each per round.
void BM_TessellationAgainstCircle(benchmark::State& state) {
  const auto shape = static_cast<int>(state.range(0));
  const auto n = static_cast<int>(state.range(1));
  zm_DataBase store;
  zm_Loop* loops[2] = {addRing(store, n, shape), addRing(store, n, circle)};
  double fastest[2] = {0.0, 0.0};
  bool ok = true;
  for (auto _ : state) {
    for (int round = 0; round < roundsFor(n); ++round) {
      for (int side = 0; side < 2; ++side) {
        const double once = secondsToTessellate(loops[side], n);
        ok = ok && once >= 0.0;
        if (fastest[side] == 0.0 || once < fastest[side]) fastest[side] = once;
      }
    }
  }
  if (!ok) state.SkipWithError("wrong number of triangles");
  const double ratio = fastest[0] / fastest[1];
  state.counters["ratio"] = ratio;
  std::printf("%s of %s corners %.3f ms, circle %.3f ms, ratio %.2f (goal at most 3 at 1,000,000), %s\n",
              shapeName(shape), withCommas(n).c_str(), fastest[0] * 1e3, fastest[1] * 1e3, ratio,
              benchsupport::loadAverage().c_str());
  std::fflush(stdout);
}
BENCHMARK(BM_TessellationAgainstCircle)
    ->ArgNames({"shape", "corners"})
    ->ArgsProduct({{rectangle, comb, star, randomStar, band}, {10000, 100000, 1000000}})
    // Three corners a petal.
    ->ArgsProduct({{petals}, {9999, 99999, 999999}})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

}  // namespace
