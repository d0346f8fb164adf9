#pragma once
// The engine: its window thread, which owns every window of the engine, and
// what the frame loop works on (input snapshots, focus requests, the event
// queue, the live stages and the map from windows to stages).
#include <atomic>
#include <cstdint>
#include <deque>
#include <list>
#include <map>
#include <string>
#include <vector>

#include "gui/core/RyEventState.h"
#include "gui/core/RyString.h"
#include "gui/core/RySystemState.h"
#include "gui/core/RyThread.h"
#include "gui/core/RyUserState.h"
#include "platform/keyboard.h"
#include "platform/queue.h"
#include "platform/window.h"

class RyEventConnector;
class RyStageBase;
class Ry2DItemBase;
class Ry3DItemBase;
class RyWidget;

// Requests to a window thread: thread messages, lparam the stage concerned
// (or 0); RY_MSG_RESIZE is sent to the stage's own window instead.
enum RyThreadMessage : uint32_t {
  RY_MSG_CREATE_STAGES = 0x802,
  RY_MSG_DESTROY_STAGES = 0x803,
  RY_MSG_QUIT = 0x804,
  RY_MSG_RESIZE = 0x806,
  RY_MSG_SET_FOCUS = 0x807,
  RY_MSG_SET_CURSOR = 0x808,
  RY_MSG_ENABLE = 0x809,
  RY_MSG_DISABLE = 0x80A,
};

// Input waiting for the input poll, in the order the window thread read it:
// a change of the key table (keys and buttons, with the pointer's place), a
// move of the pointer while a button is held (a motion change) or a key
// message (its key and whether it went down, in the change).
struct RyInputChange {
  bool keyMessage = false;
  plat::KeyChange change;
  bool hasMessage = false;  // a key's change already followed by its message
  uint64_t number = 0;      // counts the changes logged: which pass may take it
};

// A key's change no longer in the log whose message is still to come: a poll
// took it, or it went to make room (dropped). Its message goes where the
// change was, before the input that came after it, or goes too.
struct RyAwaitedKeyMessage {
  plat::KeyChange change;
  uint64_t number = 0;
  bool dropped = false;
};

// The virtual keys of the mouse buttons: left, right, middle and the two extra.
inline bool isButtonKey(uint8_t virtualKey) {
  return virtualKey == 0x01 || virtualKey == 0x02 || virtualKey == 0x04 || virtualKey == 0x05 ||
         virtualKey == 0x06;
}

// Sets a key's byte in a key table as the change left it, and its generic
// modifier's.
void applyKeyChange(uint8_t keys[256], const plat::KeyChange& change);

// A key's change of the log whose message has not come yet (a release found
// out later has none).
inline bool awaitsKeyMessage(const RyInputChange& in) {
  return !in.keyMessage && !in.hasMessage && !in.change.motion && !in.change.foundLater &&
         !isButtonKey(in.change.virtualKey);
}

class RyEngine : public RyThread {
 public:
  RyEngine();  // starts the window thread
  // Closes the live stages (children first), stops the window thread and
  // waits for it.
  ~RyEngine() override;

  void requestStop() override;

  // Application thread. 1 when the stage's window exists (is gone); 0 when the
  // engine is stopping or has stopped, or the window cannot be created.
  static int openStage(RyEngine* engine, RyStageBase* stage);
  static int closeStage(RyStageBase* stage, RyEngine* engine);

  // Window thread.
  void onThreadStart() override;
  void run() override;
  void onThreadEnd() override;
  void messageLoop();
  void createPendingWindows();
  int createStageWindow(RyStageBase* stage);
  void destroyPendingWindows();
  int destroyStageWindow(RyStageBase* stage);
  intptr_t handleWindowMessage(RyStageBase* stage, const plat::Message& msg) REQUIRES(globalLock);

  // Drops every reference to a stage that is being destroyed; a stage whose
  // window could not be closed (the engine was stopping) would otherwise stay
  // listed after its memory is gone.
  void forgetStage(RyStageBase* stage);

  // Clears every reference to an object that is being destroyed (null
  // arguments match nothing): the queued events that target it, the focus
  // requests for it and the snapshot fields that name it. Application thread.
  void forgetTarget(const RyStageBase* stage, const Ry2DItemBase* item2D,
                    const Ry3DItemBase* item3D, const RyWidget* widget);
  // The same in every engine that exists: for an object that no longer knows
  // its engine (an item taken off its stage) but may still be named by one.
  static void forgetTargetEverywhere(const RyStageBase* stage, const Ry2DItemBase* item2D,
                                     const Ry3DItemBase* item3D, const RyWidget* widget);

  // Any thread; under globalLock.
  void pushEvent(RyEventState event);
  // Application thread: takes the oldest event; false when there is none.
  bool popEvent(RyEventState& event);

  // Frame steps, application thread. Each returns 1 (0 would end the loop).
  // Snapshots the pointer, buttons, keys, wheel and input-method flags and
  // finds what is under the pointer. The snapshot takes one step of the input
  // logged so far; the dispatch takes the pass's other steps.
  int pollInput();
  // Queues the events that follow from the difference of the two snapshots
  // and from the focus requests.
  int makeEvents();
  // Calls the connectors of every queued event's target, and of its parents
  // while they pass events on, flushing the dirty rectangles after each.
  // Then, while input logged before the pass's poll waits, polls its next
  // step, makes its events and dispatches them: however slow the passes,
  // every press and release waiting is seen in the pass, each in its turn.
  int dispatchEvents();
  // Forgets the input waiting for the polls (logged, and the wheel, key and
  // input-method flags): the key-state buffer shows the keys as they are.
  void dropWaitingInput();
  // Brings every live stage's dirty rectangle to its window.
  void flushDirtyRects();

  // Where the input method's composition window goes, in client pixels of
  // the focus window, and its font: written by the text box, read by the
  // window thread when a composition starts.
  int imeX() const REQUIRES(globalLock) { return ime.x; }
  int imeY() const REQUIRES(globalLock) { return ime.y; }
  void setImePoint(int x, int y) REQUIRES(globalLock);
  const RyString& imeFontFace() const REQUIRES(globalLock) { return ime.fontFace; }
  int imeFontHeight() const REQUIRES(globalLock) { return ime.fontHeight; }
  void setImeFont(RyString face, int height) REQUIRES(globalLock);
  // The last result string of the input method, written by the window
  // thread; the text box takes it (the engine keeps it empty then) or
  // empties it when it gains the focus.
  const RyString& imeResultText() const REQUIRES(globalLock) { return ime.resultText; }
  RyString takeImeResultText() REQUIRES(globalLock);
  void clearImeResultText() REQUIRES(globalLock) { ime.resultText = ""; }

  // This frame's and last frame's snapshots. The frame loop writes them in
  // the poll and the event making, under globalLock, so that every reader
  // (a widget asking for the focus, the modal loop) is seen to hold it.
  const RyUserState& currentInput() const REQUIRES(globalLock) { return current; }
  const RyUserState& previousInput() const REQUIRES(globalLock) { return previous; }
  // Keys, wheel and input-method flags left by the window thread for the
  // next poll.
  const RyUserState& pendingInput() const REQUIRES(globalLock) { return pending; }
  // The key-state buffer (atomic bytes, read without the lock) and the click
  // times (under globalLock).
  const RySystemState& systemState() const { return keysAndClicks; }
  // After a pause of the frame loop (a modal run): the snapshots show the
  // pointer's place and the buttons as they are now and no click sequence
  // goes on: a button held now is held with no target, and what was pressed
  // before the pause is not released to anything.
  void restartSnapshotsAfterPause() REQUIRES(globalLock);

  // Appends a focus request, under globalLock.
  void requestFocus(const RyFocusRequest& request);
  // The focus requests waiting for the event making.
  const std::vector<RyFocusRequest>& focusRequests() const REQUIRES(globalLock) {
    return waitingFocusRequests;
  }

  // How many changes the log of waiting input keeps for passes that do not
  // come: 16384 (tests shorten it). Past that whole inputs go, oldest first,
  // never one half of a press and its release.
  static std::atomic<size_t> inputLogCapacity;

  // The window thread's queue, the target of every thread message; 0 until
  // its loop starts. Atomic: posting to it takes no lock.
  std::atomic<plat::QueueId> windowThreadId{0};
  // The first window's stage; atomic: read without the lock.
  std::atomic<RyStageBase*> mainStage{nullptr};

  // How long the application thread waits for the window thread before the
  // call fails: 5 s (tests shorten it).
  static std::atomic<uint32_t> windowThreadWaitMs;

 private:
  bool mustStopWaiting(uint32_t start) const;
  void releaseStageWindow(RyStageBase* stage);
  void awaitWindowThreadEnd();
  void forgetWindow(plat::WindowId window) REQUIRES(globalLock);
  void handleThreadMessage(const plat::Message& msg);
  bool isLive(RyStageBase* stage) REQUIRES(globalLock);
  void copyKeyboardState(bool idle);
  void logKeyChanges(const plat::Message* taken, bool all);
  size_t changesToLog(const plat::Message* taken, bool& unloggedMessage) const;
  void logKeyMessage(uint8_t virtualKey, bool down) REQUIRES(globalLock);
  void takeImeResult(const std::string& cp932) REQUIRES(globalLock);
  void logInput(const RyInputChange& in) REQUIRES(globalLock);
  void dropLoggedInput(size_t at) REQUIRES(globalLock);
  void popLoggedInput() REQUIRES(globalLock);
  void awaitKeyMessage(const RyInputChange& in, bool dropped) REQUIRES(globalLock);
  bool repeatsWaitingPress(uint8_t virtualKey, bool down) REQUIRES(globalLock);
  bool takeLoggedInput(plat::Point& cursor, bool& placed, uint32_t& changeTime)
      REQUIRES(globalLock);
  bool inputWaitsForThisPass() REQUIRES(globalLock);
  int pollStep() REQUIRES(globalLock);
  void dispatchQueued();
  void applyToPolledKeys(const plat::KeyChange& change) REQUIRES(globalLock);
  void writeKeyState() REQUIRES(globalLock);
  bool isButtonChangeAfterMove(const plat::KeyChange& change) const REQUIRES(globalLock);
  void queueStageEvent(RyStageBase* stage, int kind, int value = 0, bool doubleClick = false);
  void paintStage(RyStageBase* stage, const plat::Message& msg) REQUIRES(globalLock);

  RyStageBase* stageAt(plat::Point screen) REQUIRES(globalLock);
  void pressButtons(RyStageBase* found, uint32_t now) REQUIRES(globalLock);
  void releaseButtons(uint32_t now) REQUIRES(globalLock);
  void hitTestStage(bool dragging) REQUIRES(globalLock);
  void hitTest2DStage(bool dragging) REQUIRES(globalLock);
  void hitTest3DStage(bool dragging) REQUIRES(globalLock);
  void pushFrom(const RyUserState& snapshot, int kind);
  void pushToFocus(const RyUserState& snapshot, int kind, const RyUserState& focus);
  void makeButtonEvents() REQUIRES(globalLock);
  void makeFocusEvents() REQUIRES(globalLock);
  void moveFocusTo(RyStageBase* stage, Ry2DItemBase* item2D, Ry3DItemBase* item3D, RyWidget* widget)
      REQUIRES(globalLock);
  bool connectorsFor(const RyEventState& event, std::vector<RyEventConnector*>& out);

  // What the window thread shares with the frame loop, under globalLock.
  struct ImeSetting {
    int x = 0, y = 0;
    RyString fontFace{"\x82\x6C\x82\x72\x20\x83\x53\x83\x56\x83\x62\x83\x4E"};  // "ＭＳ ゴシック" in CP932
    int fontHeight = 13;
    RyString resultText;
  };
  ImeSetting ime GUARDED_BY(globalLock);
  RyUserState current GUARDED_BY(globalLock);
  RyUserState previous GUARDED_BY(globalLock);
  RyUserState pending GUARDED_BY(globalLock);
  RySystemState keysAndClicks;
  // Every key and button change, drag motion and key message the window
  // thread has read and no poll has taken yet, oldest first. Each poll takes
  // one step of it and a pass all that it found waiting, so that no press,
  // release or drag position is lost however slow the passes are.
  std::deque<RyInputChange> inputLog GUARDED_BY(globalLock);
  uint64_t inputLogged GUARDED_BY(globalLock) = 0;   // changes logged so far
  uint64_t passInputEnd GUARDED_BY(globalLock) = 0;  // the last one this pass takes
  // The changes out of the log whose key messages are still to come, by
  // number. A message belongs to the oldest change of its key and direction
  // still without one, here or in the log.
  std::deque<RyAwaitedKeyMessage> awaitedKeyMessages GUARDED_BY(globalLock);
  // The window thread's key table as last read, and the table as the polls
  // have taken the log so far. The key-state buffer shows the second: a key
  // that went down since the last pass reads as down in the pass that takes
  // its press, however soon it came up, until a poll takes its release; keys
  // and buttons read as they were at each other's changes. With nothing
  // waiting the two tables are one.
  uint8_t liveKeys[256] GUARDED_BY(globalLock) = {};
  // The window thread's alone: the changes its queue read that wait for
  // their turn in the log (a key's change waits for its message), oldest
  // first, and the table as last read with them.
  std::deque<plat::KeyChange> heldBackChanges;
  uint8_t readKeys[256] = {};
  uint8_t polledKeys[256] GUARDED_BY(globalLock) = {};
  // A button whose press a poll took from the log is held: the drag's path is
  // the motions logged, each taken once in its turn. The pointer's live place
  // may be ahead of them (the window thread has yet to log its last moves),
  // and a poll that took it would see those steps out of order, or twice.
  bool dragLogged GUARDED_BY(globalLock) = false;
  std::vector<RyFocusRequest> waitingFocusRequests GUARDED_BY(globalLock);
  // windows that exist, in creation order
  std::list<RyStageBase*> liveStages GUARDED_BY(globalLock);
  std::deque<RyEventState> eventQueue GUARDED_BY(globalLock);
  std::deque<RyStageBase*> createQueue GUARDED_BY(globalLock);
  std::deque<RyStageBase*> destroyQueue GUARDED_BY(globalLock);
  std::map<plat::WindowId, RyStageBase*> windowMap GUARDED_BY(globalLock);
  // The stage whose window the window thread is creating (destroying) now,
  // under globalLock; a caller that gives up waiting clears it, and the
  // window thread then leaves the stage alone (it may be deleted).
  RyStageBase* stageInCreation GUARDED_BY(globalLock) = nullptr;
  RyStageBase* stageInDestruction GUARDED_BY(globalLock) = nullptr;

  // Tests look at the queues and logs above, and set up snapshots, through
  // it; the library has no such door.
  friend struct RyEngineTestAccess;
};

// The application engine: made by the first stage ever constructed, never
// deleted.
extern RyEngine* globalEngine;
extern bool globalEngineMade;

// The window size for a client size in a window style. Windows here carry no
// system frame, whatever their style: the sizes stay as they are.
void adjustWindowSize(uint32_t style, int& w, int& h);

// Registers one of the library's window classes; r, g, b all -1: no
// background. False when the class was registered before.
bool registerWindowClass(const char* name, bool ownDC, int r, int g, int b);

// The window procedure of every library window.
intptr_t stageWindowProc(const plat::Message& msg);

// Cuts the links from windows to a stage, so that the window thread no longer
// calls into it; the first step of a stage's destruction.
void unlinkStageFromWindowProc(RyStageBase* stage);

// Whether the calling thread holds globalLock. Window threads take the lock in
// their handlers, so no call waits for one while its caller holds it: such a
// call does what it can without waiting.
bool globalLockHeldByCaller();
// Lets go of every hold the calling thread has on globalLock; returns how many
// to take back with retakeGlobalLock.
int releaseGlobalLockWholly();
void retakeGlobalLock(int held);

// The window procedure no longer reaches any stage through this window.
void unlinkWindowFromWindowProc(plat::WindowId window);

// Appends {stage, no 2D item, the stage's widget, no 3D item} to the focus
// requests of the stage's engine; nothing without an engine.
void requestStageFocus(RyStageBase* stage);
// The same for a GUI 3D item: {its 3D stage, no 2D item, its widget, the
// item}; nothing when it is shown by no stage or the stage has no engine.
void request3DItemFocus(Ry3DItemBase* item);

// Fills an event from a snapshot: its target, coordinates, wheel, key and
// double click; target type 4 with a 2D item, else 5 with a 3D item, else 1.
void makeEventState(RyEventState& event, const RyUserState& snapshot, int kind);

// Queues the close event of a stage with its engine (application thread).
void postStageCloseEvent(RyStageBase* stage);
