/*
 * Keeps the values that few elements have in one process-wide table keyed by element address, so
 * that the element itself stays a single word. The kHasAside bit of that word says whether a
 * record exists. Reads go through findAside() and fall back to a default when there is none, while
 * writes go through aside(), which makes the record. Clearing resets values inside the record but
 * does not remove it; that happens in dropAside(), which the destructor calls.
 */
#include "kernel/solid/zm_ElementBase.h"

#include "kernel/core/zm_ReportError.h"
#include "kernel/solid/zm_ElementSide.h"
#include "kernel/solid/zm_Lasting.h"

// The defaults match what an element without a record reads. The id and kind here count only while
// the word's field holds kIdAside or kKindAside; after a later setID(5) the id left here is stale
// and ignored.
struct zm_ElementBase::Aside {
  zm_Attribute attributes;
  int32_t id = noId;
  int32_t objectType = ZM_NONE;
  unsigned char kind = 0;
  unsigned char mark = 0;
};

namespace {

// A template because Aside is a private nested type that a free function cannot name; the members
// pass it in as the argument.
template <class Aside>
zm_ElementSide<Aside>& asides() {
  // Never freed: elements of solids destroyed during exit still reach it.
  static zm_Lasting<zm_ElementSide<Aside>> side;
  return *side;
}

}  // namespace

// The reference holds until the record is erased, since the table's nodes never move. The table's
// lock covers only the lookup, not later use of the record.
zm_ElementBase::Aside& zm_ElementBase::aside() {
  word_ |= kHasAside;
  return asides<Aside>().get(this);
}

zm_ElementBase::Aside* zm_ElementBase::findAside() const {
  // Testing the flag first spares elements without a record the lock and the hash lookup.
  return (word_ & kHasAside) != 0 ? asides<Aside>().find(this) : nullptr;
}

// Only for an element that is ending: an id or kind kept aside goes with the record, while the
// word would still point to it.
void zm_ElementBase::dropAside() {
  asides<Aside>().erase(this);
  word_ &= ~kHasAside;
}

// Pre: the word's id field is kIdAside. setAsideId() makes the record before setting that field,
// so there is no null check.
int32_t zm_ElementBase::asideId() const { return findAside()->id; }

void zm_ElementBase::setAsideId(int32_t id) {
  aside().id = id;
  // kIdAside is all 28 id bits, so the OR replaces whatever id was there. Id 268435454 still fits
  // in the word; 268435455 equals the marker and so goes aside.
  word_ |= kIdAside;
}

unsigned char zm_ElementBase::asideKind() const { return findAside()->kind; }

void zm_ElementBase::setAsideKind(unsigned char kind) {
  aside().kind = kind;
  // The marker 7 fills the three kind bits, so the OR needs no clearing first and leaves the id
  // and the kHasAside bit alone.
  word_ |= kKindAside << kKindShift;
}

unsigned char zm_ElementBase::asideMark() const {
  const Aside* record = findAside();
  return record != nullptr ? record->mark : 0;
}

void zm_ElementBase::setMark() { aside().mark = 1; }

void zm_ElementBase::clearMark() {
  if (Aside* record = findAside()) {
    record->mark = 0;
  }
}

// Counts records, not values in use: an element whose attributes and mark were cleared still
// counts.
std::size_t zm_ElementBase::countWithRecordAside() { return asides<Aside>().size(); }

int32_t zm_ElementBase::getObjectType() const {
  const Aside* record = findAside();
  return record != nullptr ? record->objectType : ZM_NONE;
}

void zm_ElementBase::setObjectType(int32_t objectType) {
  // ZM_NONE is what a missing record reads as, so it makes none; an existing record must still be
  // overwritten.
  if (objectType != ZM_NONE || findAside() != nullptr) {
    aside().objectType = objectType;
  }
}

// The id bits become 0, which is what isDead() tests. The kind, the object type and the record
// itself stay.
void zm_ElementBase::markDead() {
  setID(noId);
  if ((word_ & kHasAside) != 0) {
    clearAttributes();
    clearMark();
  }
}

// A dead source hands over noId, so the result is false. Attributes, kind and object type are not
// copied.
bool zm_ElementBase::copyIdFrom(const zm_ElementBase& other) {
  setID(other.getID());
  if (other.getMark() != 0) {
    setMark();
  } else if ((word_ & kHasAside) != 0) {
    clearMark();
  }
  return !isDead();
}

bool zm_ElementBase::hasAttributes() const {
  const Aside* record = findAside();
  return record != nullptr && record->attributes.hasAttributes();
}

const zm_AttributeTable* zm_ElementBase::getAttributeTable() const {
  const Aside* record = findAside();
  return record != nullptr ? record->attributes.getAttributeTable() : nullptr;
}

void zm_ElementBase::clearAttributes() {
  if (Aside* record = findAside()) {
    record->attributes.clearAttributes();
  }
}

// Reads on an element without a table answer as an empty zm_Attribute does.
const zm_Attribute& zm_ElementBase::attributesOrNone() const {
  // Never freed: elements read it up to the end of the program.
  static zm_Lasting<zm_Attribute> none;
  const Aside* record = findAside();
  return record != nullptr ? record->attributes : *none;
}

// Makes the record before the set runs, so a set that fails still leaves one behind.
zm_Attribute& zm_ElementBase::attributes() { return aside().attributes; }

// A set makes the table, as it does in a zm_Attribute.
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

// A remove on an element without a table answers as an empty zm_Attribute
// does, and leaves none behind.
bool zm_ElementBase::removeAttrII(int key) {
  Aside* record = findAside();
  // The temporary gives the empty answer because a remove needs a non-const object, and the shared
  // one behind attributesOrNone() must stay unchanged.
  return record != nullptr ? record->attributes.removeAttrII(key)
                           : zm_Attribute().removeAttrII(key);
}
bool zm_ElementBase::removeAttrID(int key) {
  Aside* record = findAside();
  return record != nullptr ? record->attributes.removeAttrID(key)
                           : zm_Attribute().removeAttrID(key);
}
bool zm_ElementBase::removeAttrIS(int key) {
  Aside* record = findAside();
  return record != nullptr ? record->attributes.removeAttrIS(key)
                           : zm_Attribute().removeAttrIS(key);
}
bool zm_ElementBase::removeAttrSI(const std::string& key) {
  Aside* record = findAside();
  return record != nullptr ? record->attributes.removeAttrSI(key)
                           : zm_Attribute().removeAttrSI(key);
}
bool zm_ElementBase::removeAttrSD(const std::string& key) {
  Aside* record = findAside();
  return record != nullptr ? record->attributes.removeAttrSD(key)
                           : zm_Attribute().removeAttrSD(key);
}
bool zm_ElementBase::removeAttrSS(const std::string& key) {
  Aside* record = findAside();
  return record != nullptr ? record->attributes.removeAttrSS(key)
                           : zm_Attribute().removeAttrSS(key);
}

// A link to a dead element prints -1 and a missing link prints NULL, two cases that zm_IdOf()
// reports alike.
void zm_PrintLink(const char* name, const zm_ElementBase* element) {
  if (element != nullptr) {
    zm_ReportMessage(zm_FormatString("\t%s = %d", name, element->getID()));
  } else {
    zm_ReportMessage(zm_FormatString("\t%s = NULL", name));
  }
}
