// The scroll-bar track and arrow buttons, the selector face and the text-box
// frame.
#include <algorithm>
#include <cmath>

#include "gui/widgets/RyPainterColours.h"
#include "gui/widgets/RyStockPainters.h"

using namespace painters;

namespace {

// edge colours the outline and the arrow; body and light are the two ends of the shading.
struct Trio {
  Rgb edge, body, light;
};

Trio baseColours() { return Trio{theme("base0"), theme("base1"), theme("base2")}; }
Trio mainColours() { return Trio{theme("main0"), theme("main1"), theme("main2")}; }
// Each channel is cut to two thirds, truncating: 150 becomes 100.
Trio pressedColours() {
  Trio t = mainColours();
  return Trio{twoThirds(t.edge), twoThirds(t.body), twoThirds(t.light)};
}

// The bottom row and the side columns, which darken downward from the edge
// colour.
Rgb bottomEdge(const Rgb& E) { return plus(E, 45, 45, 55); }
// The height must be at least 1, which the callers' prepare ensures. The last row stops short of
// the full step: at height 20, row 19 adds 42, 42 and 52.
Rgb sideEdge(const Rgb& E, int y, int height) {
  return plus(E, 45 * y / height, 45 * y / height, 55 * y / height);
}

// The side columns are written after the two rows, so all four corners take the side shade. Only
// colours change; the alpha comes from the fill before.
void outline(RyImage* image, int width, int height, const Rgb& E) {
  for (int x = 0; x < width; ++x) {
    put(image, x, 0, E);
    put(image, x, height - 1, bottomEdge(E));
  }
  for (int y = 0; y < height; ++y) {
    put(image, 0, y, sideEdge(E, y, height));
    put(image, width - 1, y, sideEdge(E, y, height));
  }
}

void paintArrowButton(RyImage* image, int width, int height, const Trio& c, bool up, bool pressed) {
  if (!prepare(image, width, height)) return;
  const Rgb &E = c.edge, &B = c.body, &L = c.light;
  // Has to come first: put keeps the alpha byte, so this fill is what makes the face opaque.
  fillRgba(image, L, 255);
  outline(image, width, height, E);
  if (height > 4 && width > 4)
    for (int y = 2; y < height - 2; ++y) {
      // p is the body colour's percentage and grows downward: at height 20 it runs from 18 at row
      // 2 to 84 at row 17. The size check above keeps the divisor positive.
      int p = 10 + (140 + 70 * (y - 2)) / (height - 4);
      for (int x = 2; x < width - 2; ++x) put(image, x, y, mix(100 - p, L, p, B, 100));
    }
  // Only the corners at the button's outer end are softened: the top pair for the up button, the
  // bottom pair for the down button. They follow the outline, which would paint over them.
  int outer = up ? 0 : height - 1, inner = up ? 1 : height - 2;
  putAlpha(image, 0, outer, mix(1, E, 1, L, 2), 128);
  putAlpha(image, width - 1, outer, mix(1, E, 1, L, 2), 128);
  putAlpha(image, 1, inner, mix(1, E, 2, B, 3), 255);
  putAlpha(image, width - 2, inner, mix(1, E, 2, B, 3), 255);
  int cx = width / 2, cy = height / 2 + (pressed ? 1 : 0);
  for (int row = 0; row < 4; ++row) {
    // Row widths are 2 * k, so the up arrow grows 2, 4, 6, 8 and the down arrow shrinks 8, 6, 4,
    // 2. At height 16 it fills rows 6 to 9, or 7 to 10 while pressed.
    int k = up ? row + 1 : 4 - row;
    for (int x = cx - k; x < cx + k; ++x) put(image, x, cy - 2 + row, E);
  }
}

void paintFrame(RyImage* image, int width, int height, const Trio& c) {
  if (!prepare(image, width, height)) return;
  const Rgb &E = c.edge, &B = c.body, &L = c.light;
  fillRgba(image, L, 255);
  for (int x = 1; x <= width - 2; ++x) {
    // Light's share climbs 76, 82, 88, 94 percent over the four rows under the top edge, so the
    // shadow fades into the fill.
    for (int y = 1; y <= 4; ++y) put(image, x, y, mix(100 - (70 + 6 * y), B, 70 + 6 * y, L, 100));
    for (int y = height - 6; y <= height - 2; ++y) {
      // The mirror case at the bottom: light falls from 100 to 84 percent in steps of 4 over five
      // rows.
      int p = 100 - 4 * (y - (height - 6));
      put(image, x, y, mix(100 - p, B, p, L, 100));
    }
  }
  outline(image, width, height, E);
  // The corners come after the outline, which would overwrite their colour. The outermost pixels
  // are about half transparent, the ones diagonally inside them opaque.
  Rgb corner = mix(1, E, 1, L, 2);
  putAlpha(image, 0, 0, corner, 128);
  putAlpha(image, 0, height - 1, corner, 128);
  putAlpha(image, width - 1, 0, corner, 128);
  putAlpha(image, width - 1, height - 1, corner, 128);
  Rgb inner = mix(1, E, 2, B, 3);
  putAlpha(image, 1, 1, inner, 255);
  putAlpha(image, 1, height - 2, inner, 255);
  putAlpha(image, width - 2, 1, inner, 255);
  putAlpha(image, width - 2, height - 2, inner, 255);
}

}  // namespace

// A lit cylinder, darker at its sides. The track has no early return: a
// side below 1 becomes 1, and the arithmetic uses the image's real size.
void paintVScrollPart(RyImage* image, int width, int height, int) {
  if (!image || !image->resize(width, height)) return;
  width = image->width;
  height = image->height;
  Trio c = baseColours();
  Rgb M = mix(1, c.edge, 1, c.body, 2);
  for (int x = 0; x < width; ++x) {
    // The angle runs from 90 degrees at the left column through 180 in the middle toward 270. The
    // body share p is therefore 55 percent at the left, 20 in the middle, and back up toward 55 at
    // the right.
    double a = (180.0 * x / width + 90.0) * 3.141592 / 180.0;
    int p = 20 - int(std::trunc(-35.0 * (std::cos(a) + 1.0)));
    Rgb colour = mix(p, c.body, 100 - p, c.light, 100);
    for (int y = 0; y < height; ++y) putAlpha(image, x, y, colour, 255);
  }
  for (int x = 0; x < width; ++x) {
    putAlpha(image, x, 0, M, 255);
    putAlpha(image, x, height - 1, capped(plus(M, 25, 25, 25)), 255);
  }
  for (int y = 0; y < height; ++y) {
    // Brightens the sides downward to approach the bottom row's 25: at height 100 the last row
    // adds 24.
    int lift = 25 * y / height;
    putAlpha(image, 0, y, plus(M, lift, lift, lift), 255);
    putAlpha(image, width - 1, y, plus(M, lift, lift, lift), 255);
  }
}

void paintVScrollUpNormal(RyImage* image, int width, int height, int) {
  paintArrowButton(image, width, height, baseColours(), true, false);
}
void paintVScrollUpHover(RyImage* image, int width, int height, int) {
  paintArrowButton(image, width, height, mainColours(), true, false);
}
void paintVScrollUpPressed(RyImage* image, int width, int height, int) {
  paintArrowButton(image, width, height, pressedColours(), true, true);
}
void paintVScrollDownNormal(RyImage* image, int width, int height, int) {
  paintArrowButton(image, width, height, baseColours(), false, false);
}
void paintVScrollDownHover(RyImage* image, int width, int height, int) {
  paintArrowButton(image, width, height, mainColours(), false, false);
}
void paintVScrollDownPressed(RyImage* image, int width, int height, int) {
  paintArrowButton(image, width, height, pressedColours(), false, true);
}

void paintSelector(RyImage* image, int width, int height, int) {
  if (!prepare(image, width, height)) return;
  Trio c = mainColours();
  Rgb border = mix(1, c.edge, 1, c.body, 2);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      bool edge = x == 0 || x == width - 1 || y == 0 || y == height - 1;
      // The gradient goes from light at the top to body at the bottom, half and half at row 9 of
      // 18. Every pixel is written with the same alpha, 174 of 255, so what lies beneath shows
      // through and no fill is needed first.
      putAlpha(image, x, y, edge ? border : mix(y, c.body, height - y, c.light, height), 174);
    }
}

void paintTextBoxFrame(RyImage* image, int width, int height, int) {
  paintFrame(image, width, height, baseColours());
}

// Differs from the plain frame only in its colour set; the geometry is the same, so swapping the
// two moves nothing.
void paintTextBoxFrameHighlight(RyImage* image, int width, int height, int) {
  paintFrame(image, width, height, mainColours());
}
