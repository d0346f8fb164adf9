#pragma once

#include <vector>

#include "kernel/core/zm_BaseObject.h"

class zm_Model;

// The hits of one pick, in the order the renderer found them: hit i is the
// model, the picked element's id and the element's type (ZM_VERTEX, ZM_EDGE
// or ZM_LOOP) at index i.
class zm_PickResult : public zm_BaseObject {
 public:
  zm_PickResult() : zm_BaseObject(ZM_PICKRESULT) {}

  void push(zm_Model* model, int id, zm_ObjectType type);
  void clear();
  int getSize() const { return int(models.size()); }
  // Null, -1 and ZM_NONE for an index out of range.
  zm_Model* getModel(int i) const;
  int getID(int i) const;
  zm_ObjectType getType(int i) const;

 private:
  bool inRange(int i) const { return i >= 0 && i < getSize(); }

  std::vector<zm_Model*> models;
  std::vector<int> ids;
  std::vector<zm_ObjectType> types;
};
