#pragma once
// The base of a modal sub-application: while it runs it owns an engine of
// its own (with its own window thread) and drives it with a frame loop of
// its own on the application thread, nested inside the handler that opened
// it. The window that opened it is disabled meanwhile. A derived class
// builds its windows in onStart, deletes them in onEnd (its own decision to
// close) and ends the run by asking the engine to stop. A run also ends when
// its owner's window is destroyed, the outer engine stops, or a connection of
// the process is lost; onEnd then takes the windows down all the same.
#include <cstddef>
#include <memory>

class RyEngine;
class RyStageBase;

class RyModal {
 public:
  RyModal() = default;
  // Stops an engine that still runs; the member then deletes it.
  virtual ~RyModal();

  // Runs the modal to its end; nothing while it already runs. The owner (may
  // be null) is disabled for the run and enabled again after it.
  void runModal(RyStageBase* owner);

  // The modal frame loop: onStart, then passes until the engine stops.
  virtual void run();
  virtual void onStart() {}
  // Also called once the run has ended: deleting what is already deleted
  // must do nothing.
  virtual void onEnd() {}
  virtual void onFrame() {}

  // The run's engine, null while not running; runningEngine owns it.
  RyEngine* engine = nullptr;
  // The window the run was opened for (may be null), null between runs.
  RyStageBase* runOwner = nullptr;

 private:
  bool pass();
  bool ownerGone() const;
  void takeDownWhatRemains();
  // Objects deleted before the run may still be walked by the frame that
  // opened it: only what was deleted during the run is freed by its passes.
  void freeObjectsDeletedDuringRun();

  std::unique_ptr<RyEngine> runningEngine;
  RyEngine* outerEngine = nullptr;
  size_t freeMark = 0;
};

// Brings an engine's input snapshot up to date after it stood still, with no
// press left to report: the input logged meanwhile is dropped, and a button
// held now counts as held since before, on no target, so its release goes
// nowhere and it makes no press.
void refreshInputAfterPause(RyEngine* engine);
