/*
 * Times each pass as back-to-back phases by moving one mark forward from startPass through each
 * endPhase; endPass prints averages over a window of at least a second.
 */
#include "app/PassRate.h"

#include <cstdio>
#include <cstdlib>

PassRate::PassRate() : on(std::getenv("QUINTEL_PASS_RATE") != nullptr) {
  windowStart = phaseStart = Clock::now();
}

void PassRate::startPass() {
  if (on) phaseStart = Clock::now();
}

void PassRate::endPhase(Phase phase) {
  if (!on) return;
  Clock::time_point now = Clock::now();
  phaseSeconds[phase] += std::chrono::duration<double>(now - phaseStart).count();
  phaseStart = now;
}

void PassRate::endPass() {
  if (!on) return;
  ++passes;
  double elapsed = std::chrono::duration<double>(Clock::now() - windowStart).count();
  if (elapsed < 1.0) return;
  // Wall time, so gaps outside the phases count too: 50 passes in 1.25 s give 25000 us, which the
  // three parts may not reach.
  double perPassUs = 1e6 * elapsed / double(passes);
  std::printf("passes/s %.0f  per pass %.0f us: library steps %.0f, generation %.0f, board %.0f\n",
              double(passes) / elapsed, perPassUs,
              1e6 * phaseSeconds[LibrarySteps] / double(passes),
              1e6 * phaseSeconds[Generation] / double(passes),
              1e6 * phaseSeconds[BoardRedraw] / double(passes));
  std::fflush(stdout);
  passes = 0;
  for (double& s : phaseSeconds) s = 0;
  // Read afresh after printing, so the output's own time stays out of the next window.
  windowStart = Clock::now();
}
