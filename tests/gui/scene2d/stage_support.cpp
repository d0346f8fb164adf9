#include "stage_support.h"

#include "gui/core/RyGUICoreObject.h"

namespace testsupport {
namespace {

// The application engine is never deleted; at the end of a test program its
// window thread is stopped so that nothing runs while the process exits.
class StopGlobalEngine : public ::testing::Environment {
 public:
  void TearDown() override {
    freeDeletedObjects();
    if (!globalEngine) return;
    globalEngine->requestStop();
    waitUntil([] { return globalEngine->finished.load(); }, 5000);
  }
};

const auto* registered = ::testing::AddGlobalTestEnvironment(new StopGlobalEngine);

}  // namespace

std::vector<RyEventState> takeQueued(RyEngine* engine) {
  std::vector<RyEventState> out;
  RyEventState e;
  while (engine->popEvent(e)) out.push_back(e);
  return out;
}

std::vector<int> kinds(const std::vector<RyEventState>& events) {
  std::vector<int> out;
  for (const RyEventState& e : events) out.push_back(e.kind);
  return out;
}

}  // namespace testsupport
