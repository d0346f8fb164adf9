#pragma once
// A test program's own operator new, for tests of what runs out of memory:
// it counts the bytes handed out and not yet taken back and throws
// std::bad_alloc once they would pass heapLimit; it counts allocations, and
// fails the one numbered failingAllocation, or every one from failingFrom
// on. Include it in exactly one source file of a test program: it replaces
// the program's operator new and delete.
//
// ZM_ADDRESS_SANITIZER is set in the address sanitizer's build, whose
// allocator ends the process when memory runs out instead of throwing, and
// reserves its address space at start (so an address-space limit cannot
// stand in for the heap limit there).

#include <malloc.h>

#include <atomic>
#include <cstdlib>
#include <new>

#if defined(__SANITIZE_ADDRESS__)
#define ZM_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ZM_ADDRESS_SANITIZER 1
#endif
#endif

#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif
namespace {
std::atomic<long long> heapInUse{0};
std::atomic<long long> heapLimit{-1};  // none while negative
// Allocations counted since the count was last set to 0; the one of them
// that fails, and the first of those that all fail (none while negative).
std::atomic<long long> allocations{0};
std::atomic<long long> failingAllocation{-1};
std::atomic<long long> failingFrom{-1};
}  // namespace

void* operator new(std::size_t size) {
  const long long number = allocations++;
  const long long from = failingFrom.load();
  if (number == failingAllocation.load() || (from >= 0 && number >= from)) throw std::bad_alloc();
  void* memory = std::malloc(size == 0 ? 1 : size);
  if (!memory) throw std::bad_alloc();
  const auto bytes = static_cast<long long>(malloc_usable_size(memory));
  const long long limit = heapLimit.load();
  if (limit >= 0 && heapInUse.load() + bytes > limit) {
    std::free(memory);
    throw std::bad_alloc();
  }
  heapInUse += bytes;
  return memory;
}
void operator delete(void* memory) noexcept {
  if (!memory) return;
  heapInUse -= static_cast<long long>(malloc_usable_size(memory));
  std::free(memory);
}
void operator delete(void* memory, std::size_t) noexcept { operator delete(memory); }
