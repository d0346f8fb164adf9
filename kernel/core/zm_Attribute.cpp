/*
 * Keeps attributes in six separate pairs, one for each combination of int or string key and int,
 * double or string value, inside a table made by the first set call. The setters all go through
 * store, which checks the key and reports a refused one. The getters, has and remove calls work on
 * the pair directly and never create the table, so an object without attributes costs one null
 * pointer.
 */
#include "kernel/core/zm_Attribute.h"

#include "kernel/core/zm_ReportError.h"

zm_Attribute::~zm_Attribute() = default;

// The new object starts with a null table_, which the assignment then fills.
zm_Attribute::zm_Attribute(const zm_Attribute& other) { *this = other; }

zm_Attribute& zm_Attribute::operator=(const zm_Attribute& other) {
  if (this != &other) {
    // The copy is complete before the old table is freed, so a failed allocation leaves this
    // object as it was. A source without a table drops this one's.
    table_ = other.table_ ? std::make_unique<zm_AttributeTable>(*other.table_) : nullptr;
  }
  return *this;
}

// The member pointer picks the pair, so one body serves all six setters; method only names the
// caller in the report.
template <class Key, class Value>
bool zm_Attribute::store(zm_AttributePair<Key, Value> zm_AttributeTable::*pair, const char* method,
                         const Key& key, const Value& value, zm_AttributeSetResult* result) {
  if (!table_) {
    table_ = std::make_unique<zm_AttributeTable>();  // even for a key about to be refused
  }
  zm_AttributeSetResult outcome = ZM_ATTR_REFUSED;
  if (zm_IsLiveAttrKey(key)) {
    outcome = ((*table_).*pair).store(key, value);
  } else {
    zm_ReportError("zm_Attribute", method, 1, "Key Value Error.");
  }
  if (result != nullptr) {
    *result = outcome;
  }
  // False covers a refused key as well as a newly stored one; a caller that must tell them apart
  // passes result.
  return outcome == ZM_ATTR_REPLACED;
}

// Writes only ii: a value that setAttrID stored under the same key stays in id.
bool zm_Attribute::setAttrII(int key, int value, zm_AttributeSetResult* result) {
  return store(&zm_AttributeTable::ii, "setAttrII", key, value, result);
}

bool zm_Attribute::setAttrID(int key, double value, zm_AttributeSetResult* result) {
  return store(&zm_AttributeTable::id, "setAttrID", key, value, result);
}

bool zm_Attribute::setAttrIS(int key, const std::string& value, zm_AttributeSetResult* result) {
  return store(&zm_AttributeTable::is, "setAttrIS", key, value, result);
}

bool zm_Attribute::setAttrSI(const std::string& key, int value, zm_AttributeSetResult* result) {
  return store(&zm_AttributeTable::si, "setAttrSI", key, value, result);
}

bool zm_Attribute::setAttrSD(const std::string& key, double value, zm_AttributeSetResult* result) {
  return store(&zm_AttributeTable::sd, "setAttrSD", key, value, result);
}

bool zm_Attribute::setAttrSS(const std::string& key, const std::string& value,
                             zm_AttributeSetResult* result) {
  return store(&zm_AttributeTable::ss, "setAttrSS", key, value, result);
}

// Without a table this gives 0, which a stored value may also be; hasAttrII tells the two apart.
int zm_Attribute::getAttrII(int key) const {
  return table_ ? table_->ii.get(key) : 0;
}

double zm_Attribute::getAttrID(int key) const {
  return table_ ? table_->id.get(key) : 0.0;
}

std::string zm_Attribute::getAttrIS(int key) const {
  return table_ ? table_->is.get(key) : std::string();
}

int zm_Attribute::getAttrSI(const std::string& key) const {
  return table_ ? table_->si.get(key) : 0;
}

double zm_Attribute::getAttrSD(const std::string& key) const {
  return table_ ? table_->sd.get(key) : 0.0;
}

std::string zm_Attribute::getAttrSS(const std::string& key) const {
  return table_ ? table_->ss.get(key) : std::string();
}

bool zm_Attribute::hasAttrII(int key) const { return table_ && table_->ii.has(key); }

bool zm_Attribute::hasAttrID(int key) const { return table_ && table_->id.has(key); }

bool zm_Attribute::hasAttrIS(int key) const { return table_ && table_->is.has(key); }

bool zm_Attribute::hasAttrSI(const std::string& key) const { return table_ && table_->si.has(key); }

bool zm_Attribute::hasAttrSD(const std::string& key) const { return table_ && table_->sd.has(key); }

bool zm_Attribute::hasAttrSS(const std::string& key) const { return table_ && table_->ss.has(key); }

// False without a table, as there is nothing to remove.
bool zm_Attribute::removeAttrII(int key) { return table_ && table_->ii.remove(key); }

bool zm_Attribute::removeAttrID(int key) { return table_ && table_->id.remove(key); }

bool zm_Attribute::removeAttrIS(int key) { return table_ && table_->is.remove(key); }

bool zm_Attribute::removeAttrSI(const std::string& key) { return table_ && table_->si.remove(key); }

bool zm_Attribute::removeAttrSD(const std::string& key) { return table_ && table_->sd.remove(key); }

bool zm_Attribute::removeAttrSS(const std::string& key) { return table_ && table_->ss.remove(key); }

void zm_Attribute::clearAttributes() {
  // The table itself stays allocated, and the next set call reuses it.
  if (table_) {
    table_->clear();
  }
}
