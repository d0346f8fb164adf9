// The list of stray elements (those outside the element range) that links
// point at: a link holds kForeign plus the element's place in the list.
#include <mutex>
#include <new>
#include <unordered_map>
#include <vector>

#include "kernel/solid/zm_ElementArena.h"
#include "kernel/solid/zm_ForkSafeLock.h"
#include "kernel/solid/zm_Lasting.h"

namespace zm_ElementArena {

std::atomic<std::size_t> strayCount{0};

namespace {

constexpr uint32_t kNoPlace = 0xFFFFFFFFu;
constexpr std::size_t kPlaces = std::size_t{0xFFFFFFFFu - kForeign};

// A place holds its element's address, or, while free, the next free place
// shifted left by one with the low bit set (addresses of elements are even).
struct Strays {
  zm_ForkSafeLock lock;
  std::vector<std::uintptr_t> places;
  uint32_t firstFree = kNoPlace;
  std::unordered_map<const void*, uint32_t> codes;
};

Strays& strays() {
  // Never freed: elements of solids destroyed during exit still reach it.
  static zm_Lasting<Strays> instance;
  return *instance;
}

uint32_t takePlace(Strays& s, const void* p) {
  uint32_t place = s.firstFree;
  if (place != kNoPlace) {
    s.firstFree = static_cast<uint32_t>(s.places[place] >> 1);
  } else {
    if (s.places.size() >= kPlaces) {
      throw std::bad_alloc();
    }
    place = static_cast<uint32_t>(s.places.size());
    s.places.push_back(0);
  }
  s.places[place] = reinterpret_cast<std::uintptr_t>(p);
  return place;
}

// With every stray gone the list starts over empty: a run of millions of
// strays leaves nothing behind.
void freePlace(Strays& s, uint32_t place) {
  if (s.codes.empty()) {
    std::vector<std::uintptr_t>().swap(s.places);
    std::unordered_map<const void*, uint32_t>().swap(s.codes);
    s.firstFree = kNoPlace;
    return;
  }
  s.places[place] = (std::uintptr_t{s.firstFree} << 1) | 1;
  s.firstFree = place;
  if (s.codes.size() < s.codes.bucket_count() / 8) {
    s.codes.rehash(0);
  }
}

}  // namespace

uint32_t encodeForeign(const void* p) {
  Strays& s = strays();
  const std::lock_guard<zm_ForkSafeLock> hold(s.lock);
  const auto known = s.codes.find(p);
  if (known != s.codes.end()) {
    return known->second;
  }
  const uint32_t code = kForeign + takePlace(s, p);
  try {
    s.codes.emplace(p, code);
  } catch (...) {
    freePlace(s, code - kForeign);
    throw;
  }
  strayCount.store(s.codes.size(), std::memory_order_relaxed);
  return code;
}

void* decodeForeign(uint32_t code) {
  Strays& s = strays();
  const std::lock_guard<zm_ForkSafeLock> hold(s.lock);
  return reinterpret_cast<void*>(s.places[code - kForeign]);
}

void forgetStray(const void* p) {
  if (contains(p)) {
    return;
  }
  Strays& s = strays();
  const std::lock_guard<zm_ForkSafeLock> hold(s.lock);
  const auto known = s.codes.find(p);
  if (known == s.codes.end()) {
    return;
  }
  const uint32_t place = known->second - kForeign;
  s.codes.erase(known);
  freePlace(s, place);
  strayCount.store(s.codes.size(), std::memory_order_relaxed);
}

std::size_t strayBytesHeld() {
  Strays& s = strays();
  const std::lock_guard<zm_ForkSafeLock> hold(s.lock);
  // A node of the map holds its key, its value and a link to the next node.
  const std::size_t node = sizeof(void*) * 2 + sizeof(uint32_t) + sizeof(std::size_t);
  return s.places.capacity() * sizeof(std::uintptr_t) +
         s.codes.bucket_count() * sizeof(void*) + s.codes.size() * node;
}

}  // namespace zm_ElementArena
