#pragma once

#include <cstdint>
#include <string>

#include "kernel/core/zm_Attribute.h"
#include "kernel/core/zm_ObjectType.h"

// The kinds of half-edge element, as stored in an element's kind byte.
enum zm_ElementKind : unsigned char {
  ZM_ELEMENT_VERTEX = 1,
  ZM_ELEMENT_HALF = 2,
  ZM_ELEMENT_EDGE = 3,
  ZM_ELEMENT_LOOP = 4,
  ZM_ELEMENT_SHELL = 5,
};

// What every half-edge element has: attributes, the object type (ZM_NONE
// unless set), an id, a mark and its kind. An element lives in one slot of
// its solid's element store for the store's whole life; erasing it only marks
// it dead (id -1) so that the slot's object can be handed out again.
//
// A solid may hold millions of elements, so the base takes 8 bytes: the
// attributes and an object type other than ZM_NONE, which few elements ever
// get, live in side tables (zm_ElementSide), with a flag bit saying the
// element has them. The attribute methods are those of zm_Attribute.
class zm_ElementBase {
 public:
  // The id of an element that is dead or not yet numbered.
  static constexpr int32_t noId = -1;

  int32_t getID() const { return id_; }
  // Ids of 0 or below are stored as noId.
  void setID(int32_t id) { id_ = id > 0 ? id : noId; }
  bool isDead() const { return id_ == noId; }

  unsigned char getType() const { return kind_; }
  void setType(unsigned char kind) { kind_ = kind; }

  void setMark() { flags_ |= kMark; }
  unsigned char getMark() const { return (flags_ & kMark) != 0 ? 1 : 0; }

  int32_t getObjectType() const;
  void setObjectType(int32_t objectType);

  // Starts the element over: no attributes, no mark, the given kind and id.
  void init(int32_t id, unsigned char kind) {
    if (hasAttributes()) {
      clearAttributes();
    }
    kind_ = kind;
    flags_ &= static_cast<unsigned char>(~kMark);
    setID(id);
  }
  // What erasing does to an element: no id, no attributes, no mark. Its links
  // stay as they were.
  void markDead();
  // Takes another element's id and mark; true when the id is a live one.
  bool copyIdFrom(const zm_ElementBase& other);

  // zm_Attribute's interface.
  bool setAttrII(int key, int value, zm_AttributeSetResult* result = nullptr);
  bool setAttrID(int key, double value, zm_AttributeSetResult* result = nullptr);
  bool setAttrIS(int key, const std::string& value, zm_AttributeSetResult* result = nullptr);
  bool setAttrSI(const std::string& key, int value, zm_AttributeSetResult* result = nullptr);
  bool setAttrSD(const std::string& key, double value, zm_AttributeSetResult* result = nullptr);
  bool setAttrSS(const std::string& key, const std::string& value,
                 zm_AttributeSetResult* result = nullptr);
  int getAttrII(int key) const;
  double getAttrID(int key) const;
  std::string getAttrIS(int key) const;
  int getAttrSI(const std::string& key) const;
  double getAttrSD(const std::string& key) const;
  std::string getAttrSS(const std::string& key) const;
  bool hasAttrII(int key) const;
  bool hasAttrID(int key) const;
  bool hasAttrIS(int key) const;
  bool hasAttrSI(const std::string& key) const;
  bool hasAttrSD(const std::string& key) const;
  bool hasAttrSS(const std::string& key) const;
  bool removeAttrII(int key);
  bool removeAttrID(int key);
  bool removeAttrIS(int key);
  bool removeAttrSI(const std::string& key);
  bool removeAttrSD(const std::string& key);
  bool removeAttrSS(const std::string& key);
  void clearAttributes();
  bool hasAttributes() const { return (flags_ & kHasAttributes) != 0; }
  const zm_AttributeTable* getAttributeTable() const;

 protected:
  zm_ElementBase() = default;
  ~zm_ElementBase() {
    if ((flags_ & (kHasAttributes | kHasObjectType)) != 0) {
      dropSideValues();
    }
  }
  // Elements are owned by their store and never copied.
  zm_ElementBase(const zm_ElementBase&) = delete;
  zm_ElementBase& operator=(const zm_ElementBase&) = delete;

  // Flag bits of the kinds, from kFirstKindFlag to 0x80.
  static constexpr unsigned char kFirstKindFlag = 0x08;
  bool hasFlag(unsigned char flag) const { return (flags_ & flag) != 0; }
  void setFlag(unsigned char flag, bool on) {
    flags_ = static_cast<unsigned char>(on ? flags_ | flag : flags_ & ~flag);
  }

 private:
  static constexpr unsigned char kMark = 0x01;
  static constexpr unsigned char kHasAttributes = 0x02;
  static constexpr unsigned char kHasObjectType = 0x04;

  zm_Attribute& attributes();
  const zm_Attribute& attributesOrNone() const;
  void dropSideValues();

  int32_t id_ = noId;
  unsigned char kind_ = 0;
  unsigned char flags_ = 0;
};

// The id of an element, or noId for none: links are compared and printed by id.
inline int32_t zm_IdOf(const zm_ElementBase* element) {
  return element != nullptr ? element->getID() : zm_ElementBase::noId;
}

// Prints "\t<name> = <id>" as a message-only report, or "\t<name> = NULL" for
// a missing link.
void zm_PrintLink(const char* name, const zm_ElementBase* element);
