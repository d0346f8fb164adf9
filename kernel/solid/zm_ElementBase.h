#pragma once

#include <cstdint>

#include "kernel/core/zm_Attribute.h"
#include "kernel/core/zm_BaseObject.h"

// The kinds of half-edge element, as stored in an element's kind byte.
enum zm_ElementKind : unsigned char {
  ZM_ELEMENT_VERTEX = 1,
  ZM_ELEMENT_HALF = 2,
  ZM_ELEMENT_EDGE = 3,
  ZM_ELEMENT_LOOP = 4,
  ZM_ELEMENT_SHELL = 5,
};

// What every half-edge element has: attributes, the object type (always
// ZM_NONE), an id, a mark and its kind. An element lives in one slot of its
// solid's element store for the store's whole life; erasing it only marks it
// dead (id -1) so that the slot's object can be handed out again.
class zm_ElementBase : public zm_Attribute, public zm_BaseObject {
 public:
  // The id of an element that is dead or not yet numbered.
  static constexpr int32_t noId = -1;

  int32_t getID() const { return id_; }
  // Ids of 0 or below are stored as noId.
  void setID(int32_t id) { id_ = id > 0 ? id : noId; }
  bool isDead() const { return id_ == noId; }

  unsigned char getType() const { return kind_; }
  void setType(unsigned char kind) { kind_ = kind; }

  void setMark() { mark_ = 1; }
  unsigned char getMark() const { return mark_; }

  // Starts the element over: no attributes, no mark, the given kind and id.
  void init(int32_t id, unsigned char kind) {
    if (hasAttributes()) {
      clearAttributes();
    }
    kind_ = kind;
    mark_ = 0;
    setID(id);
  }
  // What erasing does to an element: no id, no attributes, no mark. Its links
  // stay as they were.
  void markDead();
  // Takes another element's id and mark; true when the id is a live one.
  bool copyIdFrom(const zm_ElementBase& other);

 protected:
  zm_ElementBase() : zm_BaseObject(ZM_NONE) {}
  ~zm_ElementBase() = default;
  // Elements are owned by their store and never copied.
  zm_ElementBase(const zm_ElementBase&) = delete;
  zm_ElementBase& operator=(const zm_ElementBase&) = delete;

 private:
  int32_t id_ = noId;
  unsigned char mark_ = 0;
  unsigned char kind_ = 0;
};

// The id of an element, or noId for none: links are compared and printed by id.
inline int32_t zm_IdOf(const zm_ElementBase* element) {
  return element != nullptr ? element->getID() : zm_ElementBase::noId;
}

// Prints "\t<name> = <id>" as a message-only report, or "\t<name> = NULL" for
// a missing link.
void zm_PrintLink(const char* name, const zm_ElementBase* element);
