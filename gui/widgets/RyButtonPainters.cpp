// The push-button faces, the label background and the fading of a
// disabled face.
#include <algorithm>

#include "gui/widgets/RyPainterColours.h"
#include "gui/widgets/RyStockPainters.h"

using namespace painters;

namespace {

// One face design in three colourings: edge, body, light, and the alpha
// of the pixels beside each corner.
struct FaceColours {
  Rgb edge, body, light;
  int besideCorner;
};

struct Classes {
  bool c0, c1, c2;  // the column or row is in class 0, 1 or 2
};

Classes classOf(int v, int size) {
  return Classes{v == 0 || v == size - 1, v == 1 || v == size - 2, v == 2 || v == size - 3};
}

// The body: a blend of body and light colours whose weights add up to 1000
// but are shifted right by 10 bits, with a jump at row s.
Rgb bodyColour(const FaceColours& f, int x, int y, int width, int half) {
  int d = 0;
  if (x == 2)
    d = 2;
  else if (x == 3 || x == 4 || x == width - 5 || x == width - 4)
    d = 1;
  else if (x == width - 3)
    d = 2;
  int s = half + d;
  int t = y < s ? 500 * y / s : 1000 + 700 * (s - y) / s;
  const Rgb& B = f.body;
  const Rgb& L = f.light;
  return Rgb{(t * B.r + (1000 - t) * L.r) >> 10, (t * B.g + (1000 - t) * L.g) >> 10,
             (t * B.b + (1000 - t) * L.b) >> 10};
}

// The first matching rule gives a pixel's colour and alpha.
Rgb faceColour(const FaceColours& f, const Rgb& G, int x, int y, int width, int height, int half,
               int& alpha) {
  const Rgb& E = f.edge;
  const Rgb& L = f.light;
  Classes cx = classOf(x, width), cy = classOf(y, height);
  alpha = 255;
  if (cx.c0 && cy.c0) return alpha = 0, G;
  if ((cx.c0 && cy.c1) || (cx.c1 && cy.c0)) return alpha = f.besideCorner, mix(1, E, 1, G, 2);
  if ((cx.c0 && cy.c2) || (cx.c2 && cy.c0)) return alpha = 220, mix(4, E, 1, G, 5);
  if (cx.c1 && cy.c1) return mix(2, E, 1, L, 3);
  if ((cx.c2 && cy.c1) || (cx.c1 && cy.c2)) return mix(1, E, 3, L, 4);
  if (cx.c2 && y == 2) return L;
  if (cx.c2 && y == height - 3) return mix(1, f.body, 2, L, 3);
  if (cx.c0 || cy.c0) return E;
  if (cx.c1 || cy.c1) return L;
  return bodyColour(f, x, y, width, half);
}

void paintFace(RyImage* image, int width, int height, const FaceColours& f) {
  if (!prepare(image, width, height)) return;
  Rgb G = theme("background");
  int half = std::max(2, height / 2);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      int alpha;
      Rgb c = faceColour(f, G, x, y, width, height, half, alpha);
      int lift = y < half ? (half - y) * 15 / half : 0;
      c = plus(c, lift - 20 * y / height, lift - 20 * y / height, lift - 10 * y / height);
      putAlpha(image, x, y, capped(c), alpha);
    }
}

}  // namespace

void paintButtonNormal(RyImage* image, int width, int height, int) {
  paintFace(image, width, height, FaceColours{theme("base0"), theme("base1"), theme("base2"), 160});
}

// The hover face's corner neighbours are a touch more opaque (164).
void paintButtonHover(RyImage* image, int width, int height, int) {
  paintFace(image, width, height, FaceColours{theme("main0"), theme("main1"), theme("main2"), 164});
}

void paintButtonPressed(RyImage* image, int width, int height, int) {
  paintFace(image, width, height,
            FaceColours{twoThirds(theme("main0")), twoThirds(theme("main1")),
                        twoThirds(theme("main2")), 160});
}

void paintLabelBackground(RyImage* image, int width, int height, int) {
  if (!prepare(image, width, height)) return;
  fillRgba(image, theme("background"), 255);
}

void dimToBackground(RyImage* image, int width, int height) {
  if (!image || !image->valid || !image->pixels) return;
  Rgb G = theme("background");
  int w = std::min(width, image->width), h = std::min(height, image->height);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      unsigned char* p = image->pixels + (size_t(y) * image->width + x) * 4;
      if (p[3] == 0) continue;
      Rgb c{p[2], p[1], p[0]};
      put(image, x, y, mix(25, c, 75, G, 100));
    }
}
