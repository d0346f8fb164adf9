#pragma once

#include <cstdint>
#include <string>

#include "kernel/core/zm_Attribute.h"
#include "kernel/core/zm_ObjectType.h"
#include "kernel/solid/zm_ElementArena.h"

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
// A solid may hold millions of elements, so the base is one 32-bit word: the
// id (below 2^28 - 1: the halves of the largest closed triangle mesh the
// element range holds stay below it), the kind (below 7) and a flag saying
// the element has a record aside (zm_ElementSide) with what few elements
// have: an attribute table, an object type other than ZM_NONE, the mark
// (which no operator sets), a larger id or kind. The attribute methods are
// those of zm_Attribute.
class zm_ElementBase {
 public:
  // The id of an element that is dead or not yet numbered.
  static constexpr int32_t noId = -1;

  int32_t getID() const {
    const uint32_t id = word_ & kIdBits;
    if (id == kIdAside) {
      return asideId();
    }
    return id != 0 ? static_cast<int32_t>(id) : noId;
  }
  // Ids of 0 or below are stored as noId.
  void setID(int32_t id) {
    if (id > 0 && static_cast<uint32_t>(id) < kIdAside) {
      word_ = (word_ & ~kIdBits) | static_cast<uint32_t>(id);
    } else if (id <= 0) {
      word_ &= ~kIdBits;
    } else {
      setAsideId(id);
    }
  }
  bool isDead() const { return (word_ & kIdBits) == 0; }

  unsigned char getType() const {
    const uint32_t kind = (word_ >> kKindShift) & kKindField;
    return kind != kKindAside ? static_cast<unsigned char>(kind) : asideKind();
  }
  void setType(unsigned char kind) {
    if (kind < kKindAside) {
      word_ = (word_ & ~(kKindField << kKindShift)) | (uint32_t{kind} << kKindShift);
    } else {
      setAsideKind(kind);
    }
  }

  void setMark();
  unsigned char getMark() const { return (word_ & kHasAside) != 0 ? asideMark() : 0; }

  int32_t getObjectType() const;
  void setObjectType(int32_t objectType);

  // Starts the element over: no attributes, no mark, the given kind and id.
  void init(int32_t id, unsigned char kind) {
    if ((word_ & kHasAside) != 0) {
      clearAttributes();
      clearMark();
    }
    setType(kind);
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
  bool hasAttributes() const;
  const zm_AttributeTable* getAttributeTable() const;

  // How many elements of the process have a record aside (diagnostics).
  static std::size_t countWithRecordAside();

 protected:
  zm_ElementBase() = default;
  ~zm_ElementBase() {
    if ((word_ & kHasAside) != 0) {
      dropAside();
    }
    // A link may have listed the element as a stray (one outside the range).
    if (zm_ElementArena::strayCount.load(std::memory_order_relaxed) != 0) {
      zm_ElementArena::forgetStray(this);
    }
  }
  // Elements are owned by their store and never copied.
  zm_ElementBase(const zm_ElementBase&) = delete;
  zm_ElementBase& operator=(const zm_ElementBase&) = delete;

 private:
  struct Aside;

  static constexpr uint32_t kIdBits = (uint32_t{1} << 28) - 1;
  static constexpr uint32_t kIdAside = kIdBits;  // the id is in the record
  static constexpr int kKindShift = 28;
  static constexpr uint32_t kKindField = 7;
  static constexpr uint32_t kKindAside = 7;  // the kind is in the record
  static constexpr uint32_t kHasAside = uint32_t{1} << 31;

  int32_t asideId() const;
  void setAsideId(int32_t id);
  unsigned char asideKind() const;
  unsigned char asideMark() const;
  void clearMark();
  void setAsideKind(unsigned char kind);
  // The record, made when the element has none.
  Aside& aside();
  // Null when the element has none.
  Aside* findAside() const;
  void dropAside();
  zm_Attribute& attributes();
  const zm_Attribute& attributesOrNone() const;

  uint32_t word_ = 0;
};

// The id of an element, or noId for none: links are compared and printed by id.
inline int32_t zm_IdOf(const zm_ElementBase* element) {
  return element != nullptr ? element->getID() : zm_ElementBase::noId;
}

// Prints "\t<name> = <id>" as a message-only report, or "\t<name> = NULL" for
// a missing link.
void zm_PrintLink(const char* name, const zm_ElementBase* element);
