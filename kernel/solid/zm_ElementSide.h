#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <new>
#include <unordered_map>

#include "kernel/solid/zm_ElementArena.h"

// Values that few elements of a kind have (attributes, a curve, a tag), kept
// beside the elements instead of in each of them, keyed by the element's
// address; an element keeps a flag saying it has one and drops its entry when
// it dies. Elements never move, so the address stays a valid key.
template <class Value>
class zm_ElementSide {
 public:
  // The element's value, made when it has none.
  Value& get(const void* element) {
    const std::lock_guard<std::mutex> hold(lock_);
    return values_[element];
  }
  // Null when the element has none.
  Value* find(const void* element) {
    const std::lock_guard<std::mutex> hold(lock_);
    const auto found = values_.find(element);
    return found != values_.end() ? &found->second : nullptr;
  }
  void erase(const void* element) {
    const std::lock_guard<std::mutex> hold(lock_);
    values_.erase(element);
  }
  // Keeps value as the element's when keep is true; otherwise drops the
  // element's entry, if it had one, so that it reads as the kind's default.
  // Returns whether the element has an entry now.
  bool assign(const void* element, bool had, bool keep, const Value& value) {
    if (keep) {
      get(element) = value;
      return true;
    }
    if (had) {
      erase(element);
    }
    return false;
  }

 private:
  std::mutex lock_;
  // Nodes never move: a value's address holds until its erase.
  std::unordered_map<const void*, Value> values_;
};

// A value per element that many elements of a kind may have but that is made
// late (a normal, computed on the first draw): a column beside the element
// range, the value of the element at offset o at o / ElementSize, whose pages
// cost nothing until written. Elements outside the range keep theirs in a
// side table. The element keeps the flag saying its value is set.
template <class Value, std::size_t ElementSize>
class zm_ElementColumn {
 public:
  // Pre: the element's value was stored and not forgotten since.
  Value* find(const void* element) {
    Value* column = inColumn(element);
    return column != nullptr ? column : aside_.find(element);
  }
  // Sets the element's value, made anew in its place.
  Value& store(const void* element, const Value& value) {
    Value* column = inColumn(element);
    if (column != nullptr) {
      return *new (column) Value(value);
    }
    return aside_.get(element) = value;
  }
  // The element died: an entry outside the column goes.
  void forget(const void* element) {
    if (!zm_ElementArena::contains(element) ||
        started_.load(std::memory_order_acquire) == nullptr) {
      aside_.erase(element);
    }
  }
  // A block of elements went back to the range: its values' pages go back to
  // the system too.
  void release(const void* block, std::size_t bytes) {
    Value* column = started_.load(std::memory_order_acquire);
    if (column != nullptr && zm_ElementArena::contains(block)) {
      const std::uintptr_t offset = zm_ElementArena::offsetOf(block);
      Value* first = column + offset / ElementSize;
      Value* end = column + (offset + bytes) / ElementSize;
      zm_ElementArena::discardPages(first, static_cast<std::size_t>(end - first) * sizeof(Value));
    }
  }

 private:
  // The element's place in the column, null outside the range.
  Value* inColumn(const void* element) {
    const std::uintptr_t offset = zm_ElementArena::offsetOf(element);
    if (offset >= zm_ElementArena::rangeSize.load(std::memory_order_relaxed)) {
      return nullptr;
    }
    Value* column = start();
    return column != nullptr ? column + offset / ElementSize : nullptr;
  }

  Value* start() {
    Value* column = started_.load(std::memory_order_acquire);
    if (column == nullptr) {
      std::call_once(once_, [this] {
        const std::size_t n =
            zm_ElementArena::rangeSize.load(std::memory_order_relaxed) / ElementSize + 1;
        started_.store(static_cast<Value*>(zm_ElementArena::reserve(n * sizeof(Value))),
                       std::memory_order_release);
      });
      column = started_.load(std::memory_order_acquire);
    }
    return column;
  }

  std::once_flag once_;
  std::atomic<Value*> started_{nullptr};
  zm_ElementSide<Value> aside_;
};
