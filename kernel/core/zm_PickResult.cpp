/*
 * Keeps each hit as one entry in three parallel vectors; push and clear change all three together,
 * so the size of models bounds the index into each of them.
 */
#include "kernel/core/zm_PickResult.h"

#include <cstddef>

void zm_PickResult::push(zm_Model* model, int id, zm_ObjectType type) {
  models.push_back(model);
  ids.push_back(id);
  types.push_back(type);
}

void zm_PickResult::clear() {
  models.clear();
  ids.clear();
  types.clear();
}

zm_Model* zm_PickResult::getModel(int i) const { return inRange(i) ? models[std::size_t(i)] : nullptr; }

int zm_PickResult::getID(int i) const { return inRange(i) ? ids[std::size_t(i)] : -1; }

zm_ObjectType zm_PickResult::getType(int i) const { return inRange(i) ? types[std::size_t(i)] : ZM_NONE; }
