// The framed window's caption bar, edges, menu bar and drop-down menu. Only
// the red, green and blue bytes are written.
#include <algorithm>
#include <cmath>

#include "gui/widgets/RyPainterColours.h"
#include "gui/widgets/RyStockPainters.h"

using namespace painters;

namespace {

// trunc(t * a + (1 - t) * b) in doubles, capped at 255.
Rgb blend(double t, const Rgb& a, const Rgb& b) {
  // t is the weight of the first colour: t = 0.25 with 200 and 100 gives 50 + 75 = 125. Only the
  // top is capped, so t must stay within 0 to 1 to keep channels from going negative.
  auto one = [t](int x, int y) { return std::min(255, int(std::trunc(t * x + (1.0 - t) * y))); };
  return Rgb{one(a.r, b.r), one(a.g, b.g), one(a.b, b.b)};
}

void fillRow(RyImage* image, int y, int width, const Rgb& c) {
  for (int x = 0; x < width; ++x) put(image, x, y, c);
}

void fillColumn(RyImage* image, int x, int y0, int y1, const Rgb& c) {
  // y1 is exclusive, so passing the image height reaches the last row.
  for (int y = y0; y < y1; ++y) put(image, x, y, c);
}

// (n * (to - from)) / 20 per channel, truncated toward zero.
Rgb offsetToward(const Rgb& from, const Rgb& to, int n) {
  // Multiplying before dividing keeps small differences: from 100 to 150 with n = 7 is 350 / 20 =
  // 17. A darker target gives a negative offset, so an arc can darken as well as lighten.
  return Rgb{n * (to.r - from.r) / 20, n * (to.g - from.g) / 20, n * (to.b - from.b) / 20};
}

// A thin arc of a large circle: an intensity that rises from r0 to r1 and
// falls to r2, times a channel offset.
struct Arc {
  int xLimit;  // applies where x < xLimit; 0 means every x
  double cx, cy;
  double r0, r1, r2;
  double riseDiv, fallDiv;
  Rgb offset;

  double intensity(double d) const {
    if (d <= r0 || d >= r2) return 0.0;
    // For radii 322, 330, 332 and divisors 8 and 2, distance 326 gives 0.5, 330 gives 1 and 331
    // gives 0.5. The divisors are the widths of the two slopes there, so a changed radius needs
    // its divisor changed with it.
    return d < r1 ? (d - r0) / riseDiv : (r2 - d) / fallDiv;
  }
  void apply(Rgb& c, int x, int y) const {
    if (xLimit && x >= xLimit) return;
    double d = std::sqrt((x - cx) * (x - cx) + (y - cy) * (y - cy));
    double i = intensity(d);
    if (i == 0.0) return;
    // The result goes back into c, so where arcs overlap their offsets add up.
    c = capped(plus(c, int(std::trunc(i * offset.r)), int(std::trunc(i * offset.g)),
                    int(std::trunc(i * offset.b))));
  }
};

void captionLines(RyImage* image, int width, int height, const Rgb& M0, const Rgb& M1) {
  fillRow(image, 0, width, M0);
  if (width > 1 && height > 1) fillRow(image, 1, width, kWhite);
  // The inner column width - 2 would be -1 in a one-pixel-wide image.
  if (width > 1) {
    fillColumn(image, 1, 1, height, kWhite);
    fillColumn(image, width - 2, 1, height, kWhite);
  }
  // Drawn after the white row, whose two end pixels these columns turn back into border.
  fillColumn(image, 0, 1, height, M0);
  fillColumn(image, width - 1, 1, height, M0);
  if (width <= 10) return;
  for (int x = 5; x < width - 5; ++x) {
    put(image, x, height - 1, mix(1, M0, 1, M1, 2));
    if (height > 1) put(image, x, height - 2, kWhite);
  }
}

void paintSideEdge(RyImage* image, int width, int height, bool left) {
  if (!prepare(image, width, height)) return;
  Rgb M0 = theme("main0"), M2 = theme("main2");
  Rgb N = mix(1, M0, 1, M2, 2);
  int h = height / 2;
  for (int y = 0; y < height; ++y) {
    // A 1-pixel-high edge has h = 0: its one row takes the lower half's start.
    double t = y < h ? 0.25 - 0.25 * y / h : 0.3 + (h ? 0.2 * (y - h) / h : 0.0);
    // At width 6 the columns are border, white, two of gradient, white, border. The gradient goes
    // first so that in a strip 4 or 5 wide the white line wins.
    if (width > 3) {
      put(image, 2, y, blend(t, M0, M2));
      put(image, 3, y, blend(t, M0, M2));
    }
    if (width > 1) {
      put(image, 1, y, kWhite);
      put(image, width - 2, y, kWhite);
    }
    put(image, 0, y, left ? M0 : N);
    put(image, width - 1, y, left ? N : M0);
  }
}

void paintMenuRows(RyImage* image, int width, int height, const Rgb& M0, const Rgb& G) {
  // 0.23 * y is already a double when divided by height, so the ratio isn't cut to 0. At height
  // 20, row 10 gets 0.165.
  for (int y = 0; y < height; ++y) fillRow(image, y, width, blend(0.05 + 0.23 * y / height, M0, G));
}

}  // namespace

void paintWindowFrame(RyImage* image, int width, int height, int) {
  if (!prepare(image, width, height)) return;
  Rgb M0 = theme("main0"), M1 = theme("main1"), M2 = theme("main2");
  Rgb L = theme("base2"), A = theme("accent2");
  // The first three arcs have fixed centres and stop at their xLimit. The last two are placed from
  // the right border and follow the width: the fourth's peak ring, radius 200 about y = 160,
  // crosses row 0 at x = width - 140.
  const Arc arcs[] = {
      {190, 190, -270, 322, 330, 332, 8, 2, offsetToward(M0, L, 7)},
      {140, 140, -225, 256, 260, 262, 4, 2, offsetToward(M0, L, 5)},
      {162, 162, -330, 358, 360, 362, 2, 2, offsetToward(M0, L, 3)},
      {0, double(width - 20), 160, 192, 200, 202, 8, 2, offsetToward(M0, A, 7)},
      {0, double(width - 100), 240, 230, 235, 237, 5, 3, offsetToward(M0, A, 5)},
  };
  for (int y = 0; y < height; ++y) {
    double a = 0.55 - 0.3 * y / height;
    Rgb base = blend(a, M0, M2);
    for (int x = 0; x < width; ++x) {
      Rgb c = base;
      for (const Arc& arc : arcs) arc.apply(c, x, y);
      put(image, x, y, c);
    }
  }
  // Drawn last, so the arcs can't tint the border lines.
  captionLines(image, width, height, M0, M1);
}

void paintWindowFrameLeft(RyImage* image, int width, int height, int) {
  paintSideEdge(image, width, height, true);
}

void paintWindowFrameRight(RyImage* image, int width, int height, int) {
  paintSideEdge(image, width, height, false);
}

void paintWindowFrameBottom(RyImage* image, int width, int height, int) {
  if (!prepare(image, width, height)) return;
  Rgb M0 = theme("main0"), M1 = theme("main1"), M2 = theme("main2");
  for (int y = 0; y < height; ++y) fillRow(image, y, width, blend(0.5 + 0.15 * y / height, M0, M2));
  fillRow(image, height - 1, width, M0);
  if (height > 1) fillRow(image, height - 2, width, kWhite);
  if (width > 1) {
    fillColumn(image, 1, 0, height - 1, kWhite);
    fillColumn(image, width - 2, 0, height - 1, kWhite);
  }
  // The columns stop above the last row, which keeps the bottom border unbroken.
  fillColumn(image, 0, 0, height - 1, M0);
  fillColumn(image, width - 1, 0, height - 1, M0);
  if (width <= 10) return;
  for (int x = 5; x < width - 5; ++x) {
    put(image, x, 0, mix(1, M0, 1, M1, 2));
    if (height > 1) put(image, x, 1, kWhite);
  }
}

void paintWindowMenuBar(RyImage* image, int width, int height, int) {
  if (!prepare(image, width, height)) return;
  Rgb M0 = theme("main0"), M2 = theme("main2");
  paintMenuRows(image, width, height, M0, theme("background"));
  fillRow(image, height - 1, width, mix(2, M0, 1, M2, 3));
}

void paintWindowMenuDrop(RyImage* image, int width, int height, int) {
  if (!prepare(image, width, height)) return;
  Rgb M0 = theme("main0"), M1 = theme("main1");
  paintMenuRows(image, width, height, M0, theme("background"));
  // The border goes over the finished gradient, covering its outermost rows and columns.
  Rgb border = mix(2, M0, 1, M1, 3);
  fillRow(image, 0, width, border);
  fillRow(image, height - 1, width, border);
  fillColumn(image, 0, 0, height, border);
  fillColumn(image, width - 1, 0, height, border);
}
