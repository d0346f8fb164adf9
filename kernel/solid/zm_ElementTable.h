#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "kernel/core/zm_IdPool.h"
#include "kernel/solid/zm_ElementBlocks.h"

// The store of one kind of half-edge element (vertex, half, edge, loop or
// shell): an id pool from 1 and a table that owns the element with id i in
// slot i - 1. Erasing frees the id and marks the element dead but keeps the
// object, which the next creation under that id makes ready again; so the
// table is always exactly as long as the largest id ever handed out, and a
// slot holds the same object, at the same address, for as long as it exists.
//
// Element needs a constructor from its id, init(id) (start as a new element),
// reviveWithId(id) (come back under an old id, for undo), markDead(),
// getID(), isDead(), Print() and Check().
template <class Element>
class zm_ElementTable {
 public:
  zm_ElementTable() = default;
  ~zm_ElementTable() { clear(); }
  zm_ElementTable(const zm_ElementTable&) = delete;
  zm_ElementTable& operator=(const zm_ElementTable&) = delete;

  bool hasId(int32_t id) const { return pool_.isUsed(id); }
  // Only this table's own object for an id in use: an element of another
  // store with the same id, or a dead one, is not live here.
  bool has(const Element* element) const {
    return element != nullptr && hasId(element->getID()) && slotOf(element->getID()) == element;
  }
  Element* byId(int32_t id) const { return hasId(id) ? slotOf(id) : nullptr; }
  // The live element after the given one in id order; the first for null
  // (and for a dead element); null after the last.
  Element* next(const Element* element) const {
    return byId(pool_.nextUsed(element != nullptr ? element->getID() : 0));
  }
  Element* last() const { return byId(pool_.lastUsed()); }
  int32_t count() const { return pool_.getSize(); }

  // Pre: none. Post: the element of the pool's next id (the most recently
  // freed first), live and started over as a new element would be.
  Element* create() { return place(pool_.newId(), false); }
  // Pre: n >= 0. Post: n new elements under consecutive new ids, the first of
  // which is returned, constructed in their blocks in one run; 0, and nothing
  // made, when the pool has freed ids to hand out first (create them one by
  // one then).
  int32_t createRun(int32_t n) {
    if (pool_.hasFreedIds()) {
      return 0;
    }
    const int32_t first = pool_.newIdRun(n);
    slots_.reserve(slots_.size() + static_cast<std::size_t>(n));
    for (int32_t id = first; id < first + n; ++id) {
      slots_.emplaceBack(id);
    }
    return first;
  }
  // As createRun, but the elements are only planned: their ids are taken and
  // their slots' memory reserved, so that their addresses are known (slot),
  // and makeNext makes them, in slot order, one by one. Pre: nothing else
  // touches the table until the last is made.
  int32_t planRun(int32_t n) {
    if (pool_.hasFreedIds()) {
      return 0;
    }
    slots_.reserve(slots_.size() + static_cast<std::size_t>(n));
    return pool_.newIdRun(n);
  }
  Element* makeNext() { return slots_.emplaceBack(static_cast<int32_t>(slots_.size() + 1)); }
  // Pre: the id was handed out before and is free now, else null and nothing
  // changes. Post: the old object of the id is live again as its kind's
  // reviveWithId leaves it.
  Element* createWithId(int32_t id) { return pool_.reserveId(id) ? place(id, true) : nullptr; }
  // Pre: the id is in use, else false. Post: the id is free and its element
  // dead, with its links untouched.
  bool erase(int32_t id) {
    if (!pool_.eraseId(id)) {
      return false;
    }
    slotOf(id)->markDead();
    return true;
  }

  // Deletes every element, from the last slot down; ids start at 1 again.
  void clear() {
    pool_.init(1);
    slots_.clear();
  }
  // Makes the table exactly n slots long with ids 1 to n in use and none
  // freed: new slots get new elements numbered by their slot, a dead element
  // in a kept slot starts over under its slot's id, surplus slots are
  // deleted. A negative n changes nothing.
  void resize(int32_t n) {
    if (n < 0) {
      return;
    }
    setLength(static_cast<std::size_t>(n));
    int32_t id = 0;
    slots_.forEach([&id](Element& element) {
      ++id;
      if (element.isDead()) {
        element.init(id);
      }
    });
    pool_.resize(n);
  }
  // Makes this table as long as the other with a copy of its pool; every
  // element takes the id and mark of the other's element in its slot. The
  // rest of each element is the caller's to copy.
  void copyIdsFrom(const zm_ElementTable& other) {
    setLength(other.slots_.size());
    pool_.copyFrom(other.pool_);
    std::size_t i = 0;
    slots_.forEach([&](Element& element) { element.copyIdFrom(*other.slots_.at(i++)); });
  }

  // Prints the element of the id, or every live one for -1. False for any
  // other id.
  bool print(int32_t id) const {
    if (id == -1) {
      slots_.forEach([](const Element& element) {
        if (!element.isDead()) {
          element.Print();
        }
      });
      return true;
    }
    if (!hasId(id)) {
      return false;
    }
    slotOf(id)->Print();
    return true;
  }
  // Checks the element of the id, or every live one for -1 (all of them,
  // whatever the first findings). Sets known to false for any other id.
  bool check(int32_t id, bool& known) const {
    known = true;
    if (id == -1) {
      bool sound = true;
      slots_.forEach([&sound](const Element& element) {
        if (!element.isDead() && !element.Check()) {
          sound = false;
        }
      });
      return sound;
    }
    known = hasId(id);
    return known && slotOf(id)->Check();
  }
  // True when both tables hold equal live elements in id order.
  bool compare(const zm_ElementTable& other) const {
    const Element* theirs = other.next(nullptr);
    for (const Element* mine = next(nullptr); mine != nullptr; mine = next(mine)) {
      if (!mine->isEqual(theirs)) {
        return false;
      }
      theirs = other.next(theirs);
    }
    return theirs == nullptr;
  }

  // Makes room for n more slots than there are and calls f(begin, bytes)
  // for the raw memory of those slots (see zm_ElementBlocks::forEachRange).
  template <class F>
  void reserveMore(std::size_t n, F&& f) {
    slots_.reserve(slots_.size() + n);
    slots_.forEachRange(slots_.size(), slots_.size() + n, std::forward<F>(f));
  }

  // The number of slots, dead ones included, and a slot's object.
  int32_t length() const { return static_cast<int32_t>(slots_.size()); }
  Element* slot(int32_t index) const { return slots_.at(static_cast<std::size_t>(index)); }
  const zm_IdPool& pool() const { return pool_; }

 private:
  Element* slotOf(int32_t id) const { return slots_.at(static_cast<std::size_t>(id - 1)); }

  Element* place(int32_t id, bool revive) {
    if (static_cast<std::size_t>(id) > slots_.size()) {
      return slots_.emplaceBack(id);
    }
    Element* element = slotOf(id);
    if (revive) {
      element->reviveWithId(id);
    } else {
      element->init(id);
    }
    return element;
  }

  void setLength(std::size_t n) {
    while (slots_.size() > n) {
      slots_.popBack();
    }
    slots_.reserve(n);
    while (slots_.size() < n) {
      slots_.emplaceBack(static_cast<int32_t>(slots_.size() + 1));
    }
  }

  zm_IdPool pool_{1};
  zm_ElementBlocks<Element> slots_;  // the element of id i at i - 1
};
