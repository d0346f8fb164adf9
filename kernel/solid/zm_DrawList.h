#pragma once

#include <algorithm>
#include <cstdint>
#include <list>
#include <vector>

// The list of one kind of element that the renderer walks, with an index
// from element id to list node so that moving an element to the end and
// taking it out cost no scan. The order is the order of appending.
//
// The elements come from one store, whose slot for an id always holds the
// same object; an element that died while listed is still found, by a scan.
// Taking out an element costs no scan otherwise.
template <class Element>
class zm_DrawList {
 public:
  using List = std::list<Element*>;

  zm_DrawList() = default;
  zm_DrawList(const zm_DrawList&) = delete;
  zm_DrawList& operator=(const zm_DrawList&) = delete;

  List& items() { return items_; }
  const List& items() const { return items_; }
  bool empty() const { return items_.empty(); }

  // Pre: the element is live (its id above 0). Post: it is listed once, last.
  void moveToEnd(Element* element) {
    remove(element);
    const auto index = static_cast<std::size_t>(element->getID() - 1);
    if (index >= nodes_.size()) {
      nodes_.resize(index + 1, items_.end());
    }
    nodes_[index] = items_.insert(items_.end(), element);
  }
  // Takes the element's node out; false when it is not listed.
  bool remove(const Element* element) {
    return element != nullptr && remove(element, element->getID());
  }
  // The same for an element that was listed under the given id (it may have
  // died since). A live element is only ever listed under its own id, since
  // a slot keeps its object; only a dead one (id -1) needs a scan.
  bool remove(const Element* element, int32_t id) {
    if (id <= 0) {
      return removeByScan(element);
    }
    const auto index = static_cast<std::size_t>(id - 1);
    if (index >= nodes_.size() || nodes_[index] == items_.end() || *nodes_[index] != element) {
      return false;
    }
    items_.erase(nodes_[index]);
    nodes_[index] = items_.end();
    return true;
  }
  void clear() {
    items_.clear();
    nodes_.clear();
  }

 private:
  bool removeByScan(const Element* element) {
    const auto node = std::find(items_.begin(), items_.end(), element);
    if (node == items_.end()) {
      return false;
    }
    std::replace(nodes_.begin(), nodes_.end(), node, items_.end());
    items_.erase(node);
    return true;
  }

  List items_;
  std::vector<typename List::iterator> nodes_;  // at id - 1; end() when not listed
};
