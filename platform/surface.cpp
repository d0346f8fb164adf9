// Copying 32-bit BGRA images into windows with XPutImage.
#include "platform/surface.h"

#include <algorithm>
#include <vector>

#include "platform/x11/state.h"

struct plat::Surface {
  Display* dpy;
  Window xid;
  GC gc;
  int width, height;
};

namespace plat::x11 {
namespace {

// True when the server's pixels are the image's bytes: 24-bit true colour
// stored in 32 bits with red in the high byte.
bool sameLayout(Display* dpy, Visual* visual, int depth) {
  if (depth != 24 || visual->red_mask != 0xFF0000 || visual->green_mask != 0xFF00 ||
      visual->blue_mask != 0xFF)
    return false;
  int count = 0;
  XPixmapFormatValues* formats = XListPixmapFormats(dpy, &count);
  bool ok = false;
  for (int i = 0; i < count; ++i)
    if (formats[i].depth == 24) ok = formats[i].bits_per_pixel == 32;
  XFree(formats);
  return ok;
}

// The rectangle to copy after clipping source and destination.
struct Copy {
  int sx, sy, dx, dy, w, h;
};

bool clip(Copy& c, const ImageView& image, int dstW, int dstH) {
  if (c.sx < 0) { c.dx -= c.sx; c.w += c.sx; c.sx = 0; }
  if (c.sy < 0) { c.dy -= c.sy; c.h += c.sy; c.sy = 0; }
  if (c.dx < 0) { c.sx -= c.dx; c.w += c.dx; c.dx = 0; }
  if (c.dy < 0) { c.sy -= c.dy; c.h += c.dy; c.dy = 0; }
  c.w = std::min({c.w, image.width - c.sx, dstW - c.dx});
  c.h = std::min({c.h, image.height - c.sy, dstH - c.dy});
  return c.w > 0 && c.h > 0;
}

void putConverted(Surface* s, Visual* visual, int depth, const ImageView& image, const Copy& c) {
  XImage* img = XCreateImage(s->dpy, visual, unsigned(depth), ZPixmap, 0, nullptr,
                             unsigned(c.w), unsigned(c.h), 32, 0);
  if (!img) return;
  std::vector<char> data(size_t(img->bytes_per_line) * size_t(c.h));
  img->data = data.data();
  for (int y = 0; y < c.h; ++y) {
    const uint8_t* row = image.pixels + size_t(c.sy + y) * size_t(image.stride) + size_t(c.sx) * 4;
    for (int x = 0; x < c.w; ++x) {
      XColor col{};
      col.red = uint16_t(row[x * 4 + 2] * 257);
      col.green = uint16_t(row[x * 4 + 1] * 257);
      col.blue = uint16_t(row[x * 4] * 257);
      XAllocColor(s->dpy, DefaultColormap(s->dpy, DefaultScreen(s->dpy)), &col);
      XPutPixel(img, x, y, col.pixel);
    }
  }
  XPutImage(s->dpy, s->xid, s->gc, img, 0, 0, c.dx, c.dy, unsigned(c.w), unsigned(c.h));
  img->data = nullptr;
  XDestroyImage(img);
}

}  // namespace
}  // namespace plat::x11

namespace plat {

using namespace plat::x11;

Surface* acquireSurface(WindowId window) {
  Display* dpy = callerDisplay();
  if (!dpy) return nullptr;
  Surface s{dpy, 0, nullptr, 0, 0};
  {
    Registry& reg = registry();
    std::lock_guard<std::mutex> lock(reg.mutex);
    WindowRec* rec = findWindow(reg, window);
    if (!rec) return nullptr;
    s.xid = rec->xid;
    s.width = rec->w;
    s.height = rec->h;
  }
  s.gc = XCreateGC(dpy, DefaultRootWindow(dpy), 0, nullptr);
  return new Surface(s);
}

void releaseSurface(Surface* surface) {
  if (!surface) return;
  XFreeGC(surface->dpy, surface->gc);
  XFlush(surface->dpy);
  delete surface;
}

void blit(Surface* surface, int dstX, int dstY, const ImageView& image, int srcX, int srcY,
          int width, int height) {
  if (!surface || !image.pixels || image.width <= 0 || image.height <= 0) return;
  Copy c{srcX, srcY, dstX, dstY, width, height};
  if (!clip(c, image, surface->width, surface->height)) return;
  Display* dpy = surface->dpy;
  int screen = DefaultScreen(dpy);
  Visual* visual = DefaultVisual(dpy, screen);
  int depth = DefaultDepth(dpy, screen);
  if (!sameLayout(dpy, visual, depth)) {
    putConverted(surface, visual, depth, image, c);
    return;
  }
  XImage* img = XCreateImage(dpy, visual, unsigned(depth), ZPixmap, 0,
                             reinterpret_cast<char*>(const_cast<uint8_t*>(image.pixels)),
                             unsigned(image.width), unsigned(image.height), 32, image.stride);
  if (!img) return;
  img->byte_order = LSBFirst;  // blue, green, red, alpha in memory
  XPutImage(dpy, surface->xid, surface->gc, img, c.sx, c.sy, c.dx, c.dy, unsigned(c.w),
            unsigned(c.h));
  img->data = nullptr;  // the caller's pixels
  XDestroyImage(img);
  XFlush(dpy);
}

}  // namespace plat
