#pragma once

#include <cstddef>
#include <vector>

#include "kernel/solid/zm_ElementArena.h"

// Makes room for n values in a working array that is kept from task to task,
// and asks for huge pages for a large one before it is first written: a
// task over millions of values then walks a few hundred huge pages instead
// of tens of thousands of small ones, each a miss in the address cache.
template <class T>
void zm_ReserveWithHugePages(std::vector<T>& values, std::size_t n) {
  constexpr std::size_t kLarge = std::size_t{4} << 20;
  if (values.capacity() >= n) {
    return;
  }
  values.reserve(n);
  if (n * sizeof(T) >= kLarge) {
    zm_ElementArena::preferHugePages(values.data(), values.capacity() * sizeof(T));
  }
}
