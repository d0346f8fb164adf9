#pragma once
// The nine blend modes of the rasterizer and the mix with the target, for
// one pixel and for whole rows. Channels are paired by colour: the source
// pixel arrives already in the target's byte order. The effective alpha is
// ea = (source alpha x opacity) >> 8; from 254 on the mixed colour replaces
// the target with alpha ea, below it each channel moves toward the mixed
// colour by ((M - D) x ea) >> 8. A source alpha of 0 so leaves the target
// as it is, in every mode.
#include <algorithm>
#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "gui/scene2d/RyRasterWide.h"

namespace raster {

template <int Mode>
inline int mixChannel(int S, int D) {
  switch (Mode) {
    case 1: return 255 - S;
    case 2: return (S * D) >> 8;
    case 3: return std::min(255, S + D - ((S * D) >> 8));
    case 4: return std::min(S, D);
    case 5: return std::max(S, D);
    case 6:
      if (D < 128) return std::min(255, (S * D) >> 7);
      return std::min(255, std::max(0, 2 * (S + D - ((S * D) >> 8)) - 255));
    case 7: return S == 255 ? 255 : std::min(255, (D * 255) / (255 - S));
    case 8: return S == 0 ? 0 : std::max(0, 255 - ((255 - D) * 255) / S);
    default: return S;
  }
}

template <int Mode>
inline uint32_t blendPixel(uint32_t s, uint32_t d, int opacity) {
  int ea = int((s >> 24) * uint32_t(opacity)) >> 8;
  int m[3], dc[3];
  for (int c = 0; c < 3; ++c) {
    dc[c] = int(d >> (8 * c)) & 0xFF;
    m[c] = mixChannel<Mode>(int(s >> (8 * c)) & 0xFF, dc[c]);
  }
  if (ea >= 254) return uint32_t(m[0]) | uint32_t(m[1]) << 8 | uint32_t(m[2]) << 16 | uint32_t(ea) << 24;
  uint32_t out = 0;
  for (int c = 0; c < 3; ++c) out |= uint32_t(dc[c] + (((m[c] - dc[c]) * ea) >> 8)) << (8 * c);
  int da = int(d >> 24);
  int a = std::min(255, ea + da - ((da * ea) >> 8));
  return out | uint32_t(a) << 24;
}

#if defined(__SSE2__)

// The mixed channels of two pixels in 16-bit lanes (values 0..255).
template <int Mode>
inline __m128i mix16(__m128i s, __m128i d) {
  const __m128i c255 = _mm_set1_epi16(255);
  switch (Mode) {
    case 1: return _mm_sub_epi16(c255, s);
    case 2: return _mm_srli_epi16(_mm_mullo_epi16(s, d), 8);
    case 3: {
      __m128i sd = _mm_srli_epi16(_mm_mullo_epi16(s, d), 8);
      return _mm_min_epi16(_mm_sub_epi16(_mm_add_epi16(s, d), sd), c255);
    }
    case 4: return _mm_min_epi16(s, d);
    case 5: return _mm_max_epi16(s, d);
    case 6: {
      __m128i sd = _mm_mullo_epi16(s, d);  // up to 65025: unsigned
      __m128i low = _mm_min_epi16(_mm_srli_epi16(sd, 7), c255);
      __m128i t = _mm_sub_epi16(_mm_add_epi16(s, d), _mm_srli_epi16(sd, 8));
      __m128i high = _mm_sub_epi16(_mm_add_epi16(t, t), c255);
      high = _mm_max_epi16(_mm_min_epi16(high, c255), _mm_setzero_si128());
      __m128i upper = _mm_cmpgt_epi16(d, _mm_set1_epi16(127));
      return _mm_or_si128(_mm_and_si128(upper, high), _mm_andnot_si128(upper, low));
    }
    default: return s;
  }
}

// Four pixels. D + (((M - D) ea) >> 8) is computed as (D (256 - ea) + M ea)
// >> 8, the same value, whose terms all fit unsigned 16-bit lanes.
template <int Mode>
inline __m128i blend4(__m128i S, __m128i D, __m128i opacity) {
  const __m128i zero = _mm_setzero_si128();
  const __m128i rgbMask = _mm_set1_epi32(0x00FFFFFF);
  __m128i ea = _mm_srli_epi32(_mm_mullo_epi16(_mm_srli_epi32(S, 24), opacity), 8);
  __m128i opaque = _mm_cmpgt_epi32(ea, _mm_set1_epi32(253));
  int opaqueBits = _mm_movemask_epi8(opaque);
  if (Mode == 0 && opaqueBits == 0xFFFF)
    return _mm_or_si128(_mm_and_si128(S, rgbMask), _mm_slli_epi32(ea, 24));
  __m128i sLo = _mm_unpacklo_epi8(S, zero), sHi = _mm_unpackhi_epi8(S, zero);
  __m128i dLo = _mm_unpacklo_epi8(D, zero), dHi = _mm_unpackhi_epi8(D, zero);
  __m128i mLo = mix16<Mode>(sLo, dLo), mHi = mix16<Mode>(sHi, dHi);
  __m128i mixed = _mm_and_si128(_mm_packus_epi16(mLo, mHi), rgbMask);
  __m128i opaqueResult = _mm_or_si128(mixed, _mm_slli_epi32(ea, 24));
  if (opaqueBits == 0xFFFF) return opaqueResult;
  __m128i e = _mm_or_si128(ea, _mm_slli_epi32(ea, 8));
  e = _mm_or_si128(e, _mm_slli_epi32(e, 16));
  __m128i eLo = _mm_unpacklo_epi8(e, zero), eHi = _mm_unpackhi_epi8(e, zero);
  const __m128i c256 = _mm_set1_epi16(256);
  __m128i cLo = _mm_add_epi16(_mm_mullo_epi16(dLo, _mm_sub_epi16(c256, eLo)), _mm_mullo_epi16(mLo, eLo));
  __m128i cHi = _mm_add_epi16(_mm_mullo_epi16(dHi, _mm_sub_epi16(c256, eHi)), _mm_mullo_epi16(mHi, eHi));
  __m128i colour = _mm_packus_epi16(_mm_srli_epi16(cLo, 8), _mm_srli_epi16(cHi, 8));
  __m128i da = _mm_srli_epi32(D, 24);
  __m128i a = _mm_sub_epi32(_mm_add_epi32(ea, da), _mm_srli_epi32(_mm_mullo_epi16(da, ea), 8));
  a = _mm_min_epi16(a, _mm_set1_epi32(255));  // high halves are zero
  __m128i blended = _mm_or_si128(_mm_and_si128(colour, rgbMask), _mm_slli_epi32(a, 24));
  return _mm_or_si128(_mm_and_si128(opaque, opaqueResult), _mm_andnot_si128(opaque, blended));
}

#endif

// Blends count source pixels (target byte order) over count target pixels.
template <int Mode>
inline void blendRow(uint32_t* dst, const uint32_t* src, int count, int opacity) {
  if (Mode == 0 && opacity == 255 && wideKernels()) {
    copyRowsWide(dst, 0, src, 0, count, 1);
    return;
  }
  int i = 0;
  if (Mode <= 6 && count >= 16 && wideKernels()) {
    // Whole 32-byte stores: a store split across two cache lines costs more
    // than the pixels it writes.
    int head = int(((32 - (reinterpret_cast<uintptr_t>(dst) & 31)) & 31) / 4);
#if defined(__SSE2__)
    if (head >= 4) {
      __m128i S = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src));
      __m128i D = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dst));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(dst), blend4<Mode>(S, D, _mm_set1_epi32(opacity)));
      i = 4;
    }
#endif
    for (; i < head; ++i) dst[i] = blendPixel<Mode>(src[i], dst[i], opacity);
    i += blendRowWide(Mode, dst + i, src + i, count - i, opacity);
  }
#if defined(__SSE2__)
  if (Mode <= 6) {
    const __m128i op = _mm_set1_epi32(opacity);
    for (; i + 4 <= count; i += 4) {
      __m128i S = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i));
      __m128i D = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dst + i));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), blend4<Mode>(S, D, op));
    }
  }
#endif
  for (; i < count; ++i) dst[i] = blendPixel<Mode>(src[i], dst[i], opacity);
}

}  // namespace raster
