#pragma once

#include <cstdint>

#include "kernel/solid/zm_ElementArena.h"

// A non-owning link from one element to another, in 32 bits (see
// zm_ElementArena). It reads and assigns as the pointer it stands for.
template <class Element>
class zm_ElementLink {
 public:
  zm_ElementLink() = default;
  zm_ElementLink(Element* element) : code_(zm_ElementArena::encode(element)) {}  // NOLINT

  Element* get() const { return static_cast<Element*>(zm_ElementArena::decode(code_)); }
  operator Element*() const { return get(); }  // NOLINT
  Element* operator->() const { return get(); }
  zm_ElementLink& operator=(Element* element) {
    code_ = zm_ElementArena::encode(element);
    return *this;
  }
  // Returns the element it linked to before.
  Element* exchange(Element* element) {
    Element* old = get();
    *this = element;
    return old;
  }

 private:
  uint32_t code_ = 0;
};
