#include "app/LifeStep.h"

#include <cstdint>
#include <cstring>

#include "app/LifeRows.h"
#include "gui/core/RyImage.h"

RyImage* boardImage = nullptr;

namespace {

// Vectors of 16 bytes (4 pixels), which every x86-64 processor has; the
// kernel below also builds with wider ones.
typedef unsigned char Lanes16 __attribute__((vector_size(16)));

constexpr unsigned char threeLive = 0xFD;  // -3
constexpr unsigned char fourLive = 0xFC;   // -4

#define QUINTEL_INLINE inline __attribute__((always_inline))

template <typename Lanes>
QUINTEL_INLINE Lanes load(const unsigned char* p) {
  Lanes v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

template <typename Lanes>
QUINTEL_INLINE void store(unsigned char* p, const Lanes& v) {
  std::memcpy(p, &v, sizeof v);
}

template <typename Lanes>
QUINTEL_INLINE Lanes liveMask(const Lanes& bytes) {
  return (Lanes)(bytes == 255);
}

// 0xFF in every alpha byte.
template <typename Lanes>
QUINTEL_INLINE Lanes opaqueLanes() {
  Lanes v = {};
  for (int i = 3; i < int(sizeof v); i += 4) v[i] = 0xFF;
  return v;
}

// Rows as bytes: a live row holds 0xFF for each byte of 255, so a sum of
// masks is minus the number of live cells.
template <typename Lanes>
struct ByteKernel {
  // The live masks of one image row, followed by its first pixel and preceded
  // by its last, so that the wrapped columns read as plain neighbours. A row
  // that does not fill its last vector is read through a zeroed copy.
  QUINTEL_INLINE static void markLive(const unsigned char* row, int rowBytes, unsigned char* live) {
    constexpr int step = sizeof(Lanes);
    int i = 0;
    for (; i + step <= rowBytes; i += step) store(live + i, liveMask(load<Lanes>(row + i)));
    if (i < rowBytes) {
      Lanes tail = {};
      std::memcpy(&tail, row + i, size_t(rowBytes - i));
      store(live + i, liveMask(tail));
    }
    std::memcpy(live - 4, live + rowBytes - 4, 4);
    std::memcpy(live + rowBytes, live, 4);
  }

  // Minus the live cells among each cell's left neighbour, itself and its right
  // neighbour, per channel.
  QUINTEL_INLINE static void sumAcross(const unsigned char* live, int rowBytes,
                                       unsigned char* sums) {
    for (int i = 0; i < rowBytes; i += int(sizeof(Lanes)))
      store(sums + i,
            load<Lanes>(live + i - 4) + load<Lanes>(live + i) + load<Lanes>(live + i + 4));
  }

  // The next generation of one row from the sums of the rows above, at and
  // below it: with the cell itself counted, three live cells in the 3 x 3 block
  // mean alive next, four mean alive next only for a live cell.
  QUINTEL_INLINE static void writeNext(const unsigned char* above, const unsigned char* here,
                                       const unsigned char* below, const unsigned char* live,
                                       int rowBytes, unsigned char* row) {
    constexpr int step = sizeof(Lanes);
    const Lanes opaque = opaqueLanes<Lanes>();
    for (int i = 0; i < rowBytes; i += step) {
      Lanes block = load<Lanes>(above + i) + load<Lanes>(here + i) + load<Lanes>(below + i);
      Lanes next = (Lanes)(block == threeLive) |
                   ((Lanes)(block == fourLive) & load<Lanes>(live + i)) | opaque;
      if (i + step <= rowBytes)
        store(row + i, next);
      else
        std::memcpy(row + i, &next, size_t(rowBytes - i));
    }
  }
};

// The byte rows serve processors without AVX2 (and other than x86), on
// 16-byte vectors; AVX2 and AVX-512 processors run the packed rows.
void stepRowsPlain(const StepRows& s) { stepRowsWith<ByteKernel<Lanes16>>(s); }

using StepRowsCode = void (*)(const StepRows&);

StepRowsCode codeFor(LifeInstructions instructions) {
#if QUINTEL_WIDE_VECTORS
  switch (instructions) {
    case LifeInstructions::Best:
      if (__builtin_cpu_supports("avx512bw")) return stepRowsPackedAvx512;
      if (__builtin_cpu_supports("avx2")) return stepRowsPackedAvx2;
      return stepRowsPlain;
    case LifeInstructions::Avx512:
      return __builtin_cpu_supports("avx512bw") ? stepRowsPackedAvx512 : nullptr;
    case LifeInstructions::Avx2:
      return __builtin_cpu_supports("avx2") ? stepRowsPackedAvx2 : nullptr;
    case LifeInstructions::Plain:
      return stepRowsPlain;
  }
  return nullptr;
#else
  return instructions == LifeInstructions::Best || instructions == LifeInstructions::Plain
             ? stepRowsPlain
             : nullptr;
#endif
}

}  // namespace

bool LifeStepper::useInstructions(LifeInstructions instructions) {
  if (!codeFor(instructions)) return false;
  this->instructions = instructions;
  return true;
}

void LifeStepper::prepare(int width) {
  if (width == preparedWidth) return;
  const size_t sumBytes = size_t(scratchRowBytes(width * 4));
  const size_t liveBytes = livePad + sumBytes;
  storage.assign(2 * liveBytes + 4 * sumBytes + widestLanes, 0);
  // Aligned starts keep the vector loads of the sums on whole cache lines.
  auto base = reinterpret_cast<uintptr_t>(storage.data());
  unsigned char* next = storage.data() + (widestLanes - base % widestLanes) % widestLanes;
  for (unsigned char*& live : liveRows) {
    live = next + livePad;
    next += liveBytes;
  }
  firstRowSums = next;
  next += sumBytes;
  for (unsigned char*& sums : rowSums) {
    sums = next;
    next += sumBytes;
  }
  preparedWidth = width;
}

void LifeStepper::step(RyImage* image) {
  if (!image || !image->pixels || image->width < 1 || image->height < 1) return;
  prepare(image->width);
  static const StepRowsCode best = codeFor(LifeInstructions::Best);
  const StepRowsCode stepRows =
      instructions == LifeInstructions::Best ? best : codeFor(instructions);
  stepRows(StepRows{image->pixels,
                    image->width,
                    image->height,
                    {liveRows[0], liveRows[1]},
                    firstRowSums,
                    {rowSums[0], rowSums[1], rowSums[2]}});
}

void lifeStep(RyImage* image) {
  static thread_local LifeStepper stepper;
  stepper.step(image);
}

void lifeStep() { lifeStep(boardImage); }
