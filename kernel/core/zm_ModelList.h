#pragma once

#include <cstddef>
#include <list>
#include <unordered_map>

class zm_Model;
class zm_RenderList;

// An ordered list of model pointers that holds each model at most once: one
// of a render list's model, light and overlay lists, or its camera slot.
// Appending a model already held moves it to the end. The list owns no
// model; it tells each model that it holds it, and a model leaving the
// world (its destructor) takes itself out of every list that holds it.
//
// A render list's model and light lists name the render list as their
// filer: a model whose shape turns into a light, or stops being one, is
// moved by it between the two (see refile).
class zm_ModelList {
 public:
  using const_iterator = std::list<zm_Model*>::const_iterator;

  zm_ModelList() = default;
  ~zm_ModelList();
  zm_ModelList(const zm_ModelList&) = delete;
  zm_ModelList& operator=(const zm_ModelList&) = delete;

  // A null model changes nothing.
  void append(zm_Model* model);
  void remove(const zm_Model* model);
  void clear();

  // The render list that files this list's models by shape; null for
  // lists that are filed by nobody (overlays, camera slots).
  void setFiler(zm_RenderList* owner) { filer = owner; }
  // Called by a model whose shape became a light or stopped being one:
  // every render list that files it moves it to the list it now belongs in.
  static void refile(zm_Model* model);

  bool contains(const zm_Model* model) const { return places.count(model) != 0; }
  std::size_t size() const { return order.size(); }
  bool empty() const { return order.empty(); }
  zm_Model* front() const { return order.empty() ? nullptr : order.front(); }
  const_iterator begin() const { return order.begin(); }
  const_iterator end() const { return order.end(); }

 private:
  void forgetHolder(zm_Model* model);

  std::list<zm_Model*> order;
  std::unordered_map<const zm_Model*, std::list<zm_Model*>::iterator> places;
  zm_RenderList* filer = nullptr;
};
