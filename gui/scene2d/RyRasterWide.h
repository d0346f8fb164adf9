#pragma once
// The rasterizer's row kernels for 256-bit vectors (AVX2), compiled apart
// and used only when the processor has them. Each does a prefix of its row
// (a multiple of its step) and returns how many pixels it did; the caller
// finishes the row with its own loops. The arithmetic is the same as theirs.
#include <cstddef>
#include <cstdint>

namespace raster {

// Whether the wide kernels may be used: the processor has AVX2 and tests
// have not switched them off.
bool wideKernels();
// For tests: false keeps to the 128-bit and scalar loops.
void setWideKernels(bool allowed);

// Blends source pixels (target byte order) over target pixels in modes 0
// to 6; 0 pixels for any other mode.
int blendRowWide(int mode, uint32_t* dst, const uint32_t* src, int count, int opacity);

// Normal mode at full opacity, rows of count pixels (any length, any
// alignment) stride pixels apart: opaque source pixels are copied with
// alpha 254, others blended.
void copyRowsWide(uint32_t* dst, size_t dstStride, const uint32_t* src, size_t srcStride,
                  int count, int rows);

// Bilinear sampling along a row whose source row pair is fixed: columns
// holds, for source columns firstColumn on, the four channels of each
// column already mixed vertically (weights summing to 1024). Pixel k has
// u = u0 + k step and takes columns (u - ox) >> 10 and the next one, both
// inside the table.
int sampleColumnsWide(const uint32_t* columns, int firstColumn, int32_t u0, int32_t step,
                      int32_t ox, uint32_t* out, int count);

// Bilinear sampling at any step, two points at a time, while both points'
// four neighbours lie inside the limits (columns below limW, rows below
// limH); stops at the first pair that does not. Results in source byte order.
int sampleInsideWide(const uint32_t* source, int sourceW, int limW, int limH, int32_t ox,
                     int32_t oy, int32_t u, int32_t v, int32_t ux, int32_t vx, uint32_t* out,
                     int count);

// The vertical mix of two source rows, column by column: four 32-bit
// channels per column, (1024 - fv) top + fv bottom, red and blue swapped
// when asked (bottom-up targets).
int mixColumnsWide(const uint32_t* top, const uint32_t* bottom, uint32_t fv, bool swapRedBlue,
                   uint32_t* columns, int count);

}  // namespace raster
