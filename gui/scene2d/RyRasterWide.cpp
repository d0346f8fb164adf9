// Compiled with AVX2 enabled (see CMakeLists.txt); reached only through
// wideKernels(). Nothing here is inline in a header, so no function built
// for AVX2 can stand in for one that other files use.
#include "gui/scene2d/RyRasterWide.h"

#include <algorithm>
#include <atomic>

#if defined(__AVX2__)
#include <immintrin.h>

namespace raster {
namespace {

std::atomic<bool> allowed{true};

bool processorHasAvx2() {
  static const bool has = __builtin_cpu_supports("avx2");
  return has;
}

template <int Mode>
inline __m256i mix16(__m256i s, __m256i d) {
  const __m256i c255 = _mm256_set1_epi16(255);
  switch (Mode) {
    case 1: return _mm256_sub_epi16(c255, s);
    case 2: return _mm256_srli_epi16(_mm256_mullo_epi16(s, d), 8);
    case 3: {
      __m256i sd = _mm256_srli_epi16(_mm256_mullo_epi16(s, d), 8);
      return _mm256_min_epi16(_mm256_sub_epi16(_mm256_add_epi16(s, d), sd), c255);
    }
    case 4: return _mm256_min_epi16(s, d);
    case 5: return _mm256_max_epi16(s, d);
    case 6: {
      __m256i sd = _mm256_mullo_epi16(s, d);
      __m256i low = _mm256_min_epi16(_mm256_srli_epi16(sd, 7), c255);
      __m256i t = _mm256_sub_epi16(_mm256_add_epi16(s, d), _mm256_srli_epi16(sd, 8));
      __m256i high = _mm256_sub_epi16(_mm256_add_epi16(t, t), c255);
      high = _mm256_max_epi16(_mm256_min_epi16(high, c255), _mm256_setzero_si256());
      __m256i upper = _mm256_cmpgt_epi16(d, _mm256_set1_epi16(127));
      return _mm256_blendv_epi8(low, high, upper);
    }
    default: return s;
  }
}

// Eight pixels; the target is read only when it takes part.
template <int Mode>
inline __m256i blend8(__m256i S, const uint32_t* dst, __m256i opacity) {
  const __m256i zero = _mm256_setzero_si256();
  const __m256i rgbMask = _mm256_set1_epi32(0x00FFFFFF);
  __m256i ea = _mm256_srli_epi32(_mm256_mullo_epi16(_mm256_srli_epi32(S, 24), opacity), 8);
  __m256i opaque = _mm256_cmpgt_epi32(ea, _mm256_set1_epi32(253));
  bool allOpaque = _mm256_movemask_epi8(opaque) == -1;
  if (Mode == 0 && allOpaque) return _mm256_or_si256(_mm256_and_si256(S, rgbMask), _mm256_slli_epi32(ea, 24));
  __m256i D = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(dst));
  __m256i sLo = _mm256_unpacklo_epi8(S, zero), sHi = _mm256_unpackhi_epi8(S, zero);
  __m256i dLo = _mm256_unpacklo_epi8(D, zero), dHi = _mm256_unpackhi_epi8(D, zero);
  __m256i mLo = mix16<Mode>(sLo, dLo), mHi = mix16<Mode>(sHi, dHi);
  __m256i mixed = _mm256_and_si256(_mm256_packus_epi16(mLo, mHi), rgbMask);
  __m256i opaqueResult = _mm256_or_si256(mixed, _mm256_slli_epi32(ea, 24));
  if (allOpaque) return opaqueResult;
  // D + (((M - D) ea) >> 8) as (D (256 - ea) + M ea) >> 8: unsigned 16-bit terms.
  __m256i e = _mm256_or_si256(ea, _mm256_slli_epi32(ea, 8));
  e = _mm256_or_si256(e, _mm256_slli_epi32(e, 16));
  __m256i eLo = _mm256_unpacklo_epi8(e, zero), eHi = _mm256_unpackhi_epi8(e, zero);
  const __m256i c256 = _mm256_set1_epi16(256);
  __m256i cLo = _mm256_add_epi16(_mm256_mullo_epi16(dLo, _mm256_sub_epi16(c256, eLo)),
                                 _mm256_mullo_epi16(mLo, eLo));
  __m256i cHi = _mm256_add_epi16(_mm256_mullo_epi16(dHi, _mm256_sub_epi16(c256, eHi)),
                                 _mm256_mullo_epi16(mHi, eHi));
  __m256i colour = _mm256_packus_epi16(_mm256_srli_epi16(cLo, 8), _mm256_srli_epi16(cHi, 8));
  __m256i da = _mm256_srli_epi32(D, 24);
  __m256i a = _mm256_sub_epi32(_mm256_add_epi32(ea, da),
                               _mm256_srli_epi32(_mm256_mullo_epi16(da, ea), 8));
  a = _mm256_min_epi32(a, _mm256_set1_epi32(255));
  __m256i blended = _mm256_or_si256(_mm256_and_si256(colour, rgbMask), _mm256_slli_epi32(a, 24));
  return _mm256_blendv_epi8(blended, opaqueResult, opaque);
}

// Normal mode at full opacity, one pixel: an opaque source pixel (alpha
// 255, so ea 254) replaces the target with alpha 254, which is the pixel
// with the lowest alpha bit cleared; any other mixes by ea = (alpha 255) >> 8.
inline uint32_t copyPixel(uint32_t s, uint32_t d) {
  uint32_t alpha = s >> 24;
  if (alpha == 255) return s & 0xFEFFFFFFu;
  int ea = int(alpha * 255) >> 8, da = int(d >> 24);
  uint32_t out = 0;
  for (int c = 0; c < 24; c += 8) {
    int sc = int(s >> c) & 0xFF, dc = int(d >> c) & 0xFF;
    out |= uint32_t(dc + (((sc - dc) * ea) >> 8)) << c;
  }
  return out | uint32_t(std::min(255, ea + da - ((da * ea) >> 8))) << 24;
}

// Up to seven pixels at a row end: four at once when they are opaque.
inline void copyFew(uint32_t* dst, const uint32_t* src, int count) {
  int i = 0;
  if (count >= 4) {
    __m128i S = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src));
    if (_mm_testc_si128(S, _mm_set1_epi32(int(0xFF000000u)))) {
      _mm_storeu_si128(reinterpret_cast<__m128i*>(dst), _mm_and_si128(S, _mm_set1_epi32(int(0xFEFFFFFFu))));
      i = 4;
    }
  }
  for (; i < count; ++i) dst[i] = copyPixel(src[i], dst[i]);
}

// Eight pixels whose target is 32-byte aligned: a blend only when one of
// them is not opaque.
inline void copyBlock(uint32_t* dst, __m256i S) {
  const __m256i alpha = _mm256_set1_epi32(int(0xFF000000u));
  __m256i out = _mm256_testc_si256(S, alpha) ? _mm256_and_si256(S, _mm256_set1_epi32(int(0xFEFFFFFFu)))
                                             : blend8<0>(S, dst, _mm256_set1_epi32(255));
  _mm256_store_si256(reinterpret_cast<__m256i*>(dst), out);
}

// How far ahead of the copy the source is fetched: 1 KB, some 20 ns of a
// copy from the last-level cache. The hardware's own prefetch stops at every
// 4 KB page and takes a while to pick the stream up again (a row of a large
// picture is about a page); fetching further ahead only crowds the cache.
constexpr ptrdiff_t kFetchAhead = 256;

// count pixels from src to dst; next is the address where the source goes on
// after them (the next row's start), so that the fetch ahead carries across
// the row's end. A prefetch never faults, whatever lies there. Plain stores,
// not streaming ones: streaming spares reading the target in, but a target
// drawn again and again lies in the last-level cache, and from there reading
// it costs less than writing it out to memory (measured: 1.3 times slower).
inline void copyRow(uint32_t* dst, const uint32_t* src, ptrdiff_t count, uintptr_t next) {
  const __m256i alpha = _mm256_set1_epi32(int(0xFF000000u)), keep = _mm256_set1_epi32(int(0xFEFFFFFFu));
  // Whole 32-byte stores: a store split across two cache lines costs more
  // than the pixels it writes.
  ptrdiff_t head =
      std::min<ptrdiff_t>(count, ((32 - (reinterpret_cast<uintptr_t>(dst) & 31)) & 31) / 4);
  copyFew(dst, src, int(head));
  ptrdiff_t i = head;
  // Sixteen pixels per test while the row is opaque; a block with another
  // alpha goes eight by eight.
  for (; i + 16 <= count; i += 16) {
    ptrdiff_t ahead = i + kFetchAhead;
    uintptr_t fetch =
        ahead < count ? reinterpret_cast<uintptr_t>(src + ahead) : next + 4 * (ahead - count);
    _mm_prefetch(reinterpret_cast<const char*>(fetch), _MM_HINT_T0);
    __m256i S0 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + i));
    __m256i S1 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + i + 8));
    if (_mm256_testc_si256(_mm256_and_si256(S0, S1), alpha)) {
      _mm256_store_si256(reinterpret_cast<__m256i*>(dst + i), _mm256_and_si256(S0, keep));
      _mm256_store_si256(reinterpret_cast<__m256i*>(dst + i + 8), _mm256_and_si256(S1, keep));
    } else {
      copyBlock(dst + i, S0);
      copyBlock(dst + i + 8, S1);
    }
  }
  if (i + 8 <= count) {
    copyBlock(dst + i, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + i)));
    i += 8;
  }
  copyFew(dst + i, src + i, int(count - i));
}

}  // namespace

void copyRowsWide(uint32_t* dst, size_t dstStride, const uint32_t* src, size_t srcStride,
                  int count, int rows) {
  // Rows that follow each other without a gap on both sides are one long
  // row: no setup and no unaligned head per row.
  if (rows > 1 && dstStride == size_t(count) && srcStride == size_t(count)) {
    ptrdiff_t all = ptrdiff_t(dstStride) * rows;
    copyRow(dst, src, all, reinterpret_cast<uintptr_t>(src + all));
    return;
  }
  // All rows in one call, nothing but registers between them: at a row's
  // end the stores are still draining, and any load there waits for them.
  for (int y = 0; y < rows; ++y, dst += dstStride, src += srcStride)
    copyRow(dst, src, count, reinterpret_cast<uintptr_t>(src) + 4 * srcStride);
}

namespace {

template <int Mode>
int blendRow(uint32_t* dst, const uint32_t* src, int count, int opacity) {
  if (Mode == 0 && opacity == 255) {
    copyRow(dst, src, count, reinterpret_cast<uintptr_t>(src + count));
    return count;
  }
  const __m256i op = _mm256_set1_epi32(opacity);
  int i = 0;
  for (; i + 8 <= count; i += 8) {
    __m256i S = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + i));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + i), blend8<Mode>(S, dst + i, op));
  }
  return i;
}

inline __m256i columnPair(const uint32_t* columns, int a, int b) {
  __m128i lo = _mm_loadu_si128(reinterpret_cast<const __m128i*>(columns + 4 * a));
  __m128i hi = _mm_loadu_si128(reinterpret_cast<const __m128i*>(columns + 4 * b));
  return _mm256_inserti128_si256(_mm256_castsi128_si256(lo), hi, 1);
}

// (1024 - w) a + w b, as (a << 10) + w (b - a): one 32-bit product. With a
// and b below 2^18 every term stays within 32 bits and the sum is >= 0.
inline __m256i lerp1024(__m256i a, __m256i b, __m256i w) {
  return _mm256_add_epi32(_mm256_slli_epi32(a, 10), _mm256_mullo_epi32(_mm256_sub_epi32(b, a), w));
}

// Two pixels: ((1024 - fu) V[col] + fu V[col + 1]) >> 20 per channel; us
// holds the pixels' u in its low and high 128-bit lanes.
inline __m256i samplePair(const uint32_t* columns, int firstColumn, int32_t ua, int32_t ub,
                          int32_t ox, __m256i us) {
  int a = ((ua - ox) >> 10) - firstColumn, b = ((ub - ox) >> 10) - firstColumn;
  __m256i left = columnPair(columns, a, b), right = columnPair(columns, a + 1, b + 1);
  __m256i fu = _mm256_and_si256(us, _mm256_set1_epi32(1023));
  return _mm256_srli_epi32(lerp1024(left, right, fu), 20);
}

// The four neighbours of a point, when all lie inside: the two of each row
// are adjacent, so one 64-bit load brings both.
struct Neighbours {
  __m128i top, bottom;  // p00 p10, p01 p11
  int fu, fv;
};

inline bool neighbours(const uint32_t* source, int sourceW, int limW, int limH, int32_t u,
                       int32_t v, int32_t ox, int32_t oy, Neighbours& n) {
  int col = (u - ox) >> 10, row = (v - oy) >> 10;
  if (col < 0 || row < 0 || col + 1 >= limW || row + 1 >= limH) return false;
  const uint32_t* p = source + size_t(row) * size_t(sourceW) + size_t(col);
  n.top = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p));
  n.bottom = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p + sourceW));
  n.fu = u & 1023;
  n.fv = v & 1023;
  return true;
}

// Two points: each row pair mixed horizontally with 16-bit multiply-adds
// (below 2^18), then the rows with 32-bit products (below 2^28), >> 20.
inline __m256i mixTwo(const Neighbours& a, const Neighbours& b) {
  // Bytes of the two pixels of a row side by side per channel.
  const __m128i pairUp = _mm_setr_epi8(0, 4, 1, 5, 2, 6, 3, 7, 8, 12, 9, 13, 10, 14, 11, 15);
  __m256i top = _mm256_cvtepu8_epi16(_mm_shuffle_epi8(_mm_unpacklo_epi64(a.top, b.top), pairUp));
  __m256i bottom =
      _mm256_cvtepu8_epi16(_mm_shuffle_epi8(_mm_unpacklo_epi64(a.bottom, b.bottom), pairUp));
  __m256i fu = _mm256_set_m128i(_mm_set1_epi32(b.fu), _mm_set1_epi32(a.fu));
  __m256i fv = _mm256_set_m128i(_mm_set1_epi32(b.fv), _mm_set1_epi32(a.fv));
  const __m256i one = _mm256_set1_epi32(1024);
  __m256i uWeights = _mm256_add_epi32(_mm256_sub_epi32(_mm256_slli_epi32(fu, 16), fu), one);
  __m256i t = _mm256_madd_epi16(top, uWeights), d = _mm256_madd_epi16(bottom, uWeights);
  return _mm256_srli_epi32(lerp1024(t, d, fv), 20);
}

}  // namespace

bool wideKernels() { return allowed && processorHasAvx2(); }
void setWideKernels(bool allow) { allowed = allow; }

int blendRowWide(int mode, uint32_t* dst, const uint32_t* src, int count, int opacity) {
  switch (mode) {
    case 0: return blendRow<0>(dst, src, count, opacity);
    case 1: return blendRow<1>(dst, src, count, opacity);
    case 2: return blendRow<2>(dst, src, count, opacity);
    case 3: return blendRow<3>(dst, src, count, opacity);
    case 4: return blendRow<4>(dst, src, count, opacity);
    case 5: return blendRow<5>(dst, src, count, opacity);
    case 6: return blendRow<6>(dst, src, count, opacity);
    default: return 0;
  }
}

int sampleColumnsWide(const uint32_t* columns, int firstColumn, int32_t u0, int32_t step,
                      int32_t ox, uint32_t* out, int count) {
  // Pixels (0, 2) and (1, 3) pack to the words p0 p1 p0 p1 | p2 p3 p2 p3.
  const __m256i order = _mm256_setr_epi32(0, 1, 4, 5, 2, 3, 6, 7);
  int k = 0;
  // The u of pixels 0 and 2, and of 1 and 3, in the lanes; four steps on
  // per block.
  __m256i us02 = _mm256_set_m128i(_mm_set1_epi32(u0 + 2 * step), _mm_set1_epi32(u0));
  __m256i us13 = _mm256_add_epi32(us02, _mm256_set1_epi32(step));
  const __m256i block = _mm256_set1_epi32(4 * step);
  for (int32_t u = u0; k + 4 <= count; k += 4, u += 4 * step) {
    __m256i p02 = samplePair(columns, firstColumn, u, u + 2 * step, ox, us02);
    __m256i p13 = samplePair(columns, firstColumn, u + step, u + 3 * step, ox, us13);
    us02 = _mm256_add_epi32(us02, block);
    us13 = _mm256_add_epi32(us13, block);
    __m256i words = _mm256_packus_epi32(p02, p13);
    __m256i bytes = _mm256_packus_epi16(words, words);
    __m256i lined = _mm256_permutevar8x32_epi32(bytes, order);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + k), _mm256_castsi256_si128(lined));
  }
  return k;
}

int sampleInsideWide(const uint32_t* source, int sourceW, int limW, int limH, int32_t ox,
                     int32_t oy, int32_t u, int32_t v, int32_t ux, int32_t vx, uint32_t* out,
                     int count) {
  int k = 0;
  Neighbours a, b;
  for (; k + 2 <= count; k += 2, u += 2 * ux, v += 2 * vx) {
    if (!neighbours(source, sourceW, limW, limH, u, v, ox, oy, a) ||
        !neighbours(source, sourceW, limW, limH, u + ux, v + vx, ox, oy, b))
      break;
    __m256i mixed = mixTwo(a, b);  // pixel a in the low lane, b in the high
    __m128i words = _mm_packus_epi32(_mm256_castsi256_si128(mixed), _mm256_extracti128_si256(mixed, 1));
    _mm_storel_epi64(reinterpret_cast<__m128i*>(out + k), _mm_packus_epi16(words, words));
  }
  return k;
}

int mixColumnsWide(const uint32_t* top, const uint32_t* bottom, uint32_t fv, bool swapRedBlue,
                   uint32_t* columns, int count) {
  // Bytes of the two rows interleaved into 16-bit pairs, each pair times
  // (1024 - fv, fv): one channel of one column per 32-bit lane. Within each
  // 128-bit lane the unpacks take columns 0, 1 (low) and 2, 3 (high) of
  // that lane's four.
  const __m256i weights = _mm256_set1_epi32(int((1024 - fv) | fv << 16));
  const __m256i zero = _mm256_setzero_si256();
  int c = 0;
  for (; c + 8 <= count; c += 8, columns += 32) {
    __m256i t = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(top + c));
    __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(bottom + c));
    __m256i lo = _mm256_unpacklo_epi8(t, b), hi = _mm256_unpackhi_epi8(t, b);
    __m256i v04 = _mm256_madd_epi16(_mm256_unpacklo_epi8(lo, zero), weights);
    __m256i v15 = _mm256_madd_epi16(_mm256_unpackhi_epi8(lo, zero), weights);
    __m256i v26 = _mm256_madd_epi16(_mm256_unpacklo_epi8(hi, zero), weights);
    __m256i v37 = _mm256_madd_epi16(_mm256_unpackhi_epi8(hi, zero), weights);
    __m256i out[4] = {_mm256_permute2x128_si256(v04, v15, 0x20), _mm256_permute2x128_si256(v26, v37, 0x20),
                      _mm256_permute2x128_si256(v04, v15, 0x31), _mm256_permute2x128_si256(v26, v37, 0x31)};
    for (int i = 0; i < 4; ++i) {
      if (swapRedBlue) out[i] = _mm256_shuffle_epi32(out[i], _MM_SHUFFLE(3, 0, 1, 2));
      _mm256_storeu_si256(reinterpret_cast<__m256i*>(columns + 8 * i), out[i]);
    }
  }
  return c;
}

}  // namespace raster

#else  // no AVX2 build: the callers keep to their own loops

namespace raster {

bool wideKernels() { return false; }
void setWideKernels(bool) {}
int blendRowWide(int, uint32_t*, const uint32_t*, int, int) { return 0; }
void copyRowsWide(uint32_t*, size_t, const uint32_t*, size_t, int, int) {}
int sampleColumnsWide(const uint32_t*, int, int32_t, int32_t, int32_t, uint32_t*, int) {
  return 0;
}
int sampleInsideWide(const uint32_t*, int, int, int, int32_t, int32_t, int32_t, int32_t, int32_t,
                     int32_t, uint32_t*, int) {
  return 0;
}
int mixColumnsWide(const uint32_t*, const uint32_t*, uint32_t, bool, uint32_t*, int) { return 0; }

}  // namespace raster

#endif
