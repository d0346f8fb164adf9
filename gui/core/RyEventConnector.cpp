#include "gui/core/RyEventConnector.h"

#include <map>
#include <set>

#include "gui/core/Ry2DLink.h"
#include "gui/core/Ry3DLink.h"
#include "gui/core/RyStageBase.h"
#include "gui/core/RyWidget.h"

namespace {

// Target -> connector; equal keys keep their insertion order. Built on first
// use and never destroyed, so that connectors destroyed at exit can still
// leave them. They belong to the application thread.
template <class Target>
std::multimap<const Target*, RyEventConnector*>& connectorMap() {
  static auto* map = new std::multimap<const Target*, RyEventConnector*>;
  return *map;
}

std::set<const RyEventConnector*>& registered() {
  static auto* set = new std::set<const RyEventConnector*>;  // never deleted: as the maps above
  return *set;
}

template <class Target>
void registerIn(const Target* target, RyEventConnector* connector) {
  connectorMap<Target>().emplace(target, connector);
  registered().insert(connector);
}

template <class Target>
void unregisterFrom(RyEventConnector* connector) {
  auto& map = connectorMap<Target>();
  for (auto it = map.begin(); it != map.end();)
    it = it->second == connector ? map.erase(it) : std::next(it);
}

template <class Target>
void appendConnectorsOf(const Target* target, std::vector<RyEventConnector*>& out) {
  auto range = connectorMap<Target>().equal_range(target);
  for (auto it = range.first; it != range.second; ++it) out.push_back(it->second);
}

}  // namespace

RyEventConnector::RyEventConnector(RyStageBase* stage) {
  init();
  registerIn(stage, this);
}

RyEventConnector::RyEventConnector(Ry2DItemBase* item) {
  init();
  registerIn(item, this);
}

RyEventConnector::RyEventConnector(Ry3DItemBase* item) {
  init();
  registerIn(item, this);
}

// The widget's realisation names itself in the field for its kind.
RyEventConnector::RyEventConnector(RyWidget* widget) {
  init();
  if (!widget || !widget->getRealisation()) return;
  RyEventState target;
  widget->getRealisation()->widgetTarget(target);
  if (target.stage) registerIn(target.stage, this);
  if (target.item2D) registerIn(target.item2D, this);
  if (target.item3D) registerIn(target.item3D, this);
}

RyEventConnector::~RyEventConnector() { disconnectAll(); }

void RyEventConnector::init() {
  className = "RyEventConnector";
  signals = std::make_unique<std::shared_ptr<RyEventSignal>[]>(RY_EVENT_KIND_COUNT);
}

// GCC 12 wrongly takes the empty group key that the signal builds for an
// ungrouped slot as read before it is set.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
void RyEventConnector::connect(int kind, RyEventCallback callback) {
  if (!signals || kind < 0 || kind >= RY_EVENT_KIND_COUNT) return;
  auto& signal = signals[kind];
  if (!signal) signal = std::make_shared<RyEventSignal>();
  signal->connect(callback, boost::signals2::at_back);
}
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif

void RyEventConnector::disconnectAll() {
  unregisterFrom<RyStageBase>(this);
  unregisterFrom<Ry2DItemBase>(this);
  unregisterFrom<Ry3DItemBase>(this);
  registered().erase(this);
  if (!signals) return;
  for (int kind = 0; kind < RY_EVENT_KIND_COUNT; ++kind)
    if (signals[kind]) signals[kind]->disconnect_all_slots();
  signals.reset();
}

std::shared_ptr<RyEventSignal> RyEventConnector::signalFor(int kind) const {
  if (!signals || kind < 0 || kind >= RY_EVENT_KIND_COUNT) return nullptr;
  return signals[kind];
}

bool RyEventConnector::isRegistered(const RyEventConnector* connector) {
  return registered().count(connector) != 0;
}

std::vector<RyEventConnector*> collectStageConnectors(RyStageBase* stage) {
  std::vector<RyEventConnector*> out;
  for (RyStageBase* s = stage; s; s = s->passToParent ? s->parent : nullptr)
    appendConnectorsOf(s, out);
  return out;
}

// Only the 2D side makes 2D items: a non-null item means a link.
std::vector<RyEventConnector*> collect2DItemConnectors(Ry2DItemBase* item) {
  std::vector<RyEventConnector*> out;
  for (Ry2DItemBase* i = item; i; i = link2D().eventParent(i)) appendConnectorsOf(i, out);
  return out;
}

// Only a GUI item continues to its parent; a kernel model picked in a 3D
// stage has no parent item. Only the 3D side makes 3D items: a non-null
// item means a link.
std::vector<RyEventConnector*> collect3DItemConnectors(Ry3DItemBase* item) {
  std::vector<RyEventConnector*> out;
  for (Ry3DItemBase* i = item; i;) {
    appendConnectorsOf(i, out);
    const Ry3DLink* link = the3DLink();
    i = link->isGUIItem(i) ? link->eventParent(i) : nullptr;
  }
  return out;
}
