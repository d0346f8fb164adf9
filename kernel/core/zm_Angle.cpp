/*
 * Stores, adds and reports three angles; set keeps its values as given, and only addWrapped
 * adjusts the sums.
 */
#include "kernel/core/zm_Angle.h"

#include "kernel/core/zm_ReportError.h"

namespace {

constexpr double kPi = 3.141592653589793;

// Exactly pi or -pi is kept, and the single step may not reach the range: 7 gives about 3.86,
// still above pi.
double wrapOnce(double sum) {
  if (sum < -kPi) {
    return sum + kPi;
  }
  if (sum > kPi) {
    return sum - kPi;
  }
  return sum;
}

}  // namespace

void zm_Angle::set(double newHead, double newPitch, double newBank) {
  head = newHead;
  pitch = newPitch;
  bank = newBank;
}

void zm_Angle::addWrapped(const zm_Angle& other) {
  head = wrapOnce(head + other.head);
  pitch = wrapOnce(pitch + other.pitch);
  bank = wrapOnce(bank + other.bank);
}

void zm_Angle::Print() const {
  zm_ReportError("zm_Angle", "Print", 1,
                 zm_FormatString("Angle = (%g, %g, %g)", head, pitch, bank));
}

void zm_Angle::Print(const std::string& tag) const {
  zm_ReportError("zm_Angle", "Print", 2,
                 zm_FormatString("Angle(%s) = (%f, %f, %f)\n", tag.c_str(), head, pitch, bank));
}
