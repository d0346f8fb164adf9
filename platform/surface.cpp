// Copying 32-bit BGRA images into windows: read by the server in place from
// shared memory (MIT-SHM) where it can, else sent with XPutImage.
#include "platform/surface.h"

#include <algorithm>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "platform/x11/shm.h"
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

// In 64 bits: coordinates far outside either side must not overflow.
bool clipAxis(int64_t& s, int64_t& d, int64_t& n, int64_t srcSize, int64_t dstSize) {
  if (s < 0) { d -= s; n += s; s = 0; }
  if (d < 0) { s -= d; n += d; d = 0; }
  n = std::min({n, srcSize - s, dstSize - d});
  return n > 0;
}

bool clip(Copy& c, const ImageView& image, int dstW, int dstH) {
  int64_t sx = c.sx, sy = c.sy, dx = c.dx, dy = c.dy, w = c.w, h = c.h;
  if (!clipAxis(sx, dx, w, image.width, dstW) || !clipAxis(sy, dy, h, image.height, dstH))
    return false;
  c = Copy{int(sx), int(sy), int(dx), int(dy), int(w), int(h)};  // now inside both
  return true;
}

// How one colour channel sits in a true-colour pixel.
struct Channel {
  int shift = 0;
  unsigned long max = 0;  // the channel's largest value, at bit 0

  explicit Channel(unsigned long mask) {
    if (!mask) return;
    while (!(mask & 1)) {
      mask >>= 1;
      ++shift;
    }
    max = mask;
  }
  // An 8-bit value scaled to the channel's width, rounded.
  unsigned long place(uint8_t v) const { return ((v * max + 127) / 255) << shift; }
};

// Pixel values of a visual, made on the client: a true-colour visual of any
// depth (16, 30 bits) by its masks; other visuals through the colour map,
// once per colour.
class PixelMaker {
 public:
  PixelMaker(Display* dpy, Visual* visual)
      : dpy_(dpy), trueColour_(visual->c_class == TrueColor || visual->c_class == DirectColor),
        red_(visual->red_mask), green_(visual->green_mask), blue_(visual->blue_mask) {}

  unsigned long operator()(const uint8_t* bgra) {
    if (trueColour_) return red_.place(bgra[2]) | green_.place(bgra[1]) | blue_.place(bgra[0]);
    uint32_t key = uint32_t(bgra[2]) << 16 | uint32_t(bgra[1]) << 8 | bgra[0];
    auto it = known_.find(key);
    if (it != known_.end()) return it->second;
    if (connectionLost(dpy_)) return 0;  // each request would stay in Xlib's buffer
    XColor col{};
    col.red = uint16_t(bgra[2] * 257);
    col.green = uint16_t(bgra[1] * 257);
    col.blue = uint16_t(bgra[0] * 257);
    col.flags = DoRed | DoGreen | DoBlue;
    XAllocColor(dpy_, DefaultColormap(dpy_, DefaultScreen(dpy_)), &col);
    return known_[key] = col.pixel;
  }

 private:
  Display* dpy_;
  bool trueColour_;
  Channel red_, green_, blue_;
  std::unordered_map<uint32_t, unsigned long> known_;
};

void putConverted(Surface* s, Visual* visual, int depth, const ImageView& image, const Copy& c) {
  XImage* img = XCreateImage(s->dpy, visual, unsigned(depth), ZPixmap, 0, nullptr,
                             unsigned(c.w), unsigned(c.h), 32, 0);
  if (!img) return;
  std::vector<char> data(size_t(img->bytes_per_line) * size_t(c.h));
  img->data = data.data();
  PixelMaker pixelOf(s->dpy, visual);
  for (int y = 0; y < c.h; ++y) {
    const uint8_t* row = image.pixels + size_t(c.sy + y) * size_t(image.stride) + size_t(c.sx) * 4;
    for (int x = 0; x < c.w; ++x) XPutPixel(img, x, y, pixelOf(row + x * 4));
  }
  XPutImage(s->dpy, s->xid, s->gc, img, 0, 0, c.dx, c.dy, unsigned(c.w), unsigned(c.h));
  img->data = nullptr;
  XDestroyImage(img);
  XFlush(s->dpy);
}

// The server reads the rectangle straight from the image's shared memory;
// false when the image does not lie in a segment the server has mapped.
// Waiting, the round trip at the end lets the caller write into the pixels
// at once; else the block records the request that reads it.
bool putShared(Surface* s, Visual* visual, int depth, const ImageView& image, const Copy& c,
               bool wait) {
  if (ImageByteOrder(s->dpy) != LSBFirst || image.stride % 4 != 0) return false;
  XShmSegmentInfo info{};
  size_t bytes = size_t(image.stride) * size_t(image.height);
  if (!sharedSegmentFor(s->dpy, image.pixels, bytes, info)) return false;
  // The server takes the row length from the image's width.
  XImage* img = XCreateImage(s->dpy, visual, unsigned(depth), ZPixmap, 0,
                             reinterpret_cast<char*>(const_cast<uint8_t*>(image.pixels)),
                             unsigned(image.stride / 4), unsigned(image.height), 32, image.stride);
  if (!img) return false;
  img->obdata = reinterpret_cast<char*>(&info);
  bool sent = XShmPutImage(s->dpy, s->xid, s->gc, img, c.sx, c.sy, c.dx, c.dy, unsigned(c.w),
                           unsigned(c.h), False);
  img->data = nullptr;  // the caller's pixels
  img->obdata = nullptr;  // on this stack
  XDestroyImage(img);
  if (!sent) return false;
  if (wait) {
    XSync(s->dpy, False);
    return true;
  }
  XLockDisplay(s->dpy);
  unsigned long serial = NextRequest(s->dpy) - 1;
  XUnlockDisplay(s->dpy);
  noteSharedRead(s->dpy, image.pixels, serial);
  XFlush(s->dpy);  // the server copies while the caller goes on
  return true;
}

}  // namespace
}  // namespace plat::x11

namespace plat {

using namespace plat::x11;

SurfaceHandle acquireSurface(WindowId window) {
  XUse use;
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
  return SurfaceHandle(new Surface(s));
}

void SurfaceRelease::operator()(Surface* surface) const {
  std::unique_ptr<Surface> owned(surface);
  XUse use;
  if (connectionLost(owned->dpy)) return;
  XFreeGC(owned->dpy, owned->gc);
  XFlush(owned->dpy);
}

namespace {

void put(Surface* surface, int dstX, int dstY, const ImageView& image, int srcX, int srcY,
         int width, int height, bool wait) {
  if (!surface || !image.pixels || image.width <= 0 || image.height <= 0) return;
  Copy c{srcX, srcY, dstX, dstY, width, height};
  if (!clip(c, image, surface->width, surface->height)) return;
  // Xlib keeps the requests made on a lost connection in its buffer, never
  // sent, and crashes once it is full: a surface whose connection is lost
  // takes no more.
  Display* dpy = surface->dpy;
  if (connectionLost(dpy)) return;
  int screen = DefaultScreen(dpy);
  Visual* visual = DefaultVisual(dpy, screen);
  int depth = DefaultDepth(dpy, screen);
  if (!sameLayout(dpy, visual, depth)) {
    putConverted(surface, visual, depth, image, c);
    return;
  }
  if (putShared(surface, visual, depth, image, c, wait)) return;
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

}  // namespace

void blit(Surface* surface, int dstX, int dstY, const ImageView& image, int srcX, int srcY,
          int width, int height) {
  XUse use;
  put(surface, dstX, dstY, image, srcX, srcY, width, height, true);
}

void blitWithoutWaiting(Surface* surface, int dstX, int dstY, const ImageView& image, int srcX,
                        int srcY, int width, int height) {
  XUse use;
  put(surface, dstX, dstY, image, srcX, srcY, width, height, false);
}

}  // namespace plat
