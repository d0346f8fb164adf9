#pragma once
// Inside the Life stepper: the order in which a generation reads and writes
// the board's rows, shared by the ways of computing one row. A way of
// computing ("kernel") gives three steps over scratch rows it lays out
// itself:
//   markLive(row, rowBytes, live)     notes which bytes of an image row are
//                                     255, with the wrapped pixels beside it;
//   sumAcross(live, rowBytes, sums)   counts each cell's live cells among
//                                     itself and its left and right neighbour;
//   writeNext(above, here, below, live, rowBytes, row)
//                                     writes the next generation of a row from
//                                     the counts of its three rows.
// Scratch rows are at least scratchRowBytes(rowBytes) long and aligned to 64;
// live rows also have livePad bytes before them.
#include <cstddef>

// Rows of scratch are rounded up to the widest vector with room to spare
// past the end, and a live row has a whole vector before it.
constexpr int widestLanes = 64;
constexpr int livePad = widestLanes;

inline int scratchRowBytes(int rowBytes) {
  return (rowBytes + widestLanes - 1) / widestLanes * widestLanes + 2 * widestLanes;
}

struct StepRows {
  unsigned char* pixels;
  int width, height;
  unsigned char* liveRows[2];
  unsigned char* firstRowSums;
  unsigned char* rowSums[3];
};

inline unsigned char* sumsNotIn(const StepRows& s, const unsigned char* a, const unsigned char* b) {
  for (unsigned char* sums : s.rowSums)
    if (sums != a && sums != b) return sums;
  return nullptr;  // not reached: three buffers, two excluded
}

// The generation is computed in place, so every row is read before it is
// overwritten: row y + 1 is marked and summed before row y is written, and
// the sums of row 0 (which the last row needs) and of the last row (which row
// 0 needs) are taken first. Heights of 1 and 2 fall out of the same order.
template <typename Kernel>
inline __attribute__((always_inline)) void stepRowsWith(const StepRows& s) {
  const int rowBytes = s.width * 4;
  auto rowAt = [&](int y) { return s.pixels + size_t(y) * size_t(rowBytes); };

  Kernel::markLive(rowAt(0), rowBytes, s.liveRows[0]);
  Kernel::sumAcross(s.liveRows[0], rowBytes, s.firstRowSums);
  unsigned char* above = s.firstRowSums;
  if (s.height > 1) {
    Kernel::markLive(rowAt(s.height - 1), rowBytes, s.liveRows[1]);
    Kernel::sumAcross(s.liveRows[1], rowBytes, s.rowSums[0]);
    above = s.rowSums[0];
  }
  unsigned char* here = s.firstRowSums;
  unsigned char* liveHere = s.liveRows[0];

  for (int y = 0; y < s.height; ++y) {
    unsigned char* below = s.firstRowSums;
    unsigned char* liveBelow = liveHere == s.liveRows[0] ? s.liveRows[1] : s.liveRows[0];
    if (y + 1 < s.height) {
      Kernel::markLive(rowAt(y + 1), rowBytes, liveBelow);
      below = sumsNotIn(s, above, here);
      Kernel::sumAcross(liveBelow, rowBytes, below);
    }
    Kernel::writeNext(above, here, below, liveHere, rowBytes, rowAt(y));
    above = here;
    here = below;
    liveHere = liveBelow;
  }
}

#if defined(__x86_64__) && defined(__GNUC__)
#define QUINTEL_WIDE_VECTORS 1
// The generation with rows packed one bit per byte, on 64-byte registers
// (processors with AVX-512BW only) or 32-byte ones (AVX2 only).
void stepRowsPackedAvx512(const StepRows& s);
void stepRowsPackedAvx2(const StepRows& s);
#endif
