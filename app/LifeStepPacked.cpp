// The Life generation with each row packed one bit per byte of the image
// (bit b of word k is byte 64k + b, set when that byte is 255). Byte compares
// pack 16 pixels into one word in a few instructions, and the rule then runs
// as bitwise logic on 4 or 8 words (64 or 128 pixels, all four channels) at
// a time: on AVX-512 registers with three-input logic, or on AVX2 ones.
#include "app/LifeRows.h"

#if QUINTEL_WIDE_VECTORS

#include <immintrin.h>

#include <cstdint>
#include <cstring>

#define QUINTEL_AVX512 __attribute__((target("avx512f,avx512bw")))
#define QUINTEL_AVX2 __attribute__((target("avx2")))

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

// After a row is packed: word -1 gets the row's last pixel in its top four
// bits and the four bits after the row its first pixel, so the wrapped
// columns read as plain neighbours.
void setWrappedPixels(unsigned char* live, int rowBytes) {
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

struct PackedKernelAvx512 {
  QUINTEL_AVX512 static void markLive(const unsigned char* row, int rowBytes, unsigned char* live) {
    const __m512i full = _mm512_set1_epi8(-1);
    int i = 0, k = 0;
    for (; i + 64 <= rowBytes; i += 64, ++k)
      setWord(live, k, _cvtmask64_u64(_mm512_cmpeq_epi8_mask(_mm512_loadu_si512(row + i), full)));
    if (i < rowBytes) {  // the bytes past the row are neither read nor set
      const __mmask64 take = bytesLeft(rowBytes - i);
      const __m512i bytes = _mm512_maskz_loadu_epi8(take, row + i);
      setWord(live, k, _cvtmask64_u64(_mm512_mask_cmpeq_epi8_mask(take, bytes, full)));
    }
    setWrappedPixels(live, rowBytes);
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
      // Pairs on top of odd: exactly one makes T = 3 (with odd set), exactly
      // two make T = 4 (with odd clear).
      const __m512i onePair =
          _mm512_ternarylogic_epi64(twosOdd, carry, twosMajority, exactlyOneOfAB);
      const __m512i twoPairs =
          _mm512_ternarylogic_epi64(twosOdd, carry, twosMajority, bothABOrOnlyC);
      const __m512i liveTwoPairs = _mm512_and_si512(twoPairs, _mm512_loadu_si512(live + at));
      _mm512_store_si512(next, _mm512_ternarylogic_epi64(odd, onePair, liveTwoPairs, aThenBElseC));
      for (int j = 0; j < 8 && k + j < words; ++j) {
        const int i = (k + j) * 64;
        const __m512i bytes = _mm512_mask_blend_epi8(_cvtu64_mask64(next[j]), opaque, full);
        if (i + 64 <= rowBytes)
          _mm512_storeu_si512(row + i, bytes);
        else
          _mm512_mask_storeu_epi8(row + i, bytesLeft(rowBytes - i), bytes);
      }
    }
  }
};

// The same steps on 32-byte registers: two compares pack a word, and a word
// is spread back to 64 bytes by shuffling each of its bytes over eight.
struct PackedKernelAvx2 {
  // The first n (0 to 8) 4-byte lanes of a register.
  QUINTEL_AVX2 static __m256i firstLanes(int n) {
    return _mm256_cmpgt_epi32(_mm256_set1_epi32(n), _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7));
  }
  QUINTEL_AVX2 static __m256i lanesOf(int bytes, int from) {
    const int n = (bytes - from) / 4;
    return firstLanes(n < 0 ? 0 : n > 8 ? 8 : n);
  }

  QUINTEL_AVX2 static void markLive(const unsigned char* row, int rowBytes, unsigned char* live) {
    const __m256i full = _mm256_set1_epi8(-1);
    for (int i = 0, k = 0; i < rowBytes; i += 64, ++k) {
      __m256i low, high;
      if (rowBytes - i >= 64) {
        low = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(row + i));
        high = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(row + i + 32));
      } else {  // pixels are whole 4-byte lanes; the missing ones read as 0
        const int left = rowBytes - i;
        low = _mm256_maskload_epi32(reinterpret_cast<const int*>(row + i), lanesOf(left, 0));
        high = _mm256_maskload_epi32(reinterpret_cast<const int*>(row + i + 32), lanesOf(left, 32));
      }
      const uint32_t lowBits = uint32_t(_mm256_movemask_epi8(_mm256_cmpeq_epi8(low, full)));
      const uint32_t highBits = uint32_t(_mm256_movemask_epi8(_mm256_cmpeq_epi8(high, full)));
      setWord(live, k, uint64_t(highBits) << 32 | lowBits);
    }
    setWrappedPixels(live, rowBytes);
  }

  QUINTEL_AVX2 static __m256i loadWords(const unsigned char* p) {
    return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
  }
  QUINTEL_AVX2 static void storeWords(unsigned char* p, __m256i v) {
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), v);
  }

  QUINTEL_AVX2 static void sumAcross(const unsigned char* live, int rowBytes, unsigned char* sums) {
    const size_t plane = planeBytes(rowBytes);
    for (int k = 0; k < wordCount(rowBytes); k += 4) {
      const __m256i cells = loadWords(live + 8 * k);
      const __m256i before = loadWords(live + 8 * k - 8);
      const __m256i after = loadWords(live + 8 * k + 8);
      const __m256i left =
          _mm256_or_si256(_mm256_slli_epi64(cells, 4), _mm256_srli_epi64(before, 60));
      const __m256i right =
          _mm256_or_si256(_mm256_srli_epi64(cells, 4), _mm256_slli_epi64(after, 60));
      const __m256i leftOrCells = _mm256_xor_si256(left, cells);
      storeWords(sums + 8 * k, _mm256_xor_si256(leftOrCells, right));
      storeWords(sums + plane + 8 * k, _mm256_or_si256(_mm256_and_si256(left, cells),
                                                       _mm256_and_si256(leftOrCells, right)));
    }
  }

  // 32 bits to 32 bytes: 0xFF where the bit is set, else 0.
  QUINTEL_AVX2 static __m256i spreadBits(uint32_t bits) {
    const __m256i byteOfBit = _mm256_setr_epi8(0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 1, 1, 1,  //
                                               2, 2, 2, 2, 2, 2, 2, 2, 3, 3, 3, 3, 3, 3, 3, 3);
    const __m256i bitOfByte = _mm256_set1_epi64x(int64_t(0x8040201008040201));
    const __m256i spread = _mm256_shuffle_epi8(_mm256_set1_epi32(int(bits)), byteOfBit);
    return _mm256_cmpeq_epi8(_mm256_and_si256(spread, bitOfByte), bitOfByte);
  }

  QUINTEL_AVX2 static void writeNext(const unsigned char* above, const unsigned char* here,
                                     const unsigned char* below, const unsigned char* live,
                                     int rowBytes, unsigned char* row) {
    const size_t plane = planeBytes(rowBytes);
    const int words = wordCount(rowBytes);
    const __m256i alphaBits = _mm256_set1_epi64x(int64_t(0x8888888888888888u));
    alignas(32) uint64_t next[4];
    for (int k = 0; k < words; k += 4) {
      const size_t at = size_t(8 * k);
      const __m256i onesAbove = loadWords(above + at), onesHere = loadWords(here + at),
                    onesBelow = loadWords(below + at);
      const __m256i twosAbove = loadWords(above + plane + at),
                    twosHere = loadWords(here + plane + at),
                    twosBelow = loadWords(below + plane + at);
      const __m256i onesAH = _mm256_xor_si256(onesAbove, onesHere);
      const __m256i odd = _mm256_xor_si256(onesAH, onesBelow);
      const __m256i carry = _mm256_or_si256(_mm256_and_si256(onesAbove, onesHere),
                                            _mm256_and_si256(onesAH, onesBelow));
      const __m256i twosAH = _mm256_xor_si256(twosAbove, twosHere);
      const __m256i twosOdd = _mm256_xor_si256(twosAH, twosBelow);
      const __m256i twosMajority = _mm256_or_si256(_mm256_and_si256(twosAbove, twosHere),
                                                   _mm256_and_si256(twosAH, twosBelow));
      // As on AVX-512: exactly one pair on top of odd makes T = 3, two make 4.
      const __m256i onePair = _mm256_andnot_si256(twosMajority, _mm256_xor_si256(twosOdd, carry));
      const __m256i twoPairs =
          _mm256_or_si256(_mm256_andnot_si256(twosMajority, _mm256_and_si256(twosOdd, carry)),
                          _mm256_andnot_si256(_mm256_or_si256(twosOdd, carry), twosMajority));
      const __m256i liveTwoPairs = _mm256_and_si256(twoPairs, loadWords(live + at));
      // The alpha bits are set here, once per four words, so that every
      // alpha byte comes out 255.
      const __m256i alive =
          _mm256_or_si256(_mm256_and_si256(odd, onePair), _mm256_andnot_si256(odd, liveTwoPairs));
      storeWords(reinterpret_cast<unsigned char*>(next), _mm256_or_si256(alive, alphaBits));
      for (int j = 0; j < 4 && k + j < words; ++j) {
        const int i = (k + j) * 64;
        const __m256i low = spreadBits(uint32_t(next[j]));
        const __m256i high = spreadBits(uint32_t(next[j] >> 32));
        if (rowBytes - i >= 64) {
          storeWords(row + i, low);
          storeWords(row + i + 32, high);
        } else {
          const int left = rowBytes - i;
          _mm256_maskstore_epi32(reinterpret_cast<int*>(row + i), lanesOf(left, 0), low);
          _mm256_maskstore_epi32(reinterpret_cast<int*>(row + i + 32), lanesOf(left, 32), high);
        }
      }
    }
  }
};

}  // namespace

void stepRowsPackedAvx512(const StepRows& s) { stepRowsWith<PackedKernelAvx512>(s); }
void stepRowsPackedAvx2(const StepRows& s) { stepRowsWith<PackedKernelAvx2>(s); }

#endif
