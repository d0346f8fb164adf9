/*
 * Tracks ids with one in-use flag per issued id and a stack of freed ones. Freeing pushes an entry
 * and clears the flag; reuse pops the back. Taking back a particular id leaves its entry buried as
 * stale, so counts subtract stale_, and the methods that take ids out of the stack trim it until
 * its back is a freed id again.
 */
#include "kernel/core/zm_IdPool.h"

#include <limits>

#include "kernel/core/zm_ReportError.h"

zm_IdPool::zm_IdPool(int32_t firstId) { init(firstId); }

void zm_IdPool::init(int32_t firstId) {
  first_ = firstId;
  // One below firstId makes the range empty, so no id counts as issued.
  last_ = firstId - 1;
  freed_.clear();
  stale_ = 0;
  used_.clear();
}

int32_t zm_IdPool::reuseFreedId() {
  const int32_t id = freed_.back();
  freed_.pop_back();
  used_.set(slot(id));
  // The pop may expose a stale entry, and peekNewId and newId trust the back unchecked.
  trimStale();
  return id;
}

int32_t zm_IdPool::peekNewId() const { return freed_.empty() ? last_ + 1 : freed_.back(); }

bool zm_IdPool::eraseId(int32_t id) {
  // Refusing an id already freed keeps it from being pushed twice and counted twice.
  if (!isUsed(id)) {
    return false;
  }
  freed_.push_back(id);
  used_.reset(slot(id));
  return true;
}

bool zm_IdPool::reserveId(int32_t id) {
  if (!inRange(id) || used_[slot(id)]) {
    return false;
  }
  used_.set(slot(id));
  ++stale_;  // its entry, the newest of the id, now names an id in use
  trimStale();
  // With 100 entries, 65 stale ones trigger the rebuild, since 65 exceeds both 64 and 50.
  if (stale_ > 64 && stale_ > freed_.size() / 2) {
    compactFreed();
  }
  return true;
}

void zm_IdPool::trimStale() {
  // The entry at the back is the newest of its id, so its flag tells whether
  // it is stale.
  while (!freed_.empty() && used_[slot(freed_.back())]) {
    freed_.pop_back();
    --stale_;
  }
}

void zm_IdPool::compactFreed() {
  freed_ = getFreedIds();
  stale_ = 0;
}

int32_t zm_IdPool::getSize() const {
  const auto freedCount = static_cast<int64_t>(freed_.size() - stale_);
  // Ids 1 to 5 with three entries, one of them stale, give 5 - 2 = 3 in use.
  return static_cast<int32_t>(int64_t{last_} - first_ + 1 - freedCount);
}

int32_t zm_IdPool::nextUsed(int32_t id) const {
  if (id > last_) {
    return first_;
  }
  if (id == last_) {
    return first_ - 1;
  }
  // An id below the range starts at slot 0, as its own slot would be negative and wrap.
  const std::size_t next = used_.nextSet(id < first_ ? 0 : slot(id) + 1);
  return next < used_.size() ? static_cast<int32_t>(int64_t{first_} + static_cast<int64_t>(next))
                             : first_ - 1;
}

int32_t zm_IdPool::lastUsed() const {
  const std::size_t last = used_.lastSetBefore(used_.size());
  return last < used_.size() ? static_cast<int32_t>(int64_t{first_} + static_cast<int64_t>(last))
                             : first_ - 1;
}

void zm_IdPool::resize(int32_t n) {
  if (n < 0 || int64_t{first_} + n - 1 > std::numeric_limits<int32_t>::max()) {
    zm_ReportError("zm_IdPool", "resize", 1, "Size Error.");
    return;
  }
  init(first_);
  last_ = first_ + n - 1;
  used_.appendSet(static_cast<std::size_t>(n));
}

void zm_IdPool::copyFrom(const zm_IdPool& other) {
  first_ = other.first_;
  last_ = other.last_;
  freed_ = other.freed_;
  stale_ = other.stale_;
  used_ = other.used_;
}

std::vector<int32_t> zm_IdPool::getFreedIds() const {
  // Walking from the back, the first entry met of a freed id is its newest,
  // the one that counts.
  zm_UsedBits notMet;
  notMet.appendSet(used_.size());
  std::vector<int32_t> ids;
  ids.reserve(freed_.size() - stale_);
  // For entries 5, 7, 5 with both ids free, the walk collects 5, 7 and the final reversal returns
  // 7, 5.
  for (auto it = freed_.rbegin(); it != freed_.rend(); ++it) {
    const std::size_t at = slot(*it);
    if (!used_[at] && notMet[at]) {
      notMet.reset(at);
      ids.push_back(*it);
    }
  }
  return std::vector<int32_t>(ids.rbegin(), ids.rend());
}
