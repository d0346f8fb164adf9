#pragma once
// Binds callbacks to the events of one target: a stage, a 2D item, a 3D
// item or a widget. A connector holds one signal per event kind; a target may have any
// number of connectors, which dispatch calls in the order they were made.
#include <boost/function.hpp>
#include <boost/signals2/signal.hpp>
#include <memory>
#include <vector>

#include "gui/core/RyEventState.h"
#include "gui/core/RyGUICoreObject.h"

using RyEventCallback = boost::function<void(RyEventState)>;
using RyEventSignal = boost::signals2::signal<void(RyEventState)>;

constexpr int RY_EVENT_KIND_COUNT = 24;

class RyEventConnector : public virtual RyGUICoreObject {
 public:
  explicit RyEventConnector(RyStageBase* stage);
  explicit RyEventConnector(Ry2DItemBase* item);
  explicit RyEventConnector(Ry3DItemBase* item);
  // Bound to the widget's realisation at this moment; a connector made for
  // a widget that is not yet realised receives nothing, ever.
  explicit RyEventConnector(RyWidget* widget);
  ~RyEventConnector() override;

  // Adds a callback after the ones already connected to the kind; kinds out
  // of range are ignored.
  void connect(int kind, RyEventCallback callback);
  // Leaves the maps and drops every signal. A signal that is being emitted
  // lives on until its emission ends, calling none of its callbacks that
  // have not run yet.
  void disconnectAll();

  // The signal of a kind, shared so that a caller can keep it alive while it
  // emits; null when the kind has none or the connector is disconnected.
  std::shared_ptr<RyEventSignal> signalFor(int kind) const;
  // Whether the connector is in one of the maps; a deleted connector is not.
  static bool isRegistered(const RyEventConnector* connector);

 private:
  void init();

  // Index: RyEventKind. Null after disconnectAll.
  std::unique_ptr<std::shared_ptr<RyEventSignal>[]> signals;
};

// The connectors of a target in the order they were made, followed, while
// the target passes events to its parent, by those of the parent.
std::vector<RyEventConnector*> collectStageConnectors(RyStageBase* stage);
std::vector<RyEventConnector*> collect3DItemConnectors(Ry3DItemBase* item);
