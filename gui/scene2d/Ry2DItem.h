#pragma once
// A 2D item that shows a picture and a caption through the software
// rasterizer: the picture first, the caption on top, each at its own offset
// in the item.
#include "gui/core/RyString.h"
#include "gui/scene2d/Ry2DItemBase.h"

class RyImage;
class RyStringStyle;

class Ry2DItem : public Ry2DItemBase {
 public:
  // Sizes below 1 become 1; the item is free and invisible.
  Ry2DItem(int zKey, int x, int y, int w, int h);
  ~Ry2DItem() override;

  void setEnabled(bool flag) override;
  void hitTest(int x, int y, std::vector<Ry2DItemBase*>& hits, int maximum) override;
  // Also empties the item: geometry (0, 0, 1, 1), no picture, no caption.
  void detach() override;
  void rasterize(uint32_t* pixels, int width, int height, int stride, int left, int top,
                 int right, int bottom, int rowOrder) override;
  void rasterizeClipped(uint32_t* pixels, int width, int height, int stride, int left, int top,
                        int right, int bottom, int rowOrder) override;

  virtual bool moveBy(int dx, int dy);
  virtual bool moveTo(int x, int y);
  // False when nothing changes. Raises RY_EVENT_MOVED and RY_EVENT_RESIZED
  // for what changed while a 2D stage shows the item's scene.
  virtual bool setGeometry(int x, int y, int w, int h);
  virtual bool resize(int w, int h);

  void setCaption(RyString text);
  bool setCaptionStyle(RyStringStyle* style);
  // Makes the caption image: the style's colour everywhere, the text's
  // coverage in its alpha; greyed while the item is not effectively enabled.
  void renderCaption(RyString text, RyStringStyle* style);

  RyImage* picture = nullptr;  // not owned
  int pictureOffsetX = 0, pictureOffsetY = 0;
  RyString caption;
  RyStringStyle* captionStyle = nullptr;  // not owned; null: the default style
  int captionOffsetX = 0, captionOffsetY = 0;
  RyImage* captionImage = nullptr;  // owned; null while the caption is empty

 private:
  void rasterizeWith(bool clipped, uint32_t* pixels, int width, int height, int stride, int left,
                     int top, int right, int bottom, int rowOrder);
  void deleteCaptionImage();
};
