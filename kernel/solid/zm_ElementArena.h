#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

// Where the element blocks of every store in the process live: a range of
// link codes, so that a link between two elements fits in 32 bits (its code
// counts 4-byte units). A half-edge solid is mostly links, and 32-bit links
// make its elements half the size.
//
// The codes are backed by address space reserved in pieces, each a whole
// number of chunks of codes: the first piece on first use, more when it is
// full. Under an address-space limit (RLIMIT_AS) a piece takes only part of
// what the limit leaves, so that the rest of the program keeps most of it.
//
// An element outside the range (one made on the stack) can still be linked
// to: its address is kept in a process-wide list of strays and the link holds
// its index there, in the codes from kForeign on. Only stray elements go
// there, and each leaves the list when it dies; every store keeps its
// elements in the range.
namespace zm_ElementArena {

// Link code 0 is no element; codes below kForeign lie in the range.
constexpr uint32_t kForeign = 0xF0000000u;
constexpr std::size_t kUnit = 4;
// A piece of the range covers whole chunks of codes (16 MB each).
constexpr int kChunkBits = 22;
constexpr uint32_t kChunkCodes = uint32_t{1} << kChunkBits;
constexpr std::size_t kChunkBytes = std::size_t{kChunkCodes} * kUnit;
constexpr std::size_t kChunks = kForeign >> kChunkBits;

// The first piece's start and size (0 until it is reserved); its codes start
// at 0, so that most links encode with one subtraction.
extern std::atomic<std::uintptr_t> rangeStart;
extern std::atomic<std::size_t> rangeSize;
// For each chunk of codes, where its code 0 would lie: code c of the chunk is
// at chunkBase[c >> kChunkBits] + c * kUnit.
extern std::atomic<std::uintptr_t> chunkBase[kChunks];
// How many stray elements are listed.
extern std::atomic<std::size_t> strayCount;

// Pre: bytes > 0. Post: memory of the range aligned to at least 64 bytes
// (2 MB, with huge pages asked for, from 2 MB on); throws std::bad_alloc when
// the range cannot grow to hold it.
void* allocate(std::size_t bytes);
// Pre: memory came from allocate(bytes). Post: it is handed out again for the
// same size; from 2 MB on its pages but the first go back to the system
// first. Takes no memory and cannot fail.
void release(void* memory, std::size_t bytes) noexcept;

// Returns pages of the range, or of a range reserved with reserve, to the
// system (whole pages inside [begin, begin + bytes) only).
void discardPages(void* begin, std::size_t bytes);
// Reserves bytes of address space that cost nothing until written; null when
// the system refuses. unreserve gives it back whole.
void* reserve(std::size_t bytes);
void unreserve(void* start, std::size_t bytes);
// Asks for huge pages in [start, start + bytes) (a hint).
void preferHugePages(void* start, std::size_t bytes);
// The address space this process may still reserve, or SIZE_MAX without a
// limit.
std::size_t addressSpaceLeft();

// The code of p in the range, 0 when p lies outside it.
uint32_t rangeCodeBeyondFirst(const void* p);
inline uint32_t rangeCode(const void* p) {
  const std::uintptr_t offset =
      reinterpret_cast<std::uintptr_t>(p) - rangeStart.load(std::memory_order_relaxed);
  if (offset < rangeSize.load(std::memory_order_relaxed)) {
    return static_cast<uint32_t>(offset / kUnit);
  }
  return rangeCodeBeyondFirst(p);
}
inline bool contains(const void* p) { return p != nullptr && rangeCode(p) != 0; }
// Bytes of address space the range holds.
std::size_t reservedBytes();

uint32_t encodeForeign(const void* p);
void* decodeForeign(uint32_t code);
// The element at p died: its place in the list of strays goes.
void forgetStray(const void* p);
// What the list of strays holds in memory, for diagnostics.
std::size_t strayBytesHeld();

inline uint32_t encode(const void* p) {
  if (p == nullptr) {
    return 0;
  }
  const uint32_t code = rangeCode(p);
  return code != 0 ? code : encodeForeign(p);
}

inline void* decode(uint32_t code) {
  if (code == 0) {
    return nullptr;
  }
  if (code < kForeign) {
    return reinterpret_cast<void*>(
        chunkBase[code >> kChunkBits].load(std::memory_order_relaxed) +
        std::uintptr_t{code} * kUnit);
  }
  return decodeForeign(code);
}

}  // namespace zm_ElementArena
