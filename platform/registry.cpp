// The registry of windows, queues and classes, and what may be asked of it
// with its lock held.
#include <algorithm>

#include "platform/x11/state.h"

namespace plat::x11 {

Registry& registry() {
  static Registry* reg = new Registry;  // outlives every thread that may still use it at exit
  return *reg;
}

WindowRec* findWindow(Registry& reg, WindowId id) {
  auto it = reg.windows.find(id);
  return it == reg.windows.end() ? nullptr : &it->second;
}

WindowId windowOfXid(Registry& reg, Window xid) {
  auto it = reg.byXid.find(xid);
  return it == reg.byXid.end() ? 0 : it->second;
}

bool viewable(Registry& reg, const WindowRec& rec) {
  const WindowRec* r = &rec;
  while (r) {
    if (!r->mapped) return false;
    if (!r->child) return true;
    r = findWindow(reg, r->parent);
  }
  return false;  // a child whose parent is gone
}

bool inputEnabled(Registry& reg, const WindowRec& rec) {
  const WindowRec* r = &rec;
  while (r) {
    if (!r->enabled) return false;
    if (!r->child) return true;
    r = findWindow(reg, r->parent);
  }
  return false;
}

WindowId topLevelOf(Registry& reg, WindowId id) {
  WindowRec* r = findWindow(reg, id);
  while (r && r->child) {
    WindowRec* p = findWindow(reg, r->parent);
    if (!p) break;
    r = p;
  }
  return r ? r->id : 0;
}

void uniteRect(Rect& into, const Rect& add) {
  if (add.empty()) return;
  if (into.empty()) {
    into = add;
    return;
  }
  into.left = std::min(into.left, add.left);
  into.top = std::min(into.top, add.top);
  into.right = std::max(into.right, add.right);
  into.bottom = std::max(into.bottom, add.bottom);
}

bool postWindowMessage(const Message& msg) {
  Registry& reg = registry();
  std::lock_guard<std::mutex> lock(reg.mutex);
  WindowRec* rec = findWindow(reg, msg.window);
  if (!rec) return false;
  auto q = reg.queues.find(rec->owner);
  if (q == reg.queues.end()) return false;
  q->second.posted.push_back(msg);
  wake(q->second);
  return true;
}

}  // namespace plat::x11

namespace plat::x11 {

std::atomic<uint64_t>& windowLayoutCount() {
  static std::atomic<uint64_t> count{0};
  return count;
}

}  // namespace plat::x11
