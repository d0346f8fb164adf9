#include "kernel/core/zm_IdPool.h"

#include <algorithm>
#include <limits>

#include "kernel/core/zm_ReportError.h"

zm_IdPool::zm_IdPool(int32_t firstId) { init(firstId); }

void zm_IdPool::init(int32_t firstId) {
  first_ = firstId;
  last_ = firstId - 1;
  freed_.clear();
  used_.clear();
}

int32_t zm_IdPool::newId() {
  if (!freed_.empty()) {
    const int32_t id = freed_.back();
    freed_.pop_back();
    used_[slot(id)] = 1;
    return id;
  }
  ++last_;
  used_.push_back(1);
  return last_;
}

int32_t zm_IdPool::peekNewId() const { return freed_.empty() ? last_ + 1 : freed_.back(); }

bool zm_IdPool::eraseId(int32_t id) {
  if (!isUsed(id)) {
    return false;
  }
  freed_.push_back(id);
  used_[slot(id)] = 0;
  return true;
}

bool zm_IdPool::reserveId(int32_t id) {
  if (!inRange(id) || used_[slot(id)] != 0) {
    return false;
  }
  used_[slot(id)] = 1;
  freed_.erase(std::find(freed_.begin(), freed_.end(), id));
  return true;
}

bool zm_IdPool::isUsed(int32_t id) const { return inRange(id) && used_[slot(id)] != 0; }

int32_t zm_IdPool::getSize() const {
  return static_cast<int32_t>(int64_t{last_} - first_ + 1 - static_cast<int64_t>(freed_.size()));
}

int32_t zm_IdPool::nextUsed(int32_t id) const {
  if (id > last_) {
    return first_;
  }
  if (id == last_) {
    return first_ - 1;
  }
  for (int32_t next = id < first_ ? first_ : id + 1; next <= last_; ++next) {
    if (used_[slot(next)] != 0) {
      return next;
    }
  }
  return first_ - 1;
}

int32_t zm_IdPool::lastUsed() const {
  for (int32_t id = last_; id >= first_; --id) {
    if (used_[slot(id)] != 0) {
      return id;
    }
  }
  return first_ - 1;
}

void zm_IdPool::resize(int32_t n) {
  if (n < 0 || int64_t{first_} + n - 1 > std::numeric_limits<int32_t>::max()) {
    zm_ReportError("zm_IdPool", "resize", 1, "Size Error.");
    return;
  }
  init(first_);
  last_ = first_ + n - 1;
  used_.assign(static_cast<std::size_t>(n), 1);
}

void zm_IdPool::copyFrom(const zm_IdPool& other) {
  first_ = other.first_;
  last_ = other.last_;
  freed_ = other.freed_;
  used_ = other.used_;
}
