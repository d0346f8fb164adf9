#pragma once

#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>

// Makes the pages of memory about to be written present and writable in one
// call (Linux's MADV_POPULATE_WRITE), instead of one page fault per 4 kB as
// they are first written; a build writes every byte of its new elements
// anyway, and on a virtual machine each fault is a costly trap. The pages
// keep what they hold. Without the call (older systems), nothing happens and
// the pages fault in as before. Pre: the range lies in memory of this
// process mapped readable and writable.
inline void zm_Prefault(void* begin, std::size_t bytes) {
#if defined(MADV_POPULATE_WRITE)
  if (bytes == 0) {
    return;
  }
  static const std::uintptr_t page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
  const std::uintptr_t first = reinterpret_cast<std::uintptr_t>(begin) / page * page;
  const std::uintptr_t end = (reinterpret_cast<std::uintptr_t>(begin) + bytes + page - 1) / page * page;
  madvise(reinterpret_cast<void*>(first), end - first, MADV_POPULATE_WRITE);
#else
  (void)begin;
  (void)bytes;
#endif
}

// Faults in the memory of the next n slots of an element table in bulk,
// when the elements to be made will take new slots (no freed ids to reuse).
template <class Table>
void zm_PrefaultNextSlots(Table& table, std::size_t n) {
  if (!table.pool().hasFreedIds()) {
    table.reserveMore(n, [](void* begin, std::size_t bytes) { zm_Prefault(begin, bytes); });
  }
}
