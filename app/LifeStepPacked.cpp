// The Life generation with each row packed one bit per byte of the image
// (bit b of word k is byte 64k + b, set when that byte is 255), on AVX-512
// registers. A byte compare on 64 bytes yields one packed word, so packing
// and unpacking cost one instruction per 16 pixels each, and the rule runs
// as bitwise logic on 8 words (128 pixels, all four channels) at a time.
#include "app/LifeRows.h"

#if QUINTEL_WIDE_VECTORS

#include <immintrin.h>

#include <cstdint>
#include <cstring>

#define QUINTEL_AVX512 __attribute__((target("avx512f,avx512bw")))

namespace {

// Truth tables of three-input logic (input bits a, b, c index bit 4a+2b+c).
constexpr int oddOfThree = 0x96;        // a ^ b ^ c
constexpr int twoOrMoreOfThree = 0xE8;  // majority
constexpr int exactlyOneOfAB = 0x14;    // (a ^ b) & ~c
constexpr int bothABOrOnlyC = 0x42;     // (a & b & ~c) | (~a & ~b & c)
constexpr int aThenBElseC = 0xCA;       // a ? b : c

// The masked shifts stand in for the plain ones, which this compiler reports
// as reading an uninitialised register.
constexpr __mmask8 allWords = 0xFF;

int wordCount(int rowBytes) { return (rowBytes + 63) / 64; }
// Bytes between the two bit planes of a row of sums: whole registers.
size_t planeBytes(int rowBytes) { return size_t((wordCount(rowBytes) + 7) / 8 * 64); }

QUINTEL_AVX512 __mmask64 bytesLeft(int left) {
  return left >= 64 ? ~__mmask64(0) : (__mmask64(1) << left) - 1;
}

uint64_t wordAt(const unsigned char* words, int k) {
  uint64_t w;
  std::memcpy(&w, words + 8 * k, 8);
  return w;
}

void setWord(unsigned char* words, int k, uint64_t w) { std::memcpy(words + 8 * k, &w, 8); }

struct PackedKernel {
  // Packs an image row; word -1 gets the row's last pixel in its top four
  // bits and the four bits after the row its first pixel, so the wrapped
  // columns read as plain neighbours.
  QUINTEL_AVX512 static void markLive(const unsigned char* row, int rowBytes, unsigned char* live) {
    const __m512i full = _mm512_set1_epi8(-1);
    for (int i = 0, k = 0; i < rowBytes; i += 64, ++k) {
      const __mmask64 take = bytesLeft(rowBytes - i);
      const __m512i bytes = _mm512_maskz_loadu_epi8(take, row + i);
      setWord(live, k, _cvtmask64_u64(_mm512_mask_cmpeq_epi8_mask(take, bytes, full)));
    }
    const uint64_t firstPixel = wordAt(live, 0) & 0xF;
    const int lastBit = rowBytes - 4;
    const uint64_t lastPixel = (wordAt(live, lastBit / 64) >> (lastBit % 64)) & 0xF;
    setWord(live, -1, lastPixel << 60);
    const int end = rowBytes / 64;
    if (rowBytes % 64 == 0)
      setWord(live, end, firstPixel);
    else
      setWord(live, end, wordAt(live, end) | firstPixel << (rowBytes % 64));
  }

  // Two bit planes of each cell's count among itself and its two neighbours
  // in the row: the odd bit (ones) and the two-or-more bit (twos).
  QUINTEL_AVX512 static void sumAcross(const unsigned char* live, int rowBytes,
                                       unsigned char* sums) {
    const size_t plane = planeBytes(rowBytes);
    for (int k = 0; k < wordCount(rowBytes); k += 8) {
      const __m512i cells = _mm512_loadu_si512(live + 8 * k);
      const __m512i before = _mm512_loadu_si512(live + 8 * k - 8);
      const __m512i after = _mm512_loadu_si512(live + 8 * k + 8);
      // A pixel is four bits: the left neighbour sits four bits lower.
      const __m512i left = _mm512_or_si512(_mm512_maskz_slli_epi64(allWords, cells, 4),
                                           _mm512_maskz_srli_epi64(allWords, before, 60));
      const __m512i right = _mm512_or_si512(_mm512_maskz_srli_epi64(allWords, cells, 4),
                                            _mm512_maskz_slli_epi64(allWords, after, 60));
      _mm512_storeu_si512(sums + 8 * k, _mm512_ternarylogic_epi64(left, cells, right, oddOfThree));
      _mm512_storeu_si512(sums + plane + 8 * k,
                          _mm512_ternarylogic_epi64(left, cells, right, twoOrMoreOfThree));
    }
  }

  // The 3 x 3 block's count T (cell included) is ones + 2 x twos summed over
  // the three rows: T = odd + 2 (carry + twosOdd + 2 twosMajority). Alive
  // next when T is 3, or 4 for a live cell.
  QUINTEL_AVX512 static void writeNext(const unsigned char* above, const unsigned char* here,
                                       const unsigned char* below, const unsigned char* live,
                                       int rowBytes, unsigned char* row) {
    const size_t plane = planeBytes(rowBytes);
    const __m512i full = _mm512_set1_epi8(-1);
    const __m512i opaque = _mm512_set1_epi32(int(0xFF000000u));
    const int words = wordCount(rowBytes);
    alignas(64) uint64_t next[8];
    for (int k = 0; k < words; k += 8) {
      const size_t at = size_t(8 * k);
      const __m512i onesAbove = _mm512_loadu_si512(above + at);
      const __m512i onesHere = _mm512_loadu_si512(here + at);
      const __m512i onesBelow = _mm512_loadu_si512(below + at);
      const __m512i twosAbove = _mm512_loadu_si512(above + plane + at);
      const __m512i twosHere = _mm512_loadu_si512(here + plane + at);
      const __m512i twosBelow = _mm512_loadu_si512(below + plane + at);
      const __m512i odd = _mm512_ternarylogic_epi64(onesAbove, onesHere, onesBelow, oddOfThree);
      const __m512i carry =
          _mm512_ternarylogic_epi64(onesAbove, onesHere, onesBelow, twoOrMoreOfThree);
      const __m512i twosOdd = _mm512_ternarylogic_epi64(twosAbove, twosHere, twosBelow, oddOfThree);
      const __m512i twosMajority =
          _mm512_ternarylogic_epi64(twosAbove, twosHere, twosBelow, twoOrMoreOfThree);
      // Halves of T: one more pair (T = 3 with odd set), two more (T = 4 without).
      const __m512i onePair =
          _mm512_ternarylogic_epi64(twosOdd, carry, twosMajority, exactlyOneOfAB);
      const __m512i twoPairs =
          _mm512_ternarylogic_epi64(twosOdd, carry, twosMajority, bothABOrOnlyC);
      const __m512i liveTwoPairs = _mm512_and_si512(twoPairs, _mm512_loadu_si512(live + at));
      _mm512_store_si512(next, _mm512_ternarylogic_epi64(odd, onePair, liveTwoPairs, aThenBElseC));
      for (int j = 0; j < 8 && k + j < words; ++j) {
        const int i = (k + j) * 64;
        const __m512i bytes = _mm512_mask_blend_epi8(_cvtu64_mask64(next[j]), opaque, full);
        _mm512_mask_storeu_epi8(row + i, bytesLeft(rowBytes - i), bytes);
      }
    }
  }
};

}  // namespace

void stepRowsPacked(const StepRows& s) { stepRowsWith<PackedKernel>(s); }

#endif
