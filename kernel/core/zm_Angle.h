#pragma once

#include <string>

// A rotation as head (about y), pitch (about x) and bank (about z), in
// radians; zm_Matrix::makeEuler turns it into a matrix.
class zm_Angle {
 public:
  explicit zm_Angle(double head = 0.0, double pitch = 0.0, double bank = 0.0)
      : head(head), pitch(pitch), bank(bank) {}

  void set(double newHead, double newPitch, double newBank);

  // Adds the other angle component by component, then brings a sum that
  // left [-pi, pi] back by one step of pi (not 2 pi): callers rely on the
  // results this gives, such as a bank of 4 - pi for 1 + 3.
  void addWrapped(const zm_Angle& other);

  // Full reports (class "zm_Angle", method "Print"), unlike the vector prints.
  void Print() const;
  void Print(const std::string& tag) const;

  double head, pitch, bank;
};
