#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <new>
#include <type_traits>
#include <utility>
#include <vector>

#include "kernel/solid/zm_ElementArena.h"

// The objects of one element kind, numbered by slot from 0, in blocks that
// never move: elements link to each other by pointer, so an object keeps its
// address from construction to destruction. Block 0 holds kFirst slots and
// block k >= 1 holds kFirst * 2^(k - 1), so n slots take O(log n) blocks and
// a slot's block follows from its index's highest bit. A store of millions of
// elements thus costs a few dozen allocations instead of one per element,
// and its elements lie in slot order in memory, which the walks over a whole
// store (checking, copying, writing) read in sequence.
//
// The blocks come from the element range (zm_ElementArena), where elements
// link to each other in 32 bits. An Element with a static
// releaseBlock(block, bytes) hears of each block going back.
template <class Element>
class zm_ElementBlocks {
 public:
  static_assert(alignof(Element) <= 64, "blocks are aligned to 64 bytes");
  static_assert(sizeof(Element) % zm_ElementArena::kUnit == 0,
                "links address elements in 4-byte units");

  zm_ElementBlocks() = default;
  ~zm_ElementBlocks() { clear(); }
  zm_ElementBlocks(const zm_ElementBlocks&) = delete;
  zm_ElementBlocks& operator=(const zm_ElementBlocks&) = delete;

  std::size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }

  // Pre: index < size().
  Element* at(std::size_t index) const {
    const std::size_t high = index >> kFirstBits;
    if (high == 0) {
      return blocks_[0] + index;
    }
    const std::size_t block = bitWidth(high);
    return blocks_[block] + (index - (kFirst << (block - 1)));
  }

  // Post: a new last slot holding Element(args...).
  template <class... Args>
  Element* emplaceBack(Args&&... args) {
    if (size_ == capacity()) {
      addBlock();
    }
    Element* element = at(size_);
    // The store's own making of elements (popBack and the tables' deferred free end them).
    new (element) Element(std::forward<Args>(args)...);
    ++size_;
    return element;
  }

  // Destroys the last slot's element; blocks left empty are freed.
  void popBack() {
    --size_;
    at(size_)->~Element();
    while (!blocks_.empty() && size_ <= capacityBelow(blocks_.size() - 1)) {
      freeLastBlock();
    }
  }

  // Makes room for n slots without constructing any; the memory of a block
  // is not touched before its slots are used.
  void reserve(std::size_t n) {
    while (capacity() < n) {
      addBlock();
    }
  }

  // Calls f(begin, bytes) for the raw memory of slots [from, to), one call
  // per block it spans. Pre: from <= to and room for to slots is reserved.
  template <class F>
  void forEachRange(std::size_t from, std::size_t to, F&& f) const {
    for (std::size_t block = 0; block < blocks_.size() && from < to; ++block) {
      const std::size_t first = capacityBelow(block);
      const std::size_t end = first + blockSize(block);
      if (from < end) {
        const std::size_t n = std::min(end, to) - from;
        f(static_cast<void*>(blocks_[block] + (from - first)), n * sizeof(Element));
        from += n;
      }
    }
  }

  // Destroys every element, last slot first, and frees every block.
  void clear() {
    while (size_ > 0) {
      --size_;
      at(size_)->~Element();
    }
    while (!blocks_.empty()) {
      freeLastBlock();
    }
  }

  // Calls f(element) for each slot in order, block by block.
  template <class F>
  void forEach(F&& f) const {
    std::size_t index = 0;
    for (std::size_t block = 0; block < blocks_.size() && index < size_; ++block) {
      const std::size_t n = std::min(blockSize(block), size_ - index);
      Element* element = blocks_[block];
      for (std::size_t i = 0; i < n; ++i) {
        f(element[i]);
      }
      index += n;
    }
  }

 private:
  static constexpr std::size_t kFirstBits = 5;
  static constexpr std::size_t kFirst = std::size_t{1} << kFirstBits;

  static std::size_t bitWidth(std::size_t x) {
    std::size_t width = 0;
#if defined(__GNUC__)
    width = 8 * sizeof(unsigned long long) - static_cast<std::size_t>(__builtin_clzll(x));
#else
    while (x != 0) {
      x >>= 1;
      ++width;
    }
#endif
    return width;
  }
  static std::size_t blockSize(std::size_t block) {
    return block == 0 ? kFirst : kFirst << (block - 1);
  }
  // The slots of the blocks before the given one.
  static std::size_t capacityBelow(std::size_t block) {
    return block == 0 ? 0 : kFirst << (block - 1);
  }
  std::size_t capacity() const { return capacityBelow(blocks_.size()); }

  template <class E, class = void>
  struct HearsOfRelease : std::false_type {};
  template <class E>
  struct HearsOfRelease<E, std::void_t<decltype(E::releaseBlock(nullptr, std::size_t{0}))>>
      : std::true_type {};

  void addBlock() {
    const std::size_t bytes = blockSize(blocks_.size()) * sizeof(Element);
    blocks_.reserve(blocks_.size() + 1);
    blocks_.push_back(static_cast<Element*>(zm_ElementArena::allocate(bytes)));
  }
  void freeLastBlock() {
    const std::size_t bytes = blockSize(blocks_.size() - 1) * sizeof(Element);
    if constexpr (HearsOfRelease<Element>::value) {
      Element::releaseBlock(blocks_.back(), bytes);
    }
    zm_ElementArena::release(blocks_.back(), bytes);
    blocks_.pop_back();
  }

  std::vector<Element*> blocks_;  // raw memory; slots below size_ constructed
  std::size_t size_ = 0;
};
