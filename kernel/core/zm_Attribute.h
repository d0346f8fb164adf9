#pragma once

#include <memory>
#include <string>

#include "kernel/core/zm_AttributeTable.h"

// Named values hung on a kernel object: six independent maps, one per key
// kind and value kind, named by two letters (I int, D double, S string), key
// first. A holder that never stores a value costs one null pointer.
//
// Every setter returns true only when it overwrote a live entry; a new entry
// and a refused key both return false, and the optional result tells them
// apart. Int keys below 0 and empty string keys are refused with a report.
class zm_Attribute {
 public:
  // Inline: every element of a solid is one, and a solid may have millions.
  zm_Attribute() = default;
  ~zm_Attribute();
  // A copy gets its own copy of the table.
  zm_Attribute(const zm_Attribute& other);
  zm_Attribute& operator=(const zm_Attribute& other);

  bool setAttrII(int key, int value, zm_AttributeSetResult* result = nullptr);
  bool setAttrID(int key, double value, zm_AttributeSetResult* result = nullptr);
  bool setAttrIS(int key, const std::string& value, zm_AttributeSetResult* result = nullptr);
  bool setAttrSI(const std::string& key, int value, zm_AttributeSetResult* result = nullptr);
  bool setAttrSD(const std::string& key, double value, zm_AttributeSetResult* result = nullptr);
  bool setAttrSS(const std::string& key, const std::string& value,
                 zm_AttributeSetResult* result = nullptr);

  // 0, 0.0 or the empty string for an absent key.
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

  // Leaves a tombstone that the next new key of the same map reuses.
  bool removeAttrII(int key);
  bool removeAttrID(int key);
  bool removeAttrIS(int key);
  bool removeAttrSI(const std::string& key);
  bool removeAttrSD(const std::string& key);
  bool removeAttrSS(const std::string& key);

  // Empties all six maps; the table itself stays.
  void clearAttributes();
  // Whether the table exists: from the first set on, also after clearing.
  bool hasAttributes() const { return table_ != nullptr; }

  // The table, for inspection; null before the first set.
  const zm_AttributeTable* getAttributeTable() const { return table_.get(); }

 private:
  template <class Key, class Value>
  bool store(zm_AttributePair<Key, Value> zm_AttributeTable::*pair, const char* method,
             const Key& key, const Value& value, zm_AttributeSetResult* result);

  std::unique_ptr<zm_AttributeTable> table_;
};
