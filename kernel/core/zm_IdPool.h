#pragma once

#include <cstdint>
#include <vector>

#include "kernel/core/zm_UsedBits.h"

// Hands out integer ids from a fixed first id upward and takes them back.
// The most recently freed id is handed out again before a new one is made,
// so element tables stay dense. Every id from the first to the largest ever
// given out is either in use or on the freed list.
class zm_IdPool {
 public:
  explicit zm_IdPool(int32_t firstId);

  // Forgets every id; the next new id is firstId.
  void init(int32_t firstId);

  // The most recently freed id, or one past the largest given out so far.
  // Inline: a large build asks for millions of ids in a row.
  int32_t newId() {
    if (!freed_.empty()) {
      return reuseFreedId();
    }
    ++last_;
    used_.pushBackSet();
    return last_;
  }
  // Whether newId would hand out a freed id.
  bool hasFreedIds() const { return !freed_.empty(); }
  // Pre: no freed ids, and n >= 0 more ids fit below the largest id. Post:
  // the n ids after the largest given out are in use; the first of them is
  // returned. What n calls of newId would do, in one step.
  int32_t newIdRun(int32_t n) {
    const int32_t first = last_ + 1;
    last_ += n;
    used_.appendSet(static_cast<std::size_t>(n));
    return first;
  }
  // What newId would return now.
  int32_t peekNewId() const;
  // Frees an id in use; false for any other id.
  bool eraseId(int32_t id);
  // Takes one particular freed id back into use; false unless it is freed.
  bool reserveId(int32_t id);
  bool isUsed(int32_t id) const { return inRange(id) && used_[slot(id)]; }

  // The number of ids in use.
  int32_t getSize() const;
  int32_t getFirstId() const { return first_; }

  // The smallest id in use above id, or getFirstId() - 1 when there is none.
  // An id above the range restarts at getFirstId(). Walk every id in use with
  //   for (id = pool.nextUsed(first - 1); id != first - 1; id = pool.nextUsed(id))
  int32_t nextUsed(int32_t id) const;
  // The largest id in use, or getFirstId() - 1 when none is.
  int32_t lastUsed() const;

  // Starts over with the n ids first to first + n - 1 all in use. A negative
  // n, or one that would run past the largest id, is reported and changes
  // nothing.
  void resize(int32_t n);
  void copyFrom(const zm_IdPool& other);

  // The freed ids in the order they were freed, oldest first (the last one
  // is what newId hands out next), each once.
  std::vector<int32_t> getFreedIds() const;
  // How many ids were ever handed out since the last reset: the length of
  // the in-use table, freed ids included.
  int32_t getIssuedCount() const { return static_cast<int32_t>(int64_t{last_} - first_ + 1); }

 private:
  bool inRange(int32_t id) const { return id >= first_ && id <= last_; }
  std::size_t slot(int32_t id) const { return static_cast<std::size_t>(int64_t{id} - first_); }
  // Drops stale entries from the back, so that the back is always a freed id.
  int32_t reuseFreedId();
  void trimStale();
  // Rebuilds the freed list without stale entries, in the same order.
  void compactFreed();

  int32_t first_ = 0;
  int32_t last_ = -1;               // largest id given out since the last reset
  // In the order they were freed. Reserving an id leaves its entry in place
  // as a stale one (the id is in use again, or freed later with a newer entry
  // behind it), so that reserving costs no search; newId skips stale entries,
  // and the list is compacted once they are the larger part.
  std::vector<int32_t> freed_;
  std::size_t stale_ = 0;            // stale entries in freed_
  zm_UsedBits used_;  // set for an id in use, at id - first
};
