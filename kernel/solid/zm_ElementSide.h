#pragma once

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <new>
#include <unordered_map>

#include "kernel/solid/zm_ElementArena.h"
#include "kernel/solid/zm_ForkSafeLock.h"

// Values that few elements of a kind have (attributes, a curve, a tag), kept
// beside the elements instead of in each of them, keyed by the element's
// address; an element keeps a flag saying it has one and drops its entry when
// it dies. Elements never move, so the address stays a valid key.
template <class Value>
class zm_ElementSide {
 public:
  // The element's value, made when it has none.
  Value& get(const void* element) {
    const std::lock_guard<zm_ForkSafeLock> hold(lock_);
    return values_[element];
  }
  // Null when the element has none.
  Value* find(const void* element) {
    const std::lock_guard<zm_ForkSafeLock> hold(lock_);
    const auto found = values_.find(element);
    return found != values_.end() ? &found->second : nullptr;
  }
  void erase(const void* element) {
    const std::lock_guard<zm_ForkSafeLock> hold(lock_);
    values_.erase(element);
  }
  std::size_t size() {
    const std::lock_guard<zm_ForkSafeLock> hold(lock_);
    return values_.size();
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
  // Any thread building a solid may hold it when another one forks.
  zm_ForkSafeLock lock_;
  // Nodes never move: a value's address holds until its erase.
  std::unordered_map<const void*, Value> values_;
};

// A value per element that many elements of a kind may have but that is made
// late (a normal, computed on the first draw): a column beside the element
// range, in pages made on the first value stored for an element of the kind
// in the page's part of the range (2 MB of elements, the alignment of large
// blocks). The value of the element with code c is at (c mod part) * 4 /
// ElementSize in its part's page, so the column takes address space only
// where the kind's elements have values, and pages cost nothing until
// written. Elements outside the range, and those of a part whose page the
// system refused, keep theirs in a side table. The element keeps the flag
// saying its value is set.
template <class Value, std::size_t ElementSize>
class zm_ElementColumn {
 public:
  // Pre: the element's value was stored and not forgotten since.
  Value* find(const void* element) {
    const uint32_t code = zm_ElementArena::rangeCode(element);
    Value* page = code != 0 ? pages_[code >> kPartBits].load(std::memory_order_acquire) : nullptr;
    return isPage(page) ? page + indexOf(code) : aside_.find(element);
  }
  // Sets the element's value, made anew in its place.
  Value& store(const void* element, const Value& value) {
    const uint32_t code = zm_ElementArena::rangeCode(element);
    Value* page = code != 0 ? pageOf(code >> kPartBits) : nullptr;
    if (isPage(page)) {
      return *new (page + indexOf(code)) Value(value);
    }
    return aside_.get(element) = value;
  }
  // The element died: an entry outside the column goes.
  void forget(const void* element) {
    const uint32_t code = zm_ElementArena::rangeCode(element);
    if (code == 0 || !isPage(pages_[code >> kPartBits].load(std::memory_order_acquire))) {
      aside_.erase(element);
    }
  }
  // A block of elements went back to the range: the pages of the parts it
  // covered whole go back to the system, and the memory its values took in
  // the others.
  void release(const void* block, std::size_t bytes) {
    const uint32_t first = zm_ElementArena::rangeCode(block);
    if (first == 0) {
      return;
    }
    const uint32_t end = first + static_cast<uint32_t>(bytes / zm_ElementArena::kUnit);
    for (uint32_t part = first >> kPartBits; part <= (end - 1) >> kPartBits; ++part) {
      const uint32_t partFirst = part << kPartBits;
      const uint32_t partEnd = partFirst + kPartCodes;
      if (first <= partFirst && end >= partEnd) {
        dropPage(part);
      } else if (Value* page = pages_[part].load(std::memory_order_acquire); isPage(page)) {
        Value* from = page + indexAt(std::max(first, partFirst) - partFirst);
        Value* to = page + indexAt(std::min(end, partEnd) - partFirst);
        zm_ElementArena::discardPages(from, static_cast<std::size_t>(to - from) * sizeof(Value));
      }
    }
  }

 private:
  static constexpr int kPartBits = 19;
  static constexpr uint32_t kPartCodes = uint32_t{1} << kPartBits;
  static constexpr std::size_t kParts = zm_ElementArena::kForeign >> kPartBits;
  static constexpr std::size_t kPageBytes =
      (std::size_t{kPartCodes} * zm_ElementArena::kUnit / ElementSize + 1) * sizeof(Value);

  static Value* refused() { return reinterpret_cast<Value*>(alignof(Value)); }
  static bool isPage(const Value* page) { return page != nullptr && page != refused(); }
  // The place of the value of an element that lies the given number of codes
  // into its part.
  static std::size_t indexAt(uint32_t codes) {
    return std::size_t{codes} * zm_ElementArena::kUnit / ElementSize;
  }
  static std::size_t indexOf(uint32_t code) { return indexAt(code & (kPartCodes - 1)); }

  // The part's page, made on first use; refused() when the system has no
  // room for it (the part's values then stay aside until its elements go).
  Value* pageOf(uint32_t part) {
    Value* page = pages_[part].load(std::memory_order_acquire);
    if (page != nullptr) {
      return page;
    }
    Value* made = static_cast<Value*>(zm_ElementArena::reserve(kPageBytes));
    Value* wanted = made != nullptr ? made : refused();
    if (pages_[part].compare_exchange_strong(page, wanted, std::memory_order_acq_rel)) {
      return wanted;
    }
    if (made != nullptr) {
      zm_ElementArena::unreserve(made, kPageBytes);
    }
    return page;
  }

  void dropPage(uint32_t part) {
    Value* page = pages_[part].exchange(nullptr, std::memory_order_acq_rel);
    if (isPage(page)) {
      zm_ElementArena::unreserve(page, kPageBytes);
    }
  }

  std::atomic<Value*> pages_[kParts] = {};
  zm_ElementSide<Value> aside_;
};
