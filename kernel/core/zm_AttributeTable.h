#pragma once

#include <memory>
#include <string>
#include <vector>

// What a setter of zm_Attribute did with a value.
enum zm_AttributeSetResult {
  ZM_ATTR_REFUSED,   // the key is invalid; nothing was stored
  ZM_ATTR_ADDED,     // a new entry was made
  ZM_ATTR_REPLACED,  // the value of a live entry was overwritten
};

// A live int key is 0 or more and a live string key is non-empty; -1 and the
// empty string mark removed entries and are never found.
inline bool zm_IsLiveAttrKey(int key) { return key >= 0; }
inline bool zm_IsLiveAttrKey(const std::string& key) { return !key.empty(); }
inline int zm_AttrTombstone(int) { return -1; }
inline std::string zm_AttrTombstone(const std::string&) { return std::string(); }

// One kind of key mapped to one kind of value, as two parallel vectors that
// exist only once the first entry is made. Removed entries leave tombstones
// that later keys reuse, so slots of live entries never move.
template <class Key, class Value>
class zm_AttributePair {
 public:
  zm_AttributePair() = default;
  zm_AttributePair(const zm_AttributePair& other) { *this = other; }
  zm_AttributePair& operator=(const zm_AttributePair& other) {
    keys_ = other.keys_ ? std::make_unique<std::vector<Key>>(*other.keys_) : nullptr;
    values_ = other.values_ ? std::make_unique<std::vector<Value>>(*other.values_) : nullptr;
    return *this;
  }

  bool exists() const { return keys_ != nullptr; }
  std::size_t slotCount() const { return keys_ ? keys_->size() : 0; }
  void clear() {
    keys_.reset();
    values_.reset();
  }

  bool has(const Key& key) const { return find(key) >= 0; }

  Value get(const Key& key) const {
    const long slot = find(key);
    return slot >= 0 ? (*values_)[static_cast<std::size_t>(slot)] : Value();
  }

  bool remove(const Key& key) {
    const long slot = find(key);
    if (slot < 0) {
      return false;
    }
    (*keys_)[static_cast<std::size_t>(slot)] = zm_AttrTombstone(key);
    return true;
  }

  // Stores under a live key: overwrites its entry, or takes the first
  // tombstone, or appends.
  zm_AttributeSetResult store(const Key& key, const Value& value) {
    const long live = find(key);
    if (live >= 0) {
      (*values_)[static_cast<std::size_t>(live)] = value;
      return ZM_ATTR_REPLACED;
    }
    if (!exists()) {
      keys_ = std::make_unique<std::vector<Key>>();
      values_ = std::make_unique<std::vector<Value>>();
    }
    const std::size_t slot = takeSlot(key);
    if (slot == values_->size()) {
      values_->push_back(value);
    } else {
      (*values_)[slot] = value;
    }
    return ZM_ATTR_ADDED;
  }

 private:
  long find(const Key& key) const {
    if (!exists() || !zm_IsLiveAttrKey(key)) {
      return -1;
    }
    for (std::size_t i = 0; i < keys_->size(); ++i) {
      if ((*keys_)[i] == key) {
        return static_cast<long>(i);
      }
    }
    return -1;
  }

  std::size_t takeSlot(const Key& key) {
    for (std::size_t i = 0; i < keys_->size(); ++i) {
      if (!zm_IsLiveAttrKey((*keys_)[i])) {
        (*keys_)[i] = key;
        return i;
      }
    }
    keys_->push_back(key);
    return keys_->size() - 1;
  }

  std::unique_ptr<std::vector<Key>> keys_;
  std::unique_ptr<std::vector<Value>> values_;
};

// The six maps of one attribute holder, named by key kind then value kind
// (I int, D double, S string).
struct zm_AttributeTable {
  zm_AttributePair<int, int> ii;
  zm_AttributePair<int, double> id;
  zm_AttributePair<int, std::string> is;
  zm_AttributePair<std::string, int> si;
  zm_AttributePair<std::string, double> sd;
  zm_AttributePair<std::string, std::string> ss;

  void clear() {
    ii.clear();
    id.clear();
    is.clear();
    si.clear();
    sd.clear();
    ss.clear();
  }
};
