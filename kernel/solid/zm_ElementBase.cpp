#include "kernel/solid/zm_ElementBase.h"

#include "kernel/core/zm_ReportError.h"
#include "kernel/solid/zm_ElementSide.h"

namespace {

zm_ElementSide<zm_Attribute>& attributeSide() {
  static auto* const side = new zm_ElementSide<zm_Attribute>;
  return *side;
}

zm_ElementSide<int32_t>& objectTypeSide() {
  static auto* const side = new zm_ElementSide<int32_t>;
  return *side;
}

}  // namespace

int32_t zm_ElementBase::getObjectType() const {
  return hasFlag(kHasObjectType) ? *objectTypeSide().find(this) : ZM_NONE;
}

void zm_ElementBase::setObjectType(int32_t objectType) {
  if (objectType == ZM_NONE) {
    if (hasFlag(kHasObjectType)) {
      objectTypeSide().erase(this);
      setFlag(kHasObjectType, false);
    }
    return;
  }
  objectTypeSide().get(this) = objectType;
  setFlag(kHasObjectType, true);
}

void zm_ElementBase::markDead() {
  id_ = noId;
  clearAttributes();
  flags_ &= static_cast<unsigned char>(~kMark);
}

bool zm_ElementBase::copyIdFrom(const zm_ElementBase& other) {
  id_ = other.id_;
  setFlag(kMark, other.hasFlag(kMark));
  return id_ != noId;
}

void zm_ElementBase::dropSideValues() {
  if (hasFlag(kHasAttributes)) {
    attributeSide().erase(this);
  }
  if (hasFlag(kHasObjectType)) {
    objectTypeSide().erase(this);
  }
}

// The element's table, made (empty) on first use, as a zm_Attribute makes
// its table on the first set.
zm_Attribute& zm_ElementBase::attributes() {
  zm_Attribute& table = attributeSide().get(this);
  setFlag(kHasAttributes, true);
  return table;
}

const zm_Attribute& zm_ElementBase::attributesOrNone() const {
  static const zm_Attribute* const none = new zm_Attribute;
  return hasAttributes() ? *attributeSide().find(this) : *none;
}

void zm_ElementBase::clearAttributes() {
  if (hasAttributes()) {
    attributeSide().find(this)->clearAttributes();
  }
}

const zm_AttributeTable* zm_ElementBase::getAttributeTable() const {
  return attributesOrNone().getAttributeTable();
}

// A set makes the table, as it does in a zm_Attribute; a remove on an element
// without one works on an empty table and leaves none behind.
bool zm_ElementBase::setAttrII(int key, int value, zm_AttributeSetResult* result) {
  return attributes().setAttrII(key, value, result);
}
bool zm_ElementBase::setAttrID(int key, double value, zm_AttributeSetResult* result) {
  return attributes().setAttrID(key, value, result);
}
bool zm_ElementBase::setAttrIS(int key, const std::string& value, zm_AttributeSetResult* result) {
  return attributes().setAttrIS(key, value, result);
}
bool zm_ElementBase::setAttrSI(const std::string& key, int value, zm_AttributeSetResult* result) {
  return attributes().setAttrSI(key, value, result);
}
bool zm_ElementBase::setAttrSD(const std::string& key, double value,
                               zm_AttributeSetResult* result) {
  return attributes().setAttrSD(key, value, result);
}
bool zm_ElementBase::setAttrSS(const std::string& key, const std::string& value,
                               zm_AttributeSetResult* result) {
  return attributes().setAttrSS(key, value, result);
}

int zm_ElementBase::getAttrII(int key) const { return attributesOrNone().getAttrII(key); }
double zm_ElementBase::getAttrID(int key) const { return attributesOrNone().getAttrID(key); }
std::string zm_ElementBase::getAttrIS(int key) const { return attributesOrNone().getAttrIS(key); }
int zm_ElementBase::getAttrSI(const std::string& key) const {
  return attributesOrNone().getAttrSI(key);
}
double zm_ElementBase::getAttrSD(const std::string& key) const {
  return attributesOrNone().getAttrSD(key);
}
std::string zm_ElementBase::getAttrSS(const std::string& key) const {
  return attributesOrNone().getAttrSS(key);
}

bool zm_ElementBase::hasAttrII(int key) const { return attributesOrNone().hasAttrII(key); }
bool zm_ElementBase::hasAttrID(int key) const { return attributesOrNone().hasAttrID(key); }
bool zm_ElementBase::hasAttrIS(int key) const { return attributesOrNone().hasAttrIS(key); }
bool zm_ElementBase::hasAttrSI(const std::string& key) const {
  return attributesOrNone().hasAttrSI(key);
}
bool zm_ElementBase::hasAttrSD(const std::string& key) const {
  return attributesOrNone().hasAttrSD(key);
}
bool zm_ElementBase::hasAttrSS(const std::string& key) const {
  return attributesOrNone().hasAttrSS(key);
}

namespace {

// A remove on an element without a table: what an empty zm_Attribute does.
template <class Remove>
bool removeFromNone(Remove remove) {
  zm_Attribute none;
  return remove(none);
}

}  // namespace

#define ZM_ELEMENT_REMOVE(Name, KeyType)                                               \
  bool zm_ElementBase::Name(KeyType key) {                                             \
    if (hasAttributes()) {                                                             \
      return attributes().Name(key);                                                   \
    }                                                                                  \
    return removeFromNone([&key](zm_Attribute& none) { return none.Name(key); });      \
  }
ZM_ELEMENT_REMOVE(removeAttrII, int)
ZM_ELEMENT_REMOVE(removeAttrID, int)
ZM_ELEMENT_REMOVE(removeAttrIS, int)
ZM_ELEMENT_REMOVE(removeAttrSI, const std::string&)
ZM_ELEMENT_REMOVE(removeAttrSD, const std::string&)
ZM_ELEMENT_REMOVE(removeAttrSS, const std::string&)
#undef ZM_ELEMENT_REMOVE

void zm_PrintLink(const char* name, const zm_ElementBase* element) {
  if (element != nullptr) {
    zm_ReportMessage(zm_FormatString("\t%s = %d", name, element->getID()));
  } else {
    zm_ReportMessage(zm_FormatString("\t%s = NULL", name));
  }
}
