#pragma once
// The off-screen surface of a stage item: a 32-bit image on which the item
// composes its background, picture and caption, and from which its dirty
// area is copied to the window. Bound while the item's window exists.
//
// The X server may read the surface after a flush has returned (it lies in
// shared memory): every write waits for that read, except a recomposition
// of the whole surface, which goes to a spare surface instead while the
// server still reads the current one.
#include <memory>

#include "gui/core/RyGUICoreObject.h"
#include "gui/core/RyString.h"

class RyImage;
class RyStringStyle;

// The caption style of a disabled item: a copy of the style (null: the
// default style) whose colour lies halfway to white.
void greyCaptionStyle(const RyStringStyle* style, RyStringStyle& out);

class RyDisplay : public virtual RyGUICoreObject {
 public:
  RyDisplay();  // unbound, surface 1 x 1, background from the theme
  ~RyDisplay() override;

  // Binds the surface at this size, filled with the background colour.
  void resize(int width, int height);
  // Unbinds; the surface shrinks to 1 x 1, freeing its pixels.
  void release();
  // The caller is about to write every pixel of the surface: when the server
  // still reads it, the surface and the spare one change places.
  void beginRecomposition();
  // The area (0, 0, width, height) becomes the opaque background colour.
  void fillBackground(int width, int height);
  // Copies the top-left width x height pixels of the image to (x, y),
  // clipped to the image and the surface.
  void blitImage(const RyImage* image, int x, int y, int width, int height);
  // The text in the style at (x, y), clipped to (0, 0, clipWidth, clipHeight).
  void drawCaption(const RyStringStyle* style, int x, int y, int clipWidth, int clipHeight,
                   RyString text);

  bool isBound() const { return bound; }
  const RyImage* getSurface() const { return surface.get(); }
  int getWidth() const { return width; }
  int getHeight() const { return height; }

  int backgroundR = 0, backgroundG = 0, backgroundB = 0;

 private:
  // Waits until the server has read the surface of the last flush.
  void settle();

  std::unique_ptr<RyImage> surface;
  std::unique_ptr<RyImage> spare;  // the other surface, while one is being read
  bool bound = false;
  int width = 0, height = 0;
};
