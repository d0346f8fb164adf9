// Timed animations on an injected clock: the two-pass step, loops, ends,
// restarts, the clock's wrap, and callbacks that start, stop or delete.
#include "gui/core/RyAnimation.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gui/core/RyEngine.h"
#include "gui/core/RyFrameLoop.h"
#include "gui/core/RyStageBase.h"

namespace {

uint32_t fakeNow = 0;
uint32_t fakeClock() { return fakeNow; }

// Each test sets the animation clock by hand, from 1000 on, and reads the log that make's
// callbacks write. TearDown deletes what is in owned, so a test that deletes an animation itself
// must take it out of there.
class Animations : public ::testing::Test {
 protected:
  void SetUp() override {
    RyAnimation::clock = fakeClock;
    fakeNow = 1000;
  }
  void TearDown() override {
    for (RyAnimation* a : owned) delete a;
    freeDeletedObjects();
    RyAnimation::clock = plat_clock;
  }
  // Records every end and frame call as "end p e n" / "frame p e n".
  RyAnimation* make(unsigned duration, bool looping = false) {
    auto* a = new RyAnimation;
    a->duration = duration;
    a->looping = looping;
    // The comma records the call and then returns frameResult as it stands at that moment, so a
    // test can change it after make.
    a->setFrameCallback([this](RyAnimeData d) { return record("frame", d), frameResult; });
    a->setEndCallback([this](RyAnimeData d) { return record("end", d), false; });
    owned.push_back(a);
    return a;
  }
  void record(const char* what, const RyAnimeData& d) {
    char line[80];
    snprintf(line, sizeof line, "%s %.2f %u %d", what, d.progress, d.elapsed, d.frameCount);
    log.push_back(line);
  }
  void stepAt(uint32_t now) {
    fakeNow = now;
    RyAnimation::stepAll();
  }
  // Initialised while the fixture is built, before SetUp puts fakeClock in, so it holds the clock
  // that TearDown puts back.
  uint32_t (*plat_clock)() = RyAnimation::clock;
  std::vector<RyAnimation*> owned;
  std::vector<std::string> log;
  bool frameResult = false;
};

using Log = std::vector<std::string>;

TEST_F(Animations, FramesUntilTheDurationThenOneEnd) {
  RyAnimation* a = make(1000);
  a->start();
  EXPECT_EQ(runningAnimations.size(), 1u);
  stepAt(1250);
  stepAt(1900);
  // Elapsed 2000 - 1000 reaches the duration, so this step calls the end in place of a frame and
  // counts as the third.
  stepAt(2000);
  EXPECT_EQ(log, (Log{"frame 0.25 250 1", "frame 0.90 900 2", "end 1.00 1000 3"}));
  EXPECT_TRUE(runningAnimations.empty());
  EXPECT_FALSE(a->running);
  EXPECT_EQ(a->data.frameCount, 0);
  stepAt(2100);
  EXPECT_EQ(log.size(), 3u) << "retired";
  a->start();
  stepAt(2200);
  EXPECT_EQ(log.back(), "frame 0.10 100 1") << "started again";
}

TEST_F(Animations, ElapsedIsRightAcrossTheClocksWrap) {
  RyAnimation* a = make(1000);
  fakeNow = 0xFFFFFF00u;
  a->start();
  stepAt(0x00000064u);  // 0x100 + 0x64 = 356 ms later
  EXPECT_EQ(log, (Log{"frame 0.36 356 1"}));
  // 0x100 + 0x400 is 1280 ms, yet the end reports 1000 and 1.00: both are held at the duration.
  stepAt(0x00000400u);
  EXPECT_EQ(log.back(), "end 1.00 1000 2");
}

TEST_F(Animations, AFrameReturningTrueEndsInThatStep) {
  RyAnimation* a = make(1000);
  a->start();
  frameResult = true;
  stepAt(1100);
  EXPECT_EQ(log, (Log{"frame 0.10 100 1", "end 0.10 100 1"}));
  EXPECT_TRUE(runningAnimations.empty());
  EXPECT_FALSE(a->running);
}

TEST_F(Animations, ALoopingAnimationEndingByItsFrameRestarts) {
  RyAnimation* a = make(1000, true);
  int starts = 0;
  a->setStartCallback([&](RyAnimeData) { return ++starts, false; });
  a->start();
  frameResult = true;
  stepAt(1100);
  EXPECT_EQ(log, (Log{"frame 0.10 100 1", "end 0.10 100 1"}));
  EXPECT_EQ(starts, 2);
  EXPECT_TRUE(a->running);
  // The restart counts from the step's time, so the step at 1300 reports 200 ms and frame 1 again.
  EXPECT_EQ(a->startTime, 1100u);
  frameResult = false;
  stepAt(1300);
  EXPECT_EQ(log.back(), "frame 0.20 200 1");
}

TEST_F(Animations, StopEndsALoopOnceAtTheNextStep) {
  RyAnimation* a = make(1000, true);
  a->start();
  // stop leaves the end call to the next step, which makes it with no frame before it, long before
  // the duration is over.
  a->stop();
  a->stop();
  stepAt(1010);
  EXPECT_EQ(log, (Log{"end 0.01 10 1"}));
  EXPECT_TRUE(runningAnimations.empty());
  EXPECT_FALSE(a->looping);
}

// The scroll bar's delayed repeat: an end that turns its animation into a
// quick loop with a new end callback.
TEST_F(Animations, AnEndThatSetsLoopingRestartsWithTheNewDuration) {
  RyAnimation* a = make(300);
  int repeats = 0;
  a->setEndCallback([&](RyAnimeData d) {
    log.push_back("first end");
    d.animation->duration = 50;
    d.animation->looping = true;
    d.animation->setEndCallback([&](RyAnimeData) { return ++repeats, false; });
    return false;
  });
  a->start();
  stepAt(1300);
  EXPECT_EQ(log, (Log{"first end"}));
  EXPECT_TRUE(a->running);
  // The new round runs from the step at 1300: 40 ms is short of the new 50, and 1350 reaches it.
  stepAt(1340);
  EXPECT_EQ(repeats, 0);
  stepAt(1350);
  EXPECT_EQ(repeats, 1);
  // 70 ms after the repeat at 1350, more than one round, and still a single repeat for the step.
  stepAt(1420);
  EXPECT_EQ(repeats, 2);
  a->stop();
  stepAt(1430);
  EXPECT_EQ(repeats, 3);
  EXPECT_TRUE(runningAnimations.empty());
}

TEST_F(Animations, StartingTwiceKeepsTheFirstStartTime) {
  RyAnimation* a = make(1000);
  a->start();
  fakeNow = 1500;
  a->start();
  EXPECT_EQ(a->startTime, 1000u);
  EXPECT_EQ(runningAnimations.size(), 1u);
}

TEST_F(Animations, ZeroDurationEndsAtTheFirstStep) {
  RyAnimation* a = make(0);
  a->start();
  // The clock has not moved, so elapsed and duration are both 0; progress must still read 1.00.
  stepAt(1000);
  EXPECT_EQ(log, (Log{"end 1.00 0 1"}));
}

TEST_F(Animations, AStartFromAnEndOnTheEndingAnimationDoesNothing) {
  RyAnimation* a = make(100);
  // running is still set during the end callback, so this start is ignored; an end that wants
  // another round sets looping instead.
  a->setEndCallback([&](RyAnimeData d) { return d.animation->start(), false; });
  a->start();
  stepAt(1200);
  EXPECT_TRUE(runningAnimations.empty()) << "it was still running: retired";
  EXPECT_FALSE(a->running);
}

TEST_F(Animations, AnAnimationStartedFromACallbackIsReachedInTheSameStep) {
  RyAnimation* a = make(1000);
  RyAnimation* b = make(1000);
  // Replaces a's logging callback, so the log holds b's call alone. b starts at 1100 and is
  // stepped at 1100, hence elapsed 0.
  a->setFrameCallback([&](RyAnimeData) { return b->start(), false; });
  a->start();
  stepAt(1100);
  EXPECT_EQ(log, (Log{"frame 0.00 0 1"})) << "b's first frame, in a's step";
  EXPECT_EQ(runningAnimations.size(), 2u);
}

TEST_F(Animations, DeletingAnAnimationFromItsOwnCallbackIsSafe) {
  RyAnimation* a = make(1000);
  RyAnimation* b = make(1000);
  // Both animations delete themselves below; left in owned, they would be deleted again in
  // TearDown.
  owned.clear();
  a->setFrameCallback([&](RyAnimeData d) {
    delete d.animation;
    return true;  // must not end the deleted animation
  });
  b->setFrameCallback([&](RyAnimeData d) {
    log.push_back("b frame");
    delete d.animation;
    return false;
  });
  a->start();
  b->start();
  stepAt(1100);
  EXPECT_EQ(log, (Log{"b frame"}));
  EXPECT_TRUE(runningAnimations.empty());
}

TEST_F(Animations, DeletingALaterAnimationFromACallbackSkipsIt) {
  RyAnimation* a = make(1000);
  RyAnimation* b = make(1000);
  owned.pop_back();
  a->setFrameCallback([&](RyAnimeData) { return delete b, false; });
  a->start();
  b->start();
  // b still has the logging callback from make, so an empty log shows that the step did not reach
  // it.
  stepAt(1100);
  EXPECT_TRUE(log.empty());
  EXPECT_EQ(runningAnimations.size(), 1u);
}

TEST_F(Animations, DeletingOutsideAStepLeavesTheList) {
  RyAnimation* a = make(1000);
  a->start();
  owned.clear();
  delete a;
  EXPECT_TRUE(runningAnimations.empty());
  stepAt(1100);
}

// Step 5 of the frame loop.
TEST_F(Animations, EveryPassOfTheFrameStepsAdvancesThem) {
  delete new RyStageBase;  // makes the application engine
  ASSERT_NE(globalEngine, nullptr);
  RyAnimation* a = make(1000);
  a->start();
  // Sets the time without stepAt, so the logged frame can only come from runFrameSteps.
  fakeNow = 1400;
  ASSERT_TRUE(runFrameSteps(globalEngine));
  EXPECT_EQ(log, (Log{"frame 0.40 400 1"}));
}

}  // namespace
