#include "kernel/core/zm_ModelList.h"

#include <algorithm>
#include <vector>

#include "kernel/core/zm_Model.h"
#include "kernel/core/zm_RenderList.h"

zm_ModelList::~zm_ModelList() { clear(); }

void zm_ModelList::append(zm_Model* model) {
  if (!model) return;
  auto place = places.find(model);
  if (place != places.end()) {
    order.splice(order.end(), order, place->second);
    return;
  }
  places.emplace(model, order.insert(order.end(), model));
  model->lists.push_back(this);
}

void zm_ModelList::remove(const zm_Model* model) {
  auto place = places.find(model);
  if (place == places.end()) return;
  zm_Model* held = *place->second;
  order.erase(place->second);
  places.erase(place);
  forgetHolder(held);
}

void zm_ModelList::clear() {
  for (zm_Model* model : order) forgetHolder(model);
  order.clear();
  places.clear();
}

// A model is in few lists, so its own record of them is searched plainly.
void zm_ModelList::forgetHolder(zm_Model* model) {
  auto& holders = model->lists;
  auto found = std::find(holders.begin(), holders.end(), this);
  if (found != holders.end()) holders.erase(found);
}

// The filers are gathered first: filing changes the model's own record of
// the lists that hold it.
void zm_ModelList::refile(zm_Model* model) {
  std::vector<zm_RenderList*> filers;
  for (const zm_ModelList* list : model->lists)
    if (list->filer && std::find(filers.begin(), filers.end(), list->filer) == filers.end())
      filers.push_back(list->filer);
  for (zm_RenderList* owner : filers) owner->refile(model);
}
