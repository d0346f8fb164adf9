#pragma once
// The measuring mode of the frame loop: with QUINTEL_PASS_RATE set in the
// environment, the program prints once a second how many passes it ran and
// how their time split between the library's steps, the Life generation and
// the board's redraw. Without it nothing is measured.
#include <chrono>
#include <cstdint>

class PassRate {
 public:
  enum Phase { LibrarySteps, Generation, BoardRedraw, PhaseCount };

  PassRate();
  bool enabled() const { return on; }
  // Marks the start of a pass; each phase ends with a mark of its own.
  void startPass();
  void endPhase(Phase phase);
  // Counts the pass and prints the figures once a second has gone by.
  void endPass();

 private:
  using Clock = std::chrono::steady_clock;
  bool on;
  Clock::time_point windowStart, phaseStart;
  std::uint64_t passes = 0;
  double phaseSeconds[PhaseCount] = {};
};
