#pragma once

#include "kernel/core/zm_Dimension.h"

// A rectangle of image pixels: the left column x, the top row y and the size
// w x h. An image's update rectangle uses (-1, -1, -1, -1) for "the whole
// image".
class zm_ImageRect {
 public:
  int x = 0;
  int y = 0;
  int w = 0;
  int h = 0;

  zm_ImageRect() = default;
  zm_ImageRect(int left, int top, int width, int height) : x(left), y(top), w(width), h(height) {}

  void set(int left, int top, int width, int height) {
    x = left;
    y = top;
    w = width;
    h = height;
  }
  void setSize(int width, int height) {
    w = width;
    h = height;
  }
  void copy(const zm_ImageRect& other) { *this = other; }
  zm_Dimension getSize() const { return zm_Dimension(w, h); }

  bool operator==(const zm_ImageRect& other) const {
    return x == other.x && y == other.y && w == other.w && h == other.h;
  }
  bool operator!=(const zm_ImageRect& other) const { return !(*this == other); }
};
