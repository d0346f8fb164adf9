#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

// Where the element blocks of every store in the process live: one range of
// address space reserved up front, so that a link between two elements fits
// in 32 bits (the target's offset in the range in 4-byte units). A half-edge
// solid is mostly links, and 32-bit links make its elements half the size.
//
// An element outside the range (one made on the stack) can still be linked
// to: its address is kept in a process-wide list and the link holds its index
// there, in the codes from kForeign on. Only stray elements go there; every
// store keeps its elements in the range.
namespace zm_ElementArena {

// Link code 0 is no element; codes below kForeign are offsets in the range.
constexpr uint32_t kForeign = 0xF0000000u;
constexpr std::size_t kUnit = 4;

// The start and size of the range, 0 until it is reserved.
extern std::atomic<std::uintptr_t> rangeStart;
extern std::atomic<std::size_t> rangeSize;

// Pre: bytes > 0. Post: memory of the range aligned to at least 64 bytes
// (2 MB, with huge pages asked for, from 2 MB on); throws std::bad_alloc when
// the range is full.
void* allocate(std::size_t bytes);
// Pre: memory came from allocate(bytes). Post: it is handed out again for the
// same size; from 2 MB on its pages go back to the system first.
void release(void* memory, std::size_t bytes);

// Returns pages of the range, or of a range reserved with reserve, to the
// system (whole pages inside [begin, begin + bytes) only).
void discardPages(void* begin, std::size_t bytes);
// Reserves bytes of address space that cost nothing until written; null when
// the system refuses. unreserve gives it back whole.
void* reserve(std::size_t bytes);
void unreserve(void* start, std::size_t bytes);
// Asks for huge pages in [start, start + bytes) (a hint).
void preferHugePages(void* start, std::size_t bytes);

// The offset of p in the range, or a value >= rangeSize when outside.
inline std::uintptr_t offsetOf(const void* p) {
  return reinterpret_cast<std::uintptr_t>(p) - rangeStart.load(std::memory_order_relaxed);
}
inline bool contains(const void* p) {
  return offsetOf(p) < rangeSize.load(std::memory_order_relaxed);
}

uint32_t encodeForeign(const void* p);
void* decodeForeign(uint32_t code);

inline uint32_t encode(const void* p) {
  if (p == nullptr) {
    return 0;
  }
  const std::uintptr_t offset = offsetOf(p);
  if (offset < rangeSize.load(std::memory_order_relaxed)) {
    return static_cast<uint32_t>(offset / kUnit);
  }
  return encodeForeign(p);
}

inline void* decode(uint32_t code) {
  if (code == 0) {
    return nullptr;
  }
  if (code < kForeign) {
    return reinterpret_cast<void*>(rangeStart.load(std::memory_order_relaxed) +
                                   std::uintptr_t{code} * kUnit);
  }
  return decodeForeign(code);
}

}  // namespace zm_ElementArena
