#pragma once

// A width and a height in pixels: an image's own size or its buffer's sides.
class zm_Dimension {
 public:
  int w = 0;
  int h = 0;

  zm_Dimension() = default;
  zm_Dimension(int width, int height) : w(width), h(height) {}

  void set(int width, int height) {
    w = width;
    h = height;
  }
  void copy(const zm_Dimension& other) { *this = other; }

  bool operator==(const zm_Dimension& other) const { return w == other.w && h == other.h; }
  bool operator!=(const zm_Dimension& other) const { return !(*this == other); }
};
