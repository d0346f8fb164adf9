#pragma once
// What the tests look at and set up inside an engine: the queues, the logs
// and the snapshots that the library reaches only through its queries. Every
// one is guarded by globalLock.
#include <deque>
#include <list>
#include <map>
#include <vector>

#include "gui/core/RyEngine.h"

struct RyEngineTestAccess {
  static RyUserState& current(RyEngine* e) REQUIRES(globalLock) { return e->current; }
  static RyUserState& previous(RyEngine* e) REQUIRES(globalLock) { return e->previous; }
  static RyUserState& pending(RyEngine* e) REQUIRES(globalLock) { return e->pending; }
  static std::deque<RyInputChange>& inputLog(RyEngine* e) REQUIRES(globalLock) {
    return e->inputLog;
  }
  static std::deque<RyAwaitedKeyMessage>& awaitedKeyMessages(RyEngine* e) REQUIRES(globalLock) {
    return e->awaitedKeyMessages;
  }
  static uint64_t& inputLogged(RyEngine* e) REQUIRES(globalLock) { return e->inputLogged; }
  static bool dragLogged(RyEngine* e) REQUIRES(globalLock) { return e->dragLogged; }
  static std::vector<RyFocusRequest>& focusRequests(RyEngine* e) REQUIRES(globalLock) {
    return e->waitingFocusRequests;
  }
  static std::deque<RyEventState>& eventQueue(RyEngine* e) REQUIRES(globalLock) {
    return e->eventQueue;
  }
  static std::deque<RyStageBase*>& createQueue(RyEngine* e) REQUIRES(globalLock) {
    return e->createQueue;
  }
  static std::list<RyStageBase*>& liveStages(RyEngine* e) REQUIRES(globalLock) {
    return e->liveStages;
  }
  static std::map<plat::WindowId, RyStageBase*>& windowMap(RyEngine* e) REQUIRES(globalLock) {
    return e->windowMap;
  }
};
